#!/bin/bash
# An export from the window over an existing file, answered "Sim", that
# fails part way (the player runs under a file size limit, `ulimit -f` with
# SIGXFSZ ignored, as on a full disk): the old file stays byte for byte, no
# temporary file is left, the failure is reported (in the window too), and
# the player goes on.
. "$(dirname "$0")/lib.sh" "$1"

# A noisy picture: its intra picture alone is larger than the limit.
convert -size 720x480 xc: +noise Random "$WORK/noise.jpg" || fail "cannot make noise.jpg"
mkdir -p "$WORK/out"
OUT="$WORK/out/take.avi"
head -c 300000 /dev/urandom >"$OUT"
cp "$OUT" "$WORK/old.avi"
LIMIT_KIB=64

start_xvfb
mkdir -p "$WORK/home"
(cd "$WORK" && trap '' XFSZ && ulimit -f "$LIMIT_KIB" && HOME="$WORK/home" exec stdbuf -o0 -e0 \
    "$PLAYER" >"$WORK/stdout" 2>"$WORK/stderr") &
PLAYER_PID=$!
open_main_window

type_into_field "$WORK/noise.jpg"
loaded() {
    grep -q "^Total Captures = 1	" "$WORK/stdout"
}
wait_for 60 loaded || fail "the picture did not load"

# A click on Pause takes the focus out of the name field first.
xdotool mousemove $((MAIN_X + 327 + 20)) $((MAIN_Y + 550 + 18)) click 1
xdotool key ctrl+e
choose_file Exportar "$OUT"
wait_for 60 has_dialog || fail "no overwrite question"
# Sim. The failure's message may come up in the same message box at once,
# so the box is not waited away here.
read_geometry "$(dialog_window)"
point_at $((WX + WW / 2)) $((WY + 10))
xdotool key Return

reported() {
    grep -q "File too large" "$WORK/stderr"
}
wait_for 120 reported || fail "the failed export was not reported"
# The window says so too, and the message stays until answered.
wait_for 60 has_dialog || fail "no message in the window after the failed export"
sleep 2
has_dialog || fail "the failure message did not stay"
answer_dialog Return
# The command is over once the chooser can open again.
xdotool mousemove $((MAIN_X + 327 + 20)) $((MAIN_Y + 550 + 18)) click 1
xdotool key ctrl+e
wait_for 60 has_window Exportar || fail "no export chooser after the failed export"
cmp -s "$OUT" "$WORK/old.avi" || fail "the old file was changed"
[ "$(ls -A "$WORK/out")" = "take.avi" ] || fail "files left behind: $(ls -A "$WORK/out")"
pass "a failed export keeps the old file and leaves nothing behind"
player_gone && fail "the player ended"
pass "player still running"
