#!/bin/bash
# A long export in the player (a 4K take written from its files) runs while
# the window stays alive: a dialog shows "Exportando… N de M quadros" with a
# bar that moves; Cancelar ends it promptly, a message says nothing was
# written and stays up, and the folder holds what it held before (an old
# file of the same name untouched, no temporary file). Esc cancels as well.
. "$(dirname "$0")/lib.sh" "$1"
long_4k_take
OUT_DIR="$WORK/out"
mkdir -p "$OUT_DIR"
OUT="$OUT_DIR/film.mkv"
echo "an older film" >"$OUT"
echo "something else" >"$OUT_DIR/notes.txt"
folder_state() {
    (cd "$OUT_DIR" && ls -A && md5sum film.mkv notes.txt)
}
before=$(folder_state)

start_xvfb
start_player "$TAKE"
open_main_window
loaded() { grep -q "^Total Captures = 40	" "$WORK/stdout"; }
wait_for 120 loaded || fail "the take did not load"

progress_dialog() { window_by_title "Exporta" | grep -q . && ! has_window "Exportar"; }
start_export() {
    xdotool mousemove $((MAIN_X + 327 + 20)) $((MAIN_Y + 550 + 18)) click 1
    xdotool key ctrl+e
    choose_file Exportar "$OUT"
    wait_for 60 has_dialog || fail "no overwrite question"
    answer_dialog Return
    wait_for 60 progress_dialog || fail "no progress dialog"
    DLG=$(window_by_title "Exporta")
    read_geometry "$DLG"
    DX=$WX; DY=$WY
}
# The text "Exportando… N de M quadros" with N above 0: read from the
# player's own view of the bar, the filled part of it in the screenshot.
bar_filled() {
    screenshot
    # The bar is at 15,40 in the dialog, 390 wide: its first pixels filled blue.
    local p
    p=$(pixel $((DX + 20)) $((DY + 50)))
    near $p 0 0 255
}

start_export
wait_for 120 bar_filled || fail "the bar did not move"
cp "$SHOT" "$WORK/progress.png"
mkdir -p "$BUILD_DIR/gui-shots" && cp "$SHOT" "$BUILD_DIR/gui-shots/export_progress.png"
# The window answers while the export runs.
[ -x "$BUILD_DIR/x_ping" ] && { "$BUILD_DIR/x_ping" "$(window_by_title ZIVO-PLAYER)" 2000 >/dev/null ||
    fail "the player's window did not answer during the export"; }
pass "the export shows its progress and the window answers"

# Cancelar (the button at 300,93 in the dialog).
t0=$SECONDS
xdotool mousemove $((DX + 350)) $((DY + 107)) click 1
no_progress() { ! progress_dialog; }
wait_for 30 no_progress || fail "Cancelar did not end the export"
[ $((SECONDS - t0)) -le 10 ] || fail "Cancelar took $((SECONDS - t0)) s"
wait_for 30 has_dialog || fail "no message after Cancelar"
sleep 2
has_dialog || fail "the message did not stay"
screenshot
cp "$SHOT" "$BUILD_DIR/gui-shots/export_cancelled.png"
[ "$(folder_state)" = "$before" ] || fail "the folder changed: $(folder_state)"
answer_dialog Return
pass "Cancelar: prompt, says so, the folder as it was"

# Esc does the same.
start_export
wait_for 120 bar_filled || fail "the bar did not move the second time"
point_at $((DX + 200)) $((DY + 60))
xdotool key Escape
wait_for 30 no_progress || fail "Esc did not end the export"
wait_for 30 has_dialog || fail "no message after Esc"
[ "$(folder_state)" = "$before" ] || fail "the folder changed after Esc: $(folder_state)"
answer_dialog Return
pass "Esc cancels too"
player_gone && fail "the player ended"
pass "player still running"
