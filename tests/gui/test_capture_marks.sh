#!/bin/bash
# zivo-capture reading the track: a spoken line (espeak-ng, with silence
# before it) imported into a take is loud under the captures where the
# speech is; K types a mark of the sound on the selected capture and on the
# live cell (the frame the next capture fills), drawn on a yellow tag over
# the strip's waveform and in the view's bottom left corner; the marks move
# with the sound when it is shifted, and stay on it when another sound is
# undone; a restart keeps them, and their undo.
. "$(dirname "$0")/lib.sh" "$1"

speaking_take
# A second sound to replace it with: quiet all through.
sox -n -r 22050 -c 1 "$WORK/hum.wav" synth 3 sine 200 vol 0.01 || fail "sox"

start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window

STRIP_DX=7; STRIP_DY=529
cell_x() { echo $((MAIN_X + STRIP_DX + $1 * 70 + 3)); }
wave_top() { echo $((MAIN_Y + STRIP_DY + 3 + 48 - 14)); }
loud() { [ "$(area_max "$(cell_x "$1")" $(($(wave_top) + 4)) 64 2)" -gt 150 ]; }
quiet() { [ "$(area_max "$(cell_x "$1")" $(($(wave_top) + 4)) 64 2)" -lt 60 ]; }
# A cell's mark tag: the 12 rows over its waveform, yellow from its left edge.
tagged() { near $(pixel $(($(cell_x "$1") + 1)) $(($(wave_top) - 2))) 250 215 40; }
# The view's bottom left corner (the live picture leaves a dark bar there).
corner_tagged() { near $(pixel $((VX + 9)) $((VY + 480 - 12))) 250 215 40; }
waveform_shows_speech() {
    screenshot || return 1
    local c
    for c in 0 1; do quiet "$c" || return 1; done
    for c in 5 6 7; do loud "$c" || return 1; done
}

xdotool key ctrl+i
choose_file "Importar som" "$WORK/speech.wav"
wait_for 60 grep -q '^#sound sound_001.wav 0 on$' "$TAKE/take.txt" || fail "the sound was not imported"
xdotool key Home
wait_for 60 waveform_shows_speech || fail "the waveform is not loud where the speech is (cells 6-8)"
pass "the spoken line imported: loud under captures 6-8, quiet under 1-2"

# type_mark TEXT: K, then TEXT into the mark's dialog.
type_mark() {
    point_at $((VX + 360)) $((VY + 200))
    xdotool key k
    wait_for 30 has_window "Marca do som" || fail "K opened no dialog for the mark"
    local id
    id=$(window_by_title "Marca do som")
    read_geometry "$id"
    point_at $((WX + WW / 2)) $((WY + 12))
    xdotool key ctrl+a BackSpace
    [ -n "$1" ] && xdotool type "$1"
    xdotool key Return
    wait_for 30 no_window "Marca do som" || fail "the mark's dialog stayed open"
    point_at $((VX + 360)) $((VY + 200))
}

# Capture 7 (cell 6), where the speech is loud.
xdotool key Home Right Right Right Right Right Right
type_mark "MBP"
wait_for 10 grep -qx '6 MBP' "$TAKE/marks.txt" || fail "the mark is not in marks.txt: $(cat "$TAKE/marks.txt" 2>&1)"
marked_in_strip() { screenshot && tagged 6 && ! tagged 5 && ! tagged 7 && corner_tagged; }
wait_for 30 marked_in_strip || fail "the mark is not drawn over capture 7's waveform and in the view's corner"
cp "$SHOT" "$WORK/mark_memory.png"
sleep 2
screenshot
near $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0 && fail "the mark was said as an error"
pass "K on capture 7: \"MBP\" in marks.txt, on a tag over its waveform and in the view's corner"

# The live cell: the mark of the frame the next capture will fill (frame 25).
xdotool key End
type_mark "O"
wait_for 10 grep -qx '24 O' "$TAKE/marks.txt" || fail "the live cell's mark is not on frame 25: $(cat "$TAKE/marks.txt")"
live_cell_tagged() {
    screenshot || return 1
    # The live cell is the strip's last, at its right end.
    local x=$((MAIN_X + STRIP_DX + 716 - 70 + 3))
    near $(pixel $((x + 1)) $(($(wave_top) - 2))) 250 215 40 && corner_tagged
}
wait_for 30 live_cell_tagged || fail "the live cell and the live view do not show the next capture's mark"
cp "$SHOT" "$WORK/mark_live.png"
pass "K on the live cell: \"O\" on frame 25, shown on the live cell and over the live view"

# Two frames later: the marks go with the sound.
xdotool key period period Home
wait_for 30 grep -q '^#sound sound_001.wav 2 on$' "$TAKE/take.txt" || fail "'.' did not move the sound"
grep -qx '6 MBP' "$TAKE/marks.txt" || fail "marks.txt changed with the shift: $(cat "$TAKE/marks.txt")"
moved() { screenshot && tagged 8 && ! tagged 6 && loud 8 && loud 9; }
wait_for 30 moved || fail "the mark did not move with the sound to capture 9"
cp "$SHOT" "$WORK/mark_shifted.png"
pass "the sound shifted 2 frames: its mark with it, on capture 9"

# Another sound, then undo: the old one back, shifted as it was, its marks on it.
xdotool key ctrl+i
choose_file "Importar som" "$WORK/hum.wav"
wait_for 60 grep -q '^#sound sound_002.wav 0 on$' "$TAKE/take.txt" || fail "the second sound was not imported"
point_at $((VX + 360)) $((VY + 200))
xdotool key ctrl+z Home
wait_for 30 grep -q '^#sound sound_001.wav 2 on$' "$TAKE/take.txt" ||
    fail "undo did not bring the old sound back: $(head -2 "$TAKE/take.txt")"
[ -f "$TAKE/removed/sound_002.wav" ] || fail "the undone sound is not in removed/"
cmp -s "$WORK/speech.wav" "$TAKE/sound_001.wav" || fail "the old sound is not as imported"
restored() { screenshot && tagged 8 && loud 8 && loud 9 && quiet 1; }
wait_for 60 restored || fail "after undo the waveform and the mark are not the old sound's"
pass "undo of a new sound restores the old one, shifted as it was, its mark on it"

kill_program
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
xdotool key Home
after_restart() { screenshot && tagged 8 && ! tagged 6 && loud 8; }
wait_for 60 after_restart || fail "after a restart the mark is not over capture 9"
pass "after a restart the marks are there, on the shifted sound"

# Undo after the restart: the two shifts (the new sound was undone
# already), then the live cell's mark.
xdotool key ctrl+z ctrl+z
wait_for 30 grep -q '^#sound sound_001.wav 0 on$' "$TAKE/take.txt" || fail "undo after a restart did not shift the sound back"
xdotool key ctrl+z
wait_for 30 eval '! grep -q "^24 O$" "$TAKE/marks.txt"' || fail "undo after a restart did not take the live cell's mark off"
grep -qx '6 MBP' "$TAKE/marks.txt" || fail "undo took the wrong mark: $(cat "$TAKE/marks.txt")"
xdotool key Home
back() { screenshot && tagged 6 && ! tagged 8; }
wait_for 30 back || fail "after undo the mark is not back over capture 7"
pass "undo outlives a restart: the shifts, then the live cell's mark"

# An empty text takes a mark off.
xdotool key Home Right Right Right Right Right Right
type_mark ""
wait_for 10 eval '! grep -q "MBP" "$TAKE/marks.txt"' || fail "an empty mark did not take it off"
untagged() { screenshot && ! tagged 6; }
wait_for 30 untagged || fail "the removed mark is still drawn"
pass "an empty text takes the mark off"
[ -n "${KEEP_SHOTS:-}" ] && cp "$WORK"/mark_memory.png "$WORK"/mark_live.png "$WORK"/mark_shifted.png "$KEEP_SHOTS"/
exit 0
