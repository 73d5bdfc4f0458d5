#!/bin/bash
# Planning the move over zivo-capture's view, on the quadrants source over a
# take of known colours: a line drawn at known picture coordinates lands on
# those pixels at two window sizes, mirrored and in the focus check; a layer
# hidden is gone and its opacity gives its blend; choose and delete, undo
# and redo; a path of 3 key positions over 10 captures with ease in and out
# has its ticks where the spacing formula puts them and the next capture's
# tick stands out, moving on after Space and back after BackSpace; the
# difference view; a pinned capture at its opacity; all of it back after
# kill -9; a damaged plan.txt opens the take with a message. No capture
# ever holds a drawing.
. "$(dirname "$0")/lib.sh" "$1"

TAKE="$WORK/take"
mkdir -p "$TAKE"
COLOURS=(blue lime red)
for i in 1 2 3; do
    convert -size 640x480 "xc:${COLOURS[i - 1]}" -quality 95 "$TAKE/take_0000$i.jpg" ||
        fail "cannot make the take"
    echo "take_0000$i.jpg 1" >>"$TAKE/take.txt"
done
start_xvfb
open_capture() {
    start_capture --source "$(quadrants_source)" "$TAKE"
    open_capture_window
    VW=$((WW - 10)); VH=$((WH - 258))  # the view grows with the window
    point_at $((VX + 360)) $((VY + 200))
}
# close R G B  EXPECTED...: each channel within 12.
close() {
    local i got=("$1" "$2" "$3") want=("$4" "$5" "$6")
    for i in 0 1 2; do
        local d=$((got[i] - want[i]))
        [ "${d#-}" -le 12 ] || return 1
    done
}
view_is() {  # view_is X Y R G B (view coordinates, fresh shot)
    screenshot && close $(pixel $((VX + $1)) $((VY + $2))) "$3" "$4" "$5"
}
# Where the picture is in the view: PL PT (its left and top edges, view
# pixels) and its width PW, from the first and last lit pixels of the
# middle row and column of the last shot.
find_picture() {
    local row col
    row=$(convert "$SHOT" -crop "${VW}x1+$VX+$((VY + VH / 2))" +repage -bordercolor black \
        -border 1 -fuzz 8% -trim -format '%w %X' info:)
    col=$(convert "$SHOT" -crop "1x${VH}+$((VX + VW / 2))+$VY" +repage -bordercolor black \
        -border 1 -fuzz 8% -trim -format '%Y' info:)
    PW=${row% *}; PL=$((${row#* } - 1)); PT=$((col - 1))
}
# at PX PY: the view point of picture point PX PY in VX_ VY_ (not mirrored,
# or mirrored left-right when MIRROR=1).
at() {
    local x=$(($1 * PW / 640))
    [ "${MIRROR:-0}" = 1 ] && x=$((PW - 1 - x))
    VX_=$((PL + x)); VY_=$((PT + $2 * PW / 640))
}
picture_is() {  # picture_is PX PY R G B
    at "$1" "$2"
    view_is "$VX_" "$VY_" "$3" "$4" "$5"
}
drag() {  # drag X0 Y0 X1 Y1 in view coordinates
    xdotool mousemove $((VX + $1)) $((VY + $2)) mousedown 1 \
        mousemove $((VX + ($1 + $3) / 2)) $((VY + ($2 + $4) / 2)) \
        mousemove $((VX + $3)) $((VY + $4)) mouseup 1
}
open_capture
wait_for 60 view_is 200 120 255 0 0 || fail "no live picture"
find_picture
[ "$PL $PT $PW" = "40 0 640" ] || fail "the picture is not where the view puts it: $PL $PT $PW"

# ---- A line at picture (100,50)-(300,50), yellow, 4 pixels wide ------------------
xdotool key alt+k alt+l
drag 140 50 340 50
wait_for 10 grep -qs "^item line ffff00 4 1 2 100 50 300 50$" "$TAKE/plan.txt" ||
    fail "the line is not kept in picture coordinates: $(cat "$TAKE/plan.txt")"
wait_for 30 picture_is 200 50 255 255 0 || fail "no line: $(pixel $((VX + VX_)) $((VY + VY_)))"
picture_is 200 60 255 0 0 || fail "the line is wider than drawn"
picture_is 310 50 255 0 0 || fail "the line goes past its end"
xdotool key Escape

# A larger window: the picture is scaled and the line with it.
xdotool windowsize "$WIN" 1030 1000
VW=1020; VH=742
wait_for 30 eval 'screenshot && find_picture && [ "$PW" -gt 700 ]' || fail "the view did not grow"
wait_for 30 picture_is 200 50 255 255 0 || fail "after a resize the line is not on its pixels"
picture_is 200 60 255 0 0 || fail "after a resize: the line is too wide"
picture_is 90 50 255 0 0 || fail "after a resize: the line starts too early"
pass "a line lands on its picture pixels at two window sizes ($PW pixels wide)"
xdotool key m
MIRROR=1
wait_for 30 picture_is 200 50 255 255 0 || fail "mirrored, the line is not on the mirrored pixels"
picture_is 200 60 255 0 0 || fail "mirrored: the line is too wide"
picture_is 90 50 255 0 0 || fail "mirrored: the line starts too early"
xdotool key m
MIRROR=0
xdotool windowsize "$WIN" "$WW" "$WH"
VW=$((WW - 10)); VH=$((WH - 258))
wait_for 30 eval 'screenshot && find_picture && [ "$PW" = 640 ]' || fail "the view did not shrink back"
# Full screen (F11) and back: the line stays on its pixels.
# (Without a window manager the window is mapped again, over the whole
# 1280x1024 screen from its corner.)
SAVED=("$VX" "$VY" "$VW" "$VH" "$WX" "$WY" "$WW" "$WH")
xdotool key F11
VX=$VIEW_DX; VY=$VIEW_DY; VW=$((1280 - 10)); VH=$((1024 - 258))
wait_for 30 eval 'screenshot && find_picture && [ "$PW" -gt 900 ]' || fail "the view did not grow to the screen"
picture_is 200 50 255 255 0 || fail "full screen: the line is not on its pixels"
picture_is 200 60 255 0 0 || fail "full screen: the line is too wide"
cp "$SHOT" "$WORK/full_screen.png"
point_at $((VX + 360)) $((VY + 200))
xdotool key F11
WIN=
wait_for 30 eval 'WIN=$(window_by_title ZIVO-CAPTURA) && [ -n "$WIN" ]' || fail "no window after full screen"
VX=${SAVED[0]}; VY=${SAVED[1]}; VW=${SAVED[2]}; VH=${SAVED[3]}
WX=${SAVED[4]}; WY=${SAVED[5]}; WW=${SAVED[6]}; WH=${SAVED[7]}
wait_for 30 eval 'screenshot && find_picture && [ "$PW" = 640 ]' || fail "F11 did not give the window back"
pass "full screen (F11) and back: the line on its pixels ($PW pixels wide in the window)"
# The focus check at 200 % around picture (200,50): the line stays under the
# pointer and is twice as long and wide (10 pixels off it is red).
point_at $((VX + 240)) $((VY + 50))
xdotool key z z
wait_for 30 view_is 240 60 255 0 0 || fail "no focus check"
view_is 240 50 255 255 0 || fail "zoomed: the line is not under the pointer"
view_is 340 50 255 255 0 || fail "zoomed: the line is not twice as long"
view_is 240 56 255 0 0 || fail "zoomed: the line is not where it should be"
xdotool key z
point_at $((VX + 360)) $((VY + 200))
pass "the line stays on the picture mirrored and zoomed"

# ---- Layers: hidden, opacity; choose and delete; undo and redo ----------------------
xdotool key alt+h
wait_for 30 picture_is 200 50 255 0 0 || fail "a hidden layer is still drawn"
xdotool key alt+h alt+o
# 75 % yellow over red.
wait_for 30 picture_is 200 50 255 191 0 || fail "layer at 75 %: $(pixel $((VX + VX_)) $((VY + VY_)))"
wait_for 10 grep -qs "^layer 1 0.75 Camada 1$" "$TAKE/plan.txt" || fail "the layer's opacity is not kept"
xdotool key alt+z
wait_for 30 picture_is 200 50 255 255 0 || fail "Alt+Z did not undo the opacity"
xdotool key alt+y
wait_for 30 picture_is 200 50 255 191 0 || fail "Alt+Y did not redo the opacity"
xdotool key alt+s
xdotool mousemove $((VX + 240)) $((VY + 52)) click 1
xdotool key Delete
wait_for 30 picture_is 200 50 255 0 0 || fail "the chosen line was not deleted"
wait_for 10 eval '! grep -q "^item" "$TAKE/plan.txt"' || fail "the deleted line is still in plan.txt"
xdotool key alt+z Escape
wait_for 30 picture_is 200 50 255 191 0 || fail "Alt+Z did not bring the line back"
[ "$(ls "$TAKE" | grep -c '^take_')" = 3 ] || fail "Delete over a drawing touched the take"
pass "a hidden layer is gone, its opacity is its blend; choose, delete, undo and redo"

# ---- A path of 3 keys over 10 captures, eased in and out -----------------------------
xdotool key alt+c
for x in 100 300 500; do
    xdotool mousemove $((VX + 40 + x)) $((VY + 300)) click 1
    sleep 0.3
done
xdotool key Return
wait_for 30 has_dialog || fail "the path's number of captures is not asked"
answer_dialog Return  # 10, as offered
point_at $((VX + 360)) $((VY + 200))
xdotool key alt+g alt+g alt+g Escape
wait_for 10 grep -qs "^path ff8000 10 inout 4 3 100 300 300 300 500 300$" "$TAKE/plan.txt" ||
    fail "the path is not kept: $(cat "$TAKE/plan.txt")"
# Tick i at x = 100 + 400 (1 - cos(pi i / 9)) / 2, on the line y = 300;
# 2 pixels below the curve only a tick is orange. The next capture (4)
# has tick 0, white at its centre.
tick_x() { awk -v i="$1" 'BEGIN { printf "%d", 140 + 400 * (1 - cos(3.14159265 * i / 9)) / 2 + 0.5 }'; }
ticks_right() {  # ticks_right NEXT
    local i x
    screenshot || return 1
    for i in 0 1 2 3 4 5 6 7 8 9; do
        x=$(tick_x "$i")
        if [ "$i" = "$1" ]; then
            close $(pixel $((VX + x)) $((VY + 300))) 255 255 255 || return 1
        else
            close $(pixel $((VX + x)) $((VY + 302))) 255 128 0 || return 1
        fi
    done
    # Halfway between ticks 4 and 5, below the curve: no tick.
    x=$((($(tick_x 4) + $(tick_x 5)) / 2))
    ! close $(pixel $((VX + x)) $((VY + 302))) 255 128 0
}
wait_for 30 ticks_right 0 || fail "the ticks are not where ease in-out puts them (next 0)"
pass "a path of 3 keys, 10 captures, ease in and out: its ticks where the formula says"
xdotool key space
wait_for 30 ticks_right 1 || fail "after Space the next tick is not highlighted"
wait_for 30 test -s "$TAKE/take_00004.jpg" || fail "no capture"
close $(convert "$TAKE/take_00004.jpg" -crop 1x1+200+50 -depth 8 -format \
    '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:) 255 0 0 ||
    fail "a drawing went into the capture"
# Stepping back onto capture 4 shows its own tick, 0; live again, tick 1.
xdotool key Left
wait_for 30 ticks_right 0 || fail "capture 4 in memory view does not show tick 0"
xdotool key End
wait_for 30 ticks_right 1 || fail "back live, tick 1 is not highlighted"

# ---- The difference view: against capture 4, the scene as it was --------------------
xdotool key alt+d
# Dark where nothing moved (away from the drawings), bright where the white
# box ran along rows 220 to 259.
dark_and_bright() {
    screenshot || return 1
    [ "$(area_max $((VX + 60)) $((VY + 100)) 40 40)" -lt 40 ] &&
        [ "$(area_max $((VX + 400)) $((VY + 380)) 40 40)" -lt 40 ] &&
        [ "$(area_max $((VX + 40)) $((VY + 222)) 640 36)" -gt 200 ]
}
wait_for 30 dark_and_bright || fail "the difference view is not dark where still and bright where moved"
xdotool key alt+d
wait_for 30 view_is 80 120 255 0 0 || fail "the difference view did not end"
pass "the difference view: dark for the still scene, bright where the square moved"
# Capture 1 (blue) chosen in the strip: the camera compared with it, live.
xdotool key Home alt+d
wait_for 30 view_is 80 120 255 0 255 || fail "not compared with the chosen capture: $(pixel $((VX + 80)) $((VY + 120)))"
xdotool key alt+d
wait_for 30 view_is 80 120 255 0 0 || fail "the difference view with capture 1 did not end live"
pass "the difference view against the capture chosen in the strip"
xdotool key BackSpace
wait_for 30 ticks_right 0 || fail "after BackSpace the highlight did not go back"
pass "the next tick moves on after Space and back after BackSpace; a capture stepped onto shows its own"

# Dragging tick 5 along the path makes a spacing chart; Alt+Z undoes it.
x5=$(tick_x 5)
xdotool key alt+s
xdotool mousemove $((VX + x5)) $((VY + 300)) mousedown 1 mousemove $((VX + x5 + 15)) $((VY + 300)) \
    mousemove $((VX + x5 + 30)) $((VY + 300)) mouseup 1
wait_for 10 grep -qs "^path ff8000 10 chart 4 3 100 300 300 300 500 300 chart " "$TAKE/plan.txt" ||
    fail "dragging a tick did not make a chart: $(grep path "$TAKE/plan.txt")"
wait_for 30 eval 'screenshot && close $(pixel $((VX + x5 + 30)) $((VY + 302))) 255 128 0' ||
    fail "the dragged tick is not where it was dropped"
xdotool key alt+z Escape
point_at $((VX + 360)) $((VY + 200))
wait_for 30 ticks_right 0 || fail "Alt+Z did not put the eased spacing back"
pass "a tick dragged along the path makes a spacing chart, undone by Alt+Z"

# ---- Capture 1 (blue) pinned at 50 % ------------------------------------------------------
xdotool key Home
xdotool key alt+x End
wait_for 30 view_is 80 120 128 0 128 || fail "pinned capture: $(pixel $((VX + 80)) $((VY + 120)))"
wait_for 10 grep -qs "^pin 1 0.5$" "$TAKE/plan.txt" || fail "the pin is not kept"
xdotool key alt+b
wait_for 30 view_is 80 120 191 0 64 || fail "pin at 25 %: $(pixel $((VX + 80)) $((VY + 120)))"
pass "a pinned capture's colour at its opacity"

# ---- kill -9, then a restart ----------------------------------------------------------
wait_for 10 grep -qs "^pin 1 0.25$" "$TAKE/plan.txt" || fail "the pin's opacity is not kept"
kill_program
open_capture
wait_for 60 view_is 80 120 191 0 64 || fail "the pin did not come back"
wait_for 30 picture_is 200 50 239 191 16 || fail "the line did not come back"
ticks_right 0 || fail "the path did not come back"
pass "drawings, paths and pins survive kill -9"

# The pinned capture moved one place right: the pin goes with it; undone, back.
xdotool key Home shift+Right
wait_for 10 grep -qs "^pin 2 0.25$" "$TAKE/plan.txt" || fail "the pin did not follow its capture: $(grep pin "$TAKE/plan.txt")"
xdotool key ctrl+z End
wait_for 10 grep -qs "^pin 1 0.25$" "$TAKE/plan.txt" || fail "the pin did not follow the undo: $(grep pin "$TAKE/plan.txt")"
wait_for 30 view_is 80 120 191 0 64 || fail "the pinned picture is not the same after the move"
pass "a pin follows its capture when it moves, and back on undo"

# ---- A damaged plan.txt ---------------------------------------------------------------
kill_program
cp "$TAKE/plan.txt" "$WORK/plan.good"
printf 'item blob ff0000 3 1 1 5 5\nnonsense\n' >>"$TAKE/plan.txt"
open_capture
wait_for 60 view_is 80 120 191 0 64 || fail "a damaged plan.txt stopped the take"
grep -q "linha [0-9]*: tipo de desenho desconhecido" "$WORK/stderr" || fail "the lines skipped are not said"
status_is_error() {
    close $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0
}
wait_for 30 eval 'screenshot && status_is_error' || fail "the damaged plan is not said in the window"
sleep 2
screenshot && status_is_error || fail "the message did not stay"
picture_is 200 50 239 191 16 || fail "the good lines of a damaged plan were lost"
cmp -s "$TAKE/plan.txt" <(cat "$WORK/plan.good"; printf 'item blob ff0000 3 1 1 5 5\nnonsense\n') ||
    fail "opening changed the damaged plan.txt"
xdotool key alt+n
wait_for 10 eval 'ls "$TAKE" | grep -q "^plan.txt.*bak$"' || fail "the damaged file was not kept aside"
grep -q nonsense "$TAKE"/plan.txt.*bak || fail "the kept copy is not the damaged file"
wait_for 10 grep -qs "^layer 1 1 Camada 2$" "$TAKE/plan.txt" || fail "the plan was not written after the change"
pass "a damaged plan.txt opens the take with a message that stays, kept aside before a rewrite"

# ---- Reference footage: frame k with capture k ------------------------------------------
# Six frames of known colours, losslessly, at 24 a second.
REF_COLOURS=(cyan magenta white gray orange purple)
for k in 1 2 3 4 5 6; do
    convert -size 320x240 "xc:${REF_COLOURS[k - 1]}" "$WORK/ref_$k.png" || fail "cannot make the reference"
done
ffmpeg -loglevel error -framerate 24 -i "$WORK/ref_%d.png" -c:v ffv1 -pix_fmt bgr0 "$WORK/ref.mkv" ||
    fail "cannot make the reference video"
xdotool key alt+r
choose_file "deo de refer" "$WORK/ref.mkv"
point_at $((VX + 360)) $((VY + 200))
wait_for 60 grep -qs "ZIVO Load Mode 1" "$WORK/stderr" || fail "the reference was not read"
xdotool key alt+v  # over the view at 100 %
# Live, the next capture is 4: frame 4 (gray); capture 1 shows frame 1 and
# capture 2 frame 2; shifted by one, live shows frame 5.
wait_for 30 view_is 80 120 128 128 128 ||
    fail "live: not reference frame 4: $(pixel $((VX + 80)) $((VY + 120)))"
xdotool key Home
wait_for 30 view_is 80 120 0 255 255 || fail "capture 1: not reference frame 1"
xdotool key Right
wait_for 30 view_is 80 120 255 0 255 || fail "capture 2: not reference frame 2"
xdotool key End alt+period
wait_for 30 view_is 80 120 255 165 0 || fail "shifted by one, live is not frame 5"
xdotool key alt+v alt+v  # hidden
wait_for 30 view_is 80 120 191 0 64 || fail "the hidden reference is still shown"
pass "reference video: frame k shown with capture k, shifted by an offset, hidden"
