#!/bin/bash
# What the windows say besides the pictures. The player's info box names
# the captures, frames, length and rate of what it opened: a take (at its
# own rate), a video and a JPEG folder, each differently, under the same
# "Capturas:" label; nothing loaded says so too. zivo-capture on a source
# whose name holds an escape sequence prints it spelled out on standard
# error; on a read-only take folder its message box stays narrower than the
# window, and the status line keeps the refusal in the error colour. Both
# programs answer --help in Portuguese.
. "$(dirname "$0")/lib.sh" "$1"

# ---- The player's info box --------------------------------------------------------
TAKE="$WORK/scene1"
mkdir -p "$TAKE" "$WORK/jpegs"
for i in 1 2 3; do
    convert -size 320x240 "xc:rgb($((i * 60)),40,40)" "$TAKE/take_0000$i.jpg"
done
printf '#rate 12\ntake_00001.jpg 1\ntake_00002.jpg 2\ntake_00003.jpg 3\n' >"$TAKE/take.txt"
for i in 1 2 3 4 5; do
    convert -size 320x240 "xc:rgb(40,$((i * 40)),40)" "$WORK/jpegs/f$i.jpg"
done
ffmpeg -loglevel error -f lavfi -i testsrc2=size=320x240:rate=30:d=2 -c:v mpeg4 -g 15 \
    "$WORK/clip.avi" || fail "cannot make the video"

start_xvfb
INFO_W=226; INFO_H=28
info_crop() {  # the info box: both lines, or the label "Capturas:" alone
    local w=$INFO_W h=$INFO_H
    [ "${1:-}" = label ] && { w=52; h=13; }
    convert "$SHOT" -crop "${w}x${h}+$((MAIN_X + 8))+$((MAIN_Y + 561))" +repage -depth 8 rgb:- |
        md5sum
}
info_has_text() {
    [ "$(area_min $((MAIN_X + 8)) $((MAIN_Y + 561)) $INFO_W $INFO_H)" -lt 80 ]
}
# open_in_player WHAT [ARG]: the player on ARG; INFO and LABEL its crops.
open_in_player() {
    [ -n "$PLAYER_PID" ] && kill_program
    start_player ${2:+"$2"}
    open_main_window
    [ -z "${2:-}" ] || wait_for 60 grep -q "^Total" "$WORK/stdout" || fail "$1 was not loaded"
    sleep 1
    screenshot
    info_has_text || fail "the info box is empty for $1"
    INFO=$(info_crop)
    LABEL=$(info_crop label)
}
open_in_player "nothing"
NOTHING=$INFO; NOTHING_LABEL=$LABEL
open_in_player "the take" "$TAKE"
grep -q "^Total Captures = 3	Total Frames = 6$" "$WORK/stdout" || fail "the take's totals changed"
TAKE_INFO=$INFO
[ "$LABEL" = "$NOTHING_LABEL" ] || fail "the take's info does not begin with Capturas:"
open_in_player "the video" "$WORK/clip.avi"
grep -q "^Total Captures = 4	Total Frames = 60$" "$WORK/stdout" ||
    fail "the video's totals: $(grep Total "$WORK/stdout")"
VIDEO_INFO=$INFO
[ "$LABEL" = "$NOTHING_LABEL" ] || fail "the video's info does not begin with Capturas:"
# A folder of JPEG pictures comes in through the import button (Ctrl+M).
kill_program
start_player
open_main_window
point_at $((MAIN_X + 360)) $((MAIN_Y + 200))
xdotool key ctrl+m
choose_file Importar "$WORK/jpegs/"
wait_for 60 grep -q "^Total = 5$" "$WORK/stdout" || fail "the JPEG folder was not imported"
sleep 1
screenshot
info_has_text || fail "the info box is empty for the JPEG folder"
JPEG_INFO=$(info_crop)
LABEL=$(info_crop label)
[ "$LABEL" = "$NOTHING_LABEL" ] || fail "the folder's info does not begin with Capturas:"
[ "$(printf '%s\n' "$NOTHING" "$TAKE_INFO" "$VIDEO_INFO" "$JPEG_INFO" | sort -u | wc -l)" -eq 4 ] ||
    fail "the info box says the same for different animations"
kill_program
pass "the player's info box: Capturas, frames, length and rate of a take, a video, a folder"

# ---- --help in Portuguese ---------------------------------------------------------------
for program in "$PLAYER" "$CAPTURE"; do
    help=$("$program" --help) || fail "$program --help failed"
    [ "${help#uso: $(basename "$program") }" != "$help" ] || fail "$program --help: $help"
    grep -q 'este texto' <<<"$help" || fail "$program --help is not in Portuguese: $help"
done
pass "--help in Portuguese"

# ---- Control bytes in a source name ---------------------------------------------------
[ -x "$CAPTURE" ] || fail "no capture program"
start_capture --source $'lavfi:nosuchsource\e[2J' "$WORK/take-esc"
wait_for 60 grep -q 'cannot open' "$WORK/stderr" || fail "the bad source was not reported"
grep -q '\\x1b\[2J' "$WORK/stderr" || fail "the escape is not spelled out: $(cat -v "$WORK/stderr")"
! grep -q $'\e' "$WORK/stderr" || fail "a raw escape byte reached standard error"
kill_program
pass "a control byte in a source name is printed as \\x1b on standard error"

# ---- A read-only take folder ------------------------------------------------------------
RO="$WORK/ro"
mkdir -p "$RO"
if [ "$(id -u)" = 0 ]; then
    namespace=(unshare --mount --propagation private)
else
    namespace=(unshare --map-root-user --mount --propagation private)
fi
if ! why=$("${namespace[@]}" mount -t tmpfs -o size=4m tmpfs "$RO" 2>&1); then
    echo "skipped: read-only folder (no mount namespace here: $why)"
    exit 0
fi
start_program "${namespace[@]}" sh -c 'mount -t tmpfs -o size=4m tmpfs "$1" &&
    mkdir "$1/take" && mount -o remount,ro "$1" && shift && exec "$@"' \
    sh "$RO" "$CAPTURE" --source "$(quadrants_source)" "$RO/take"
open_capture_window
sleep 2
# Opening may have said something already: answered first.
while has_dialog; do answer_dialog Return; done
point_at $((VX + 360)) $((VY + 200))
xdotool key space
wait_for 30 has_dialog || fail "a capture into a read-only folder is not said in the window"
BOX=$(dialog_window)
read_geometry "$BOX"
[ "$WW" -lt 730 ] || fail "the message box is $WW px wide, wider than the 730 px window"
screenshot
answer_dialog Return
point_at $((VX + 360)) $((VY + 200))
sleep 2
screenshot
near $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0 ||
    fail "the status line does not keep the refusal in the error colour: $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) at $MAIN_X $MAIN_Y"
pass "a read-only folder: the message box fits the window, the status line keeps the error"
