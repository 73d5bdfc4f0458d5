#!/bin/bash
# zivo-capture and a take's sound: a spoken line (espeak-ng) imported with
# Ctrl+I through the chooser is copied into the take and drawn as a waveform
# at the foot of the thumbnails, loud under the captures where the speech
# is and quiet before it; undo and redo take it out and put it back (into
# removed/ and back); ',' and '.' move it by a frame; a file that is no
# sound is refused in the window, the take as it was; after a restart the
# waveform is there again.
. "$(dirname "$0")/lib.sh" "$1"

speaking_take
echo "not a sound" >"$WORK/fake.wav"

start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window

STRIP_DX=7; STRIP_DY=529
cell_x() { echo $((MAIN_X + STRIP_DX + $1 * 70 + 3)); }
# The waveform band: the 14 rows at the foot of the 48-row thumbnail; its
# upper rows are lit only by a loud frame.
wave_top() { echo $((MAIN_Y + STRIP_DY + 3 + 48 - 14)); }
loud() { [ "$(area_max "$(cell_x "$1")" $(($(wave_top) + 4)) 64 2)" -gt 150 ]; }
quiet() { [ "$(area_max "$(cell_x "$1")" $(($(wave_top) + 4)) 64 2)" -lt 60 ]; }
waveform_shows_speech() {
    screenshot || return 1
    local c
    for c in 0 1; do quiet "$c" || return 1; done
    for c in 5 6 7; do loud "$c" || return 1; done
}

xdotool key ctrl+i
choose_file "Importar som" "$WORK/speech.wav"
wait_for 60 grep -q '^#sound sound_001.wav 0 on$' "$TAKE/take.txt" ||
    fail "Ctrl+I did not name the sound in take.txt: $(head -3 "$TAKE/take.txt")"
cmp -s "$WORK/speech.wav" "$TAKE/sound_001.wav" || fail "the sound was not copied into the take"
# The strip from its start.
xdotool key Home
wait_for 60 waveform_shows_speech || { fail "the waveform is not loud where the speech is (cells 6-8)"; }
cp "$SHOT" "$WORK/waveform.png"
pass "Ctrl+I: the spoken line copied into the take, loud under captures 6-8, quiet under 1-2"

point_at $((VX + 360)) $((VY + 200))
xdotool key ctrl+z Home
wait_for 30 eval '! grep -q "^#sound" "$TAKE/take.txt"' || fail "undo left the sound"
[ -f "$TAKE/removed/sound_001.wav" ] || fail "undo did not put the sound into removed/"
no_waveform() { screenshot && ! loud 6; }
wait_for 30 no_waveform || { fail "the waveform stayed after undo"; }
xdotool key ctrl+shift+z Home
wait_for 30 grep -q '^#sound sound_001.wav 0 on$' "$TAKE/take.txt" || fail "redo did not bring the sound back"
wait_for 60 waveform_shows_speech || { fail "the waveform is not loud where the speech is (cells 6-8)"; }
pass "undo takes the sound into removed/, redo brings it back, the waveform follows"

xdotool key period period period Home
wait_for 30 grep -q '^#sound sound_001.wav 3 on$' "$TAKE/take.txt" || fail ". did not move the sound: $(head -3 "$TAKE/take.txt")"
moved() { screenshot && quiet 4 && loud 8 && loud 9; }
wait_for 30 moved || fail "the waveform did not move with the sound"
xdotool key comma
wait_for 30 grep -q '^#sound sound_001.wav 2 on$' "$TAKE/take.txt" || fail ", did not move the sound back"
pass "'.' and ',' move the sound a frame later or earlier, the waveform with it"

before=$(cat "$TAKE/take.txt")
xdotool key ctrl+i
choose_file "Importar som" "$WORK/fake.wav"
sleep 2
screenshot
cp "$SHOT" "$WORK/refused.png"
near $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0 ||
    fail "the refusal is not an error on the status line 2 s later"
[ "$(cat "$TAKE/take.txt")" = "$before" ] || fail "a refused file changed take.txt"
[ ! -e "$TAKE/sound_002.wav" ] || fail "a refused file was left in the take"
pass "a file that is no sound is refused; the take stays as it was"

kill_program
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
xdotool key Home
shifted_after_restart() { screenshot && quiet 3 && loud 7 && loud 8; }
wait_for 60 shifted_after_restart || fail "after a restart the waveform is not where the sound is"
pass "after a restart the take opens with its sound, moved as it was"
