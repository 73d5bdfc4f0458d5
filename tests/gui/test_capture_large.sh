#!/bin/bash
# zivo-capture on cameras of full HD and beyond. At 1920x1080 the live view
# shows the picture upright in its colours and a capture is the camera's
# picture. A larger camera (2560x1440) keeps the animation in memory within
# 1920x1080, its pictures seen whole, while the take's files keep the
# camera's size; the title says both sizes, and the take comes back whole.
. "$(dirname "$0")/lib.sh" "$1"

QUADRANTS=(255 0 0 0 255 0 0 0 255 255 255 0)
# The quadrants with a white band down the left sixteenth: cropping (the
# centre of the picture in place of the whole) loses the band. At 10
# pictures a second: a loaded machine makes them in time, so that the
# camera is not taken for lost.
source_of() {
    echo "$(quadrants_source "" "$1" 10),drawbox=x=0:y=0:w=iw/16:h=ih:color=white:t=fill"
}
# The 16:9 animation in the 720x480 view: 720x405 from row 37.
shows() {
    screenshot || return 1
    near $(pixel $((VX + 20)) $((VY + 340))) 255 255 255 &&
        near $(pixel $((VX + 180)) $((VY + 138))) "$1" "$2" "$3" &&
        near $(pixel $((VX + 540)) $((VY + 138))) "$4" "$5" "$6" &&
        near $(pixel $((VX + 180)) $((VY + 340))) "$7" "$8" "$9" &&
        near $(pixel $((VX + 540)) $((VY + 340))) "${10}" "${11}" "${12}"
}
# file_pixel FILE X Y: "R G B" of a picture's pixel.
file_pixel() {
    convert "$1" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tu1
}
# file_is FILE W H: a JPEG of that size with the quadrants in place.
file_is() {
    local f=$1 w=$2 h=$3
    [ "$(identify -format '%m %w %h' "$f")" = "JPEG $w $h" ] || fail "$f: $(identify "$f")"
    near $(file_pixel "$f" $((w / 32)) $((h / 2))) 255 255 255 &&
        near $(file_pixel "$f" $((w / 4)) $((h * 3 / 4 - 40))) 0 0 255 &&
        near $(file_pixel "$f" $((w * 3 / 4)) $((h / 4))) 0 255 0 &&
        near $(file_pixel "$f" $((w / 4 - 30)) $((h / 4 - 60))) 255 0 0 &&
        near $(file_pixel "$f" $((w * 3 / 4)) $((h * 3 / 4))) 255 255 0 ||
        fail "$f does not hold the camera's picture upright"
}
title() {
    xprop -id "$WIN" _NET_WM_NAME | sed 's/^[^"]*"//; s/"$//'
}

start_xvfb
start_capture --source "$(source_of 1920x1080)" "$WORK/hd"
open_capture_window
wait_for 90 shows "${QUADRANTS[@]}" || fail "the 1920x1080 picture is not on screen as sent"
[ "$(title)" = "ZIVO-CAPTURA" ] || fail "title: $(title)"
xdotool key space
wait_for 60 captures_listed "$WORK/hd" 1 || fail "Space did not capture"
file_is "$WORK/hd/take_00001.jpg" 1920 1080
xdotool key ctrl+q
wait_player_exit 60
pass "1920x1080: upright and in colour on screen, captured at its own size"

start_capture --source "$(source_of 2560x1440)" "$WORK/qhd"
open_capture_window
wait_for 90 shows "${QUADRANTS[@]}" || fail "the 2560x1440 picture is not seen whole"
[ "$(title)" = "ZIVO-CAPTURA — animação 1920×1080, câmera 2560×1440" ] || fail "title: $(title)"
grep -q "^Camera 2560x1440, animation 1920x1080$" "$WORK/stdout" || fail "$(cat "$WORK/stdout")"
xdotool key space
wait_for 60 captures_listed "$WORK/qhd" 1 || fail "Space did not capture"
file_is "$WORK/qhd/take_00001.jpg" 2560 1440
xdotool key l
wait_for 30 shows "${QUADRANTS[@]}" || fail "the capture in memory is not the whole picture"
pass "2560x1440: a 1920x1080 animation, seen whole; the file at the camera's size"

xdotool key ctrl+q
wait_player_exit 60
start_capture --source "$(source_of 2560x1440)" "$WORK/qhd"
open_capture_window
grep -q "^Total Captures = 1	Total Frames = 1$" "$WORK/stdout" || fail "$(cat "$WORK/stdout")"
xdotool key l
wait_for 30 shows "${QUADRANTS[@]}" || fail "the take came back cropped or wrong"
# Exported from the take's files, at the camera's size.
xdotool key ctrl+e
choose_file Exportar "$WORK/qhd.avi"
exported_at_camera_size() {
    ffprobe -v error -select_streams v:0 -show_entries stream=width,height -of csv=p=0 \
        "$WORK/qhd.avi" 2>/dev/null | grep -qx "2560,1440"
}
wait_for 120 exported_at_camera_size || fail "the export is not at the camera's size"
xdotool key ctrl+q
wait_player_exit 60
[ "$STATUS" -eq 0 ] || fail "exit status $STATUS"
pass "the take of 2560x1440 files comes back whole into the 1920x1080 animation and is exported at 2560x1440"
