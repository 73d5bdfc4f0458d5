#!/bin/bash
# Exporting through Ctrl+E and the file chooser writes the video, here an
# .mp4, then a .gif (names without a known extension are refused with an
# alert that says which are accepted); exporting
# again to the same name asks before overwriting: Cancelar keeps the file,
# Sim writes it again.
. "$(dirname "$0")/lib.sh" "$1"

make_border_jpeg "$WORK/border.jpg"
start_xvfb
start_player
open_main_window
VX=$((MAIN_X + VIEW_DX)); VY=$((MAIN_Y + VIEW_DY))

type_into_field "$WORK/border.jpg"
loaded() {
    grep -q "^Total Captures = 1	" "$WORK/stdout"
}
wait_for 60 loaded || fail "the picture did not load"

OUT="$WORK/take.mp4"
export_to() {
    # A click on Pause takes the focus out of the name field first.
    xdotool mousemove $((MAIN_X + 327 + 20)) $((MAIN_Y + 550 + 18)) click 1
    xdotool key ctrl+e
    choose_file Exportar "$1"
}

# A name without an extension, then one with an unknown extension: each
# gets an alert and the chooser again; the third name is taken.
export_to "$WORK/take"
for next in "$WORK/take.xyz" "$OUT"; do
    wait_for 60 has_dialog || fail "no alert before choosing $next"
    [ "$next" = "$OUT" ] && screenshot && cp "$SHOT" "$WORK/refused.png"
    answer_dialog Return
    choose_file Exportar "$next"
done
[ -e "$WORK/take" ] || [ -e "$WORK/take.xyz" ] && fail "a refused name was written"
command -v ffprobe >/dev/null || fail "missing test tool: ffprobe"
# Complete once it decodes as one 720x480 picture.
video_complete() {
    [ -s "$OUT" ] &&
        ffprobe -v error -select_streams v:0 -count_frames \
            -show_entries stream=width,height,nb_read_frames -of csv=p=0 "$OUT" 2>/dev/null |
        grep -q '^720,480,1$'
}
wait_for 120 video_complete || fail "export did not write a 720x480 video of one frame"
pass "Ctrl+E export writes the video"

before=$(mtime_of "$OUT")
export_to_existing() {
    xdotool mousemove $((MAIN_X + 327 + 20)) $((MAIN_Y + 550 + 18)) click 1
    xdotool key ctrl+e
    wait_for 60 has_window Exportar || fail "no export chooser"
    # Commands run to their end inside their callback: a new chooser means
    # the previous export command is over.
    [ "$(mtime_of "$OUT")" = "$before" ] || fail "Cancelar overwrote the file"
    choose_file Exportar "$OUT"
    wait_for 60 has_dialog || fail "no overwrite question"
}
export_to_existing
answer_dialog Escape
export_to_existing
pass "existing name: question, Cancelar keeps the file"

answer_dialog Return
rewritten() {
    [ "$(mtime_of "$OUT")" != "$before" ] && video_complete
}
wait_for 120 rewritten || fail "Sim did not write the file again"
pass "existing name: Sim overwrites"
# A loop for the web: the name alone asks for GIF.
GIF="$WORK/loop.gif"
export_to "$GIF"
gif_complete() {
    [ -s "$GIF" ] &&
        ffprobe -v error -select_streams v:0 -count_frames \
            -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 "$GIF" \
            2>/dev/null | grep -q '^gif,720,480,1$'
}
wait_for 120 gif_complete || fail "a .gif name did not write a GIF"
pass "a .gif name writes a GIF loop"
player_gone && fail "the player ended"
pass "player still running"
