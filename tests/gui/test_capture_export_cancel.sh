#!/bin/bash
# zivo-capture's Ctrl+E on a long export (a 4K take written from its files):
# the progress dialog's bar moves; Cancelar ends it promptly, the status
# line says nothing was written and still says it 2 s later, the folder
# holds what it held before and the take is as it was.
. "$(dirname "$0")/lib.sh" "$1"
long_4k_take
cp "$TAKE/take.txt" "$WORK/take.before"
OUT_DIR="$WORK/out"
mkdir -p "$OUT_DIR"
echo "something else" >"$OUT_DIR/notes.txt"
folder_state() {
    (cd "$OUT_DIR" && ls -A && md5sum notes.txt)
}
before=$(folder_state)

start_xvfb
start_capture --source "$(quadrants_source)" "$TAKE"
open_capture_window
wait_for 120 grep -q "^Total Captures = 40	" "$WORK/stdout" || fail "the take did not load"

progress_dialog() { window_by_title "Exporta" | grep -q . && ! has_window "Exportar"; }
xdotool key ctrl+e
choose_file Exportar "$OUT_DIR/film.mkv"
wait_for 60 progress_dialog || fail "no progress dialog"
DLG=$(window_by_title "Exporta")
read_geometry "$DLG"
DX=$WX; DY=$WY
bar_filled() {
    screenshot && near $(pixel $((DX + 20)) $((DY + 50))) 0 0 255
}
wait_for 120 bar_filled || fail "the bar did not move"
pass "Ctrl+E shows its progress"

t0=$SECONDS
xdotool mousemove $((DX + 350)) $((DY + 107)) click 1
no_progress() { ! progress_dialog; }
wait_for 30 no_progress || fail "Cancelar did not end the export"
[ $((SECONDS - t0)) -le 10 ] || fail "Cancelar took $((SECONDS - t0)) s"
status_has_text() {
    [ "$(area_min $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -lt 80 ]
}
sleep 2
screenshot
mkdir -p "$BUILD_DIR/gui-shots" && cp "$SHOT" "$BUILD_DIR/gui-shots/capture_export_cancelled.png"
status_has_text || fail "the status line is blank 2 s after Cancelar"
[ "$(folder_state)" = "$before" ] || fail "the folder changed: $(folder_state)"
cmp -s "$TAKE/take.txt" "$WORK/take.before" || fail "the take changed"
player_gone && fail "zivo-capture ended"
pass "Cancelar: prompt, said on the status line 2 s later, the folder and the take as they were"
