#!/bin/bash
# zivo-capture with a stills camera (the test camera driver through the real
# libgphoto2): its live view on screen, upright and moving; Space writes the
# camera's own photograph byte for byte and removes it from the camera;
# three presses during slow shots give three shots in order while the
# window says it is shooting; a failed shot gives a message and adds
# nothing; RAW + JPEG keeps both files, and the take resumes after kill -9;
# the settings dialog sets the camera, remembers what it took for the next
# start and says what it refused; with the capture target set to the
# memory card the photographs stay in the camera; a pulled cable is noticed
# within a second and the camera comes back without a restart; a camera
# another program holds is named as such; a camera without live view shows
# its last photograph; a camera the library detects is taken with no source
# named and by a bare gphoto2:, a mounted memory card is not, nor a folder
# named by hand.
. "$(dirname "$0")/lib.sh" "$1"

CAMERA="$WORK/camera"
TAKE="$WORK/take"
mkdir -p "$CAMERA"
export CAMLIBS="$BUILD_DIR/tests/camlibs"
[ -e "$CAMLIBS/zivo_test_camera.so" ] || fail "no test camera driver in $CAMLIBS"
SOURCE="gphoto2:Zivo Test Camera@disk:$CAMERA"
STILLS_CONF="$WORK/home/.config/zivo/stills_cameras.xml"
start_xvfb

# The 600x400 live view fills the 720x480 view (scaled by 1.2): red, green,
# blue and white quadrants.
shows_quadrants() {
    screenshot || return 1
    near $(pixel $((VX + 150)) $((VY + 120))) 255 0 0 &&
        near $(pixel $((VX + 600)) $((VY + 120))) 0 255 0 &&
        near $(pixel $((VX + 150)) $((VY + 400))) 0 0 255 &&
        near $(pixel $((VX + 600)) $((VY + 400))) 255 255 255
}
band() {
    screenshot && convert "$SHOT" -crop "700x1+$((VX + 10))+$((VY + 100))" +repage -depth 8 rgb:- |
        md5sum
}
status_has_text() {
    screenshot && [ "$(area_min $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -lt 80 ]
}
lines_in_take() {
    captures_listed "$TAKE" "$1"
}
# same_as_camera TAKE_FILE CAMERA_FILE: byte for byte what the driver made.
same_as_camera() {
    cmp -s "$TAKE/$1" "$CAMERA/shots/$2" || fail "$1 is not the camera's $2"
}

start_capture --source "$SOURCE" "$TAKE"
open_capture_window
wait_for 60 shows_quadrants || fail "the live view is not on screen, upright"
first=$(band)
moved() {
    [ "$(band)" != "$first" ]
}
wait_for 30 moved || fail "the live view does not move"
pass "live view on screen, upright and moving"

echo "slow 1500" >"$CAMERA/control"
xdotool key space space space
wait_for 10 status_has_text || fail "the status line does not say it is shooting"
answers_within 1000 || fail "the window does not answer during the shots: $(cat "$WORK/pings")"
player_gone && fail "the program ended"
wait_for 60 lines_in_take 3 || fail "three presses did not give three captures: $(cat "$TAKE/take.txt")"
sleep 2  # a fourth would come now
[ "$(take_captures "$TAKE")" = "$(printf 'take_00001.jpg 1\ntake_00002.jpg 1\ntake_00003.jpg 1')" ] ||
    fail "take.txt: $(cat "$TAKE/take.txt")"
for n in 1 2 3; do
    same_as_camera "take_0000$n.jpg" "IMG_000$n.JPG"
done
card_empty() {
    [ ! -s "$CAMERA/card.txt" ]
}
wait_for 30 card_empty || fail "photographs left in the camera: $(cat "$CAMERA/card.txt")"
pass "three slow shots: three captures in order, the camera's own bytes, removed from the camera"

# In memory a photograph is fitted whole to the live view's size, so that
# onion skin compares like with like: the same quadrants over the whole view.
xdotool key l
wait_for 30 shows_quadrants || fail "the photograph in memory is not the whole picture"
xdotool key l
pass "the photograph in memory: the whole picture at the live view's size"

echo "fail" >"$CAMERA/control"
cp "$TAKE/take.txt" "$WORK/take.before"
xdotool key space
wait_for 60 grep -q "The shot failed: .*No memory card" "$WORK/stderr" ||
    fail "stderr: $(cat "$WORK/stderr")"
wait_for 10 status_has_text || fail "no message for a failed shot"
has_dialog && fail "a failed shot opened a message box (the next Space would close it)"
cmp -s "$TAKE/take.txt" "$WORK/take.before" || fail "a failed shot changed take.txt"
[ "$(ls "$TAKE" | grep -vx take.history)" = "$(printf 'take.txt\ntake_00001.jpg\ntake_00002.jpg\ntake_00003.jpg')" ] ||
    fail "a failed shot left files: $(ls -a "$TAKE")"
pass "a failed shot: a message on the status line, nothing added, take.txt as it was"

echo "raw" >"$CAMERA/control"
point_at $((VX + 360)) $((VY + 240))
xdotool key plus space
wait_for 60 lines_in_take 4 || fail "no RAW + JPEG capture"
[ "$(tail -n1 "$TAKE/take.txt")" = "take_00004.jpg 2 take_00004.cr2" ] ||
    fail "take.txt: $(cat "$TAKE/take.txt")"
same_as_camera take_00004.jpg IMG_0004.JPG
same_as_camera take_00004.cr2 IMG_0004.CR2
"$BUILD_DIR/zivo-convert" "$TAKE" "$WORK/conv.jpg" >"$WORK/convert.out" 2>&1 ||
    fail "zivo-convert: $(cat "$WORK/convert.out")"
grep -q "Total Captures = 4" "$WORK/convert.out" && [ -e "$WORK/conv_00004.jpg" ] ||
    fail "zivo-convert did not read the four captures: $(cat "$WORK/convert.out")"
pass "RAW + JPEG: both files, the RAW listed after the duration; zivo-convert reads the take"

# T: the camera's full photograph (and its RAW) into tests/, out of the take.
cp "$TAKE/take.txt" "$WORK/take.before"
xdotool key t
wait_for 60 test -s "$TAKE/tests/test_00001.cr2" || fail "no test photograph in tests/: $(ls -R "$TAKE")"
cmp -s "$TAKE/tests/test_00001.jpg" "$CAMERA/shots/IMG_0005.JPG" &&
    cmp -s "$TAKE/tests/test_00001.cr2" "$CAMERA/shots/IMG_0005.CR2" ||
    fail "the test shot is not the camera's photograph"
cmp -s "$TAKE/take.txt" "$WORK/take.before" || fail "the test shot changed take.txt"
wait_for 30 card_empty || fail "the test photograph left in the camera: $(cat "$CAMERA/card.txt")"
pass "T: the camera's full photograph and its RAW in tests/, the take unchanged"

kill_program
: >"$CAMERA/control"
start_capture --source "$SOURCE" "$TAKE"
wait_for 60 grep -q "Total Captures = 4" "$WORK/stdout" || fail "the take did not resume"
open_capture_window
xdotool key BackSpace
wait_for 30 lines_in_take 3 || fail "BackSpace did not take the photograph back"
[ -e "$TAKE/removed/take_00004.jpg" ] && [ -e "$TAKE/removed/take_00004.cr2" ] ||
    fail "removed/: $(ls "$TAKE/removed")"
pass "resumed after kill -9; BackSpace moves the photograph and its RAW file into removed/"

# C: the camera's own settings. The dialog opens over the window's top left;
# ISO is its first row, under the heading.
xdotool key c
wait_window Ajustes
sleep 1  # the rows come from the camera's queue
point_at $((WX + 380)) $((WY + 47))
pick_iso() {  # DOWNS: the menu opens on the current value
    xdotool click 1
    sleep 1
    local i
    for ((i = 0; i < $1; i++)); do xdotool key Down; done
    xdotool key Return
}
pick_iso 4  # Auto -> 800
wait_for 30 grep -qsx "iso=800" "$CAMERA/settings.log" || fail "ISO 800 did not reach the camera"
wait_for 30 grep -q 'name="iso" value="800"' "$STILLS_CONF" || fail "ISO 800 not remembered"
pick_iso 2  # 800 -> 6400, which the camera refuses
wait_for 30 grep -q "The camera refused iso = 6400" "$WORK/stderr" || fail "no word of the refusal"
grep -q "6400" "$CAMERA/settings.log" "$STILLS_CONF" && fail "a refused value was kept"
player_gone && fail "a refused value ended the program"
xdotool key Escape
wait_for 30 no_window Ajustes || fail "the settings dialog stayed open"
pass "settings: a change reaches the camera and is remembered; a refused value is said"

# The capture target set to the memory card (remembered as the dialog
# remembers it): the photographs stay in the camera.
kill_program
: >"$CAMERA/settings.log"
sed -i '/name="iso" value="800"/a <setting name="capturetarget" value="Memory card" />' \
    "$STILLS_CONF"
start_capture --source "$SOURCE" "$TAKE"
wait_for 60 grep -qsx "iso=800" "$CAMERA/settings.log" || fail "the remembered ISO was not applied again"
wait_for 30 grep -qsx "capturetarget=Memory card" "$CAMERA/settings.log" ||
    fail "the remembered capture target was not applied again"
pass "restarted: the remembered settings are applied again"

open_capture_window
xdotool key space space
wait_for 60 lines_in_take 5 || fail "two shots with the memory card: $(cat "$TAKE/take.txt")"
# The first one's removal, had it been asked, came before the second shot.
same_as_camera "$(take_captures "$TAKE" | sed -n '4s/ .*//p')" IMG_0001.JPG
grep -qx "IMG_0001.JPG" "$CAMERA/card.txt" ||
    fail "a photograph was removed from the camera's card: $(cat "$CAMERA/card.txt")"
pass "capture target the memory card: the photograph is kept and stays in the camera"

# The cable pulled: within a second a message and the memory view, the take
# intact; plugged back: live view again without a restart, and the
# remembered settings applied again.
wait_for 60 shows_quadrants || fail "no live view after the restart"
status_says_lost() {
    grep -q "^No camera picture: memory view$" "$WORK/stderr" && status_has_text
}
echo "vanish" >"$CAMERA/control"
pulled=$(date +%s.%N)
wait_for 30 status_says_lost || fail "the pulled cable was not noticed"
seen=$(date +%s.%N)
awk -v a="$pulled" -v b="$seen" 'BEGIN { exit !(b - a < 2.5) }' ||
    fail "the pulled cable was noticed after $(awk -v a="$pulled" -v b="$seen" 'BEGIN { print b - a }') s"
# The memory view shows the last photograph, which stands still.
still_view() {
    local before
    before=$(band) && sleep 1 && [ "$(band)" = "$before" ]
}
wait_for 30 still_view || fail "no memory view"
: >"$CAMERA/settings.log"
: >"$CAMERA/control"
wait_for 60 shows_quadrants || fail "the live view did not come back"
wait_for 30 grep -qsx "iso=800" "$CAMERA/settings.log" || fail "the settings were not applied again"
captures_listed "$TAKE" 5 || fail "take.txt: $(cat "$TAKE/take.txt")"
pass "cable pulled: message and memory view; plugged back: live view and settings again"

# Another program holds the camera: a message that says so.
kill_program
echo "claimed" >"$CAMERA/control"
start_capture --source "$SOURCE" "$TAKE"
wait_for 60 has_dialog || fail "no message when another program holds the camera"
grep -q "another program holds the camera" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
answer_dialog Return
pass "another program holding the camera is named"

# A camera without live view: a message says so, and the view shows the last
# photograph.
kill_program
echo "nolive" >"$CAMERA/control"
start_capture --source "$SOURCE" "$TAKE"
wait_for 60 has_dialog || fail "no message for a camera without live view"
answer_dialog Return
open_capture_window
lines_before=$(take_captures "$TAKE" | wc -l)
xdotool key space
wait_for 60 lines_in_take $((lines_before + 1)) || fail "no shot without live view"
wait_for 30 shows_quadrants || fail "the view does not show the last photograph"
player_gone && fail "the program ended"
pass "without live view: a message, and the view shows the last photograph"

# Named by hand, a folder of pictures (any disk: folder) goes through the
# same check as detection: refused, and the window says why.
kill_program
mkdir -p "$WORK/card_driver"
ln -s "$(pkg-config --variable=driverdir libgphoto2)/directory.so" "$WORK/card_driver/"
CAMLIBS="$WORK/card_driver" start_capture --source "gphoto2:Mass Storage Camera@disk:../../" "$TAKE"
wait_for 60 grep -q "takes no photograph" "$WORK/stderr" ||
    fail "a folder named by hand was taken for a stills camera: $(cat "$WORK/stderr")"
wait_for 60 has_dialog || fail "no message for a folder named as a stills camera"
grep -q "has no live view" "$WORK/stderr" && fail "the folder was opened as a camera without live view"
pass "a folder named by hand as a stills camera is refused with its reason"

# Detection: the library finds a camera on a disk: port only at a mount
# point with a DCIM folder, as "Mass Storage Camera" (a name the test driver
# answers to as well). The camera's folder is mounted so, in a mount
# namespace of the program's own.
kill_program
: >"$CAMERA/control"
CARD="$WORK/card"
mkdir -p "$CAMERA/DCIM" "$CARD"
if [ "$(id -u)" = 0 ]; then
    namespace=(unshare --mount --propagation private)
else
    namespace=(unshare --map-root-user --mount --propagation private)
fi
# with_card ARG...: zivo-capture ARG... with the camera's folder mounted.
with_card() {
    start_program "${namespace[@]}" sh -c 'mount --bind "$1" "$2" && shift 2 && exec "$@"' sh \
        "$CAMERA" "$CARD" "$CAPTURE" "$@"
}
if ! why=$("${namespace[@]}" mount --bind "$CAMERA" "$CARD" 2>&1); then
    echo "skipped: detection (no mount namespace here: $why)"
    exit 0
fi
with_card "$TAKE"
open_capture_window
wait_for 60 shows_quadrants || fail "with no source named, the detected camera's live view is not shown"
kill_program
with_card --source gphoto2: "$TAKE"
open_capture_window
wait_for 60 shows_quadrants || fail "--source gphoto2: does not show the detected camera's live view"
pass "a detected stills camera: taken with no source named, and by --source gphoto2:"

# A memory card in a reader is detected so too, through the library's own
# driver for it, but takes no photograph: it is no stills camera.
kill_program
CAMLIBS="$WORK/card_driver" with_card --source gphoto2: "$TAKE"
wait_for 60 grep -q "no stills camera detected" "$WORK/stderr" ||
    fail "a memory card was taken for a stills camera: $(cat "$WORK/stderr")"
pass "a mounted memory card is not taken for a stills camera"

