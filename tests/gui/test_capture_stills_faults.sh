#!/bin/bash
# zivo-capture with a stills camera that misbehaves (the test camera driver
# through the real libgphoto2): a camera busy for a moment costs no press
# (five presses, five photographs, no message box to swallow the next
# Space); a photograph that comes cut short is kept beside the take under a
# name the animator finds, left on the camera, kept out of take.txt, and the
# status line says so (still there 2 s later) while the next Space shoots
# again; a photograph the take refuses is kept in sight beside it; a camera
# unplugged just after the shutter says the photograph is on its card; settings are remembered in the user's folder whatever folder the
# program starts in, an old zivo_conf.xml of the start folder taken over; a
# take offers back the settings it was shot with; Ctrl+T locks the settings.
. "$(dirname "$0")/lib.sh" "$1"

CAMERA="$WORK/camera"
TAKE="$WORK/take"
mkdir -p "$CAMERA"
export CAMLIBS="$BUILD_DIR/tests/camlibs"
[ -e "$CAMLIBS/zivo_test_camera.so" ] || fail "no test camera driver in $CAMLIBS"
SOURCE="gphoto2:Zivo Test Camera@disk:$CAMERA"
STILLS_CONF="$WORK/home/.config/zivo/stills_cameras.xml"
start_xvfb

status_has_text() {
    screenshot && [ "$(area_min $((MAIN_X + 8)) $((MAIN_Y + 713)) 500 18)" -lt 80 ]
}
lines_in_take() {
    captures_listed "$TAKE" "$1"
}

# An old settings file in the start folder: taken over at the first start.
cat >"$WORK/zivo_conf.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8" ?>
<zivo>
    <stills_camera model="Zivo Test Camera">
        <setting name="iso" value="400" />
    </stills_camera>
</zivo>
XML
echo "busy 1" >"$CAMERA/control"
start_capture --source "$SOURCE" "$TAKE"
open_capture_window
wait_for 60 grep -qsx "iso=400" "$CAMERA/settings.log" ||
    fail "the ISO of the start folder's zivo_conf.xml was not applied"
grep -q 'name="iso" value="400"' "$STILLS_CONF" || fail "not taken over into $STILLS_CONF"
pass "an old zivo_conf.xml of the start folder is taken over into the user's folder"

for i in 1 2 3 4 5; do
    xdotool key space
    sleep 0.3
done
wait_for 90 lines_in_take 5 || fail "five presses on a camera busy once: $(cat "$TAKE/take.txt")"
has_dialog && fail "a message box opened during the shots"
sleep 2
lines_in_take 5 || fail "take.txt: $(cat "$TAKE/take.txt")"
pass "a camera busy once: five presses, five photographs, no message box"

echo "truncate" >"$CAMERA/control"
xdotool key space
damaged=$WORK/take/foto_danificada_IMG_0006.JPG
wait_for 60 test -e "$damaged" || fail "no damaged photograph kept: $(ls "$TAKE")"
cmp -s "$damaged" "$CAMERA/shots/IMG_0006.JPG" || fail "the damaged photograph is not what came"
grep -qx "IMG_0006.JPG" "$CAMERA/card.txt" || fail "the damaged photograph was removed from the camera"
lines_in_take 5 || fail "a damaged photograph was listed: $(cat "$TAKE/take.txt")"
wait_for 10 status_has_text || fail "the status line says nothing"
cp "$SHOT" "$WORK/damaged.png"
sleep 2
status_has_text || fail "the message is gone 2 s later"
has_dialog && fail "a damaged photograph opened a message box"
grep -q "The shot failed: .*IMG_0006.JPG" "$WORK/stderr" || fail "stderr: $(cat "$WORK/stderr")"
echo "" >"$CAMERA/control"
xdotool key space
wait_for 60 lines_in_take 6 || fail "the Space after a damaged photograph did not shoot"
pass "a photograph cut short: kept beside the take, left on the camera, said; Space shoots again"

# The take refuses the change (a folder where its journal is written): the
# photograph is kept in sight beside it and stays on the camera.
mkdir "$TAKE/take.journal"
xdotool key space
refused_kept() {
    ls "$TAKE" | grep -q "^foto_fora_da_tomada_IMG_0008.JPG$"
}
wait_for 60 refused_kept || fail "the photograph the take refused is not kept in sight: $(ls -a "$TAKE")"
cmp -s "$TAKE/foto_fora_da_tomada_IMG_0008.JPG" "$CAMERA/shots/IMG_0008.JPG" ||
    fail "what is kept is not the camera's photograph"
grep -qx "IMG_0008.JPG" "$CAMERA/card.txt" || fail "the photograph the take refused left the camera"
lines_in_take 6 || fail "take.txt: $(cat "$TAKE/take.txt")"
wait_for 10 status_has_text || fail "the status line says nothing"
has_dialog && fail "the refusal opened a message box"
rmdir "$TAKE/take.journal"
pass "the take refusing the photograph: kept in sight beside it, left on the camera, said"

echo "gone" >"$CAMERA/control"
xdotool key space
two_failures() {
    [ "$(grep -c "The shot failed" "$WORK/stderr")" = 2 ]
}
wait_for 60 two_failures || fail "stderr: $(cat "$WORK/stderr")"
grep -qx "IMG_0009.JPG" "$CAMERA/card.txt" || fail "the photograph is not on the camera: $(cat "$CAMERA/card.txt")"
wait_for 10 status_has_text || fail "the status line says nothing"
cp "$SHOT" "$WORK/gone.png"
sleep 2
status_has_text || fail "the message is gone 2 s later"
pass "unplugged after the shutter: the photograph stays on the camera's card, said"
kill_program

# Locked (Ctrl+T), the camera's settings do not open on C; unlocked, they do.
: >"$CAMERA/control"
start_capture --source "$SOURCE" "$TAKE"
open_capture_window
wait_for 60 grep -qsx "iso=400" "$CAMERA/settings.log" || fail "the camera did not open again"
xdotool key ctrl+t
sleep 1
xdotool key c
sleep 3
has_window Ajustes && fail "C opened the settings while they are locked"
status_has_text || fail "the status line does not say the settings are locked"
cp "$SHOT" "$WORK/locked.png"
xdotool key ctrl+t
sleep 1
xdotool key c
wait_window Ajustes
point_at $((WX + 20)) $((WY + 20))
xdotool key Escape
wait_for 30 no_window Ajustes || fail "the settings dialog stayed open"
pass "settings locked: C does not open them until Ctrl+T unlocks"
kill_program

# Started from another folder: the settings are the same.
: >"$CAMERA/control"
: >"$CAMERA/settings.log"
mkdir -p "$WORK/elsewhere"
(cd "$WORK/elsewhere" && HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" exec stdbuf -o0 -e0 \
    "$CAPTURE" --source "$SOURCE" "$TAKE" >"$WORK/stdout" 2>"$WORK/stderr") &
PLAYER_PID=$!
wait_for 60 grep -qsx "iso=400" "$CAMERA/settings.log" ||
    fail "started from another folder, the remembered ISO was not applied"
[ -e "$WORK/elsewhere/zivo_conf.xml" ] && fail "a settings file was made in the start folder"
pass "started from another folder: the remembered settings are applied"

# The take keeps the settings it was shot with; resumed after they changed,
# it offers them back, and taken they reach the camera and are remembered.
grep -q 'name="iso" value="400"' "$TAKE/camera_settings.xml" ||
    fail "the take does not keep its settings: $(cat "$TAKE/camera_settings.xml" 2>&1)"
kill_program
sed -i 's/name="iso" value="400"/name="iso" value="800"/' "$STILLS_CONF"
: >"$CAMERA/settings.log"
start_capture --source "$SOURCE" "$TAKE"
open_capture_window
wait_for 60 grep -qsx "iso=800" "$CAMERA/settings.log" || fail "the remembered ISO was not applied"
wait_for 30 has_dialog || fail "the take's own settings were not offered"
screenshot && cp "$SHOT" "$WORK/offer.png"
answer_dialog Return
wait_for 30 grep -qsx "iso=400" "$CAMERA/settings.log" || fail "the take's ISO did not reach the camera"
wait_for 30 grep -q 'name="iso" value="400"' "$STILLS_CONF" || fail "the take's ISO is not remembered"
pass "resuming a take shot with other settings offers them; taken, they reach the camera"
