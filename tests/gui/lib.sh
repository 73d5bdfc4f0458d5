# Helpers for the tests that drive the real windows (the player's, the
# capture program's) under Xvfb.
# Source it with the build directory as $1. Everything started here is
# stopped on exit, whether the test passes or fails.

set -u

BUILD_DIR=$(cd "$1" && pwd)
PLAYER="$BUILD_DIR/zivo-player"
CAPTURE="$BUILD_DIR/zivo-capture"
WORK=$(mktemp -d /tmp/zivo-gui.XXXXXX)
XVFB_PID=
PLAYER_PID=
SHOT="$WORK/shot.png"

# The window and its parts, from the main window's top-left corner.
VIEW_DX=5
VIEW_DY=45

cleanup() {
    if [ -n "${CAMERA_PID:-}" ]; then
        kill "$CAMERA_PID" 2>/dev/null
        wait "$CAMERA_PID" 2>/dev/null
    fi
    if [ -n "$PLAYER_PID" ] && kill -0 "$PLAYER_PID" 2>/dev/null; then
        kill "$PLAYER_PID" 2>/dev/null
        wait "$PLAYER_PID" 2>/dev/null
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    # The last screenshot stays beside the build, to see what was on screen.
    if [ -s "$SHOT" ]; then
        mkdir -p "$BUILD_DIR/gui-failures"
        cp "$SHOT" "$BUILD_DIR/gui-failures/$(basename "$0" .sh).png"
    fi
    if [ -s "$WORK/stdout" ]; then echo "--- player stdout:" >&2; cat "$WORK/stdout" >&2; fi
    if [ -s "$WORK/stderr" ]; then echo "--- player stderr:" >&2; cat "$WORK/stderr" >&2; fi
    # A program that cannot open the display: was the X server still there?
    if [ -n "$XVFB_PID" ] && ! kill -0 "$XVFB_PID" 2>/dev/null; then
        echo "--- Xvfb (display ${DISPLAY:-}) has ended:" >&2
        tail -n 20 "$WORK/xvfb.log" >&2
    fi
    exit 1
}

pass() {
    echo "ok: $*"
}

# No test plays through the machine's sound card: SDL's dummy driver takes
# the sound unless a test chooses another (its disk driver, or none).
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

for tool in Xvfb xdotool import convert stdbuf; do
    command -v "$tool" >/dev/null || fail "missing test tool: $tool"
done
[ -x "$PLAYER" ] || fail "no player at $PLAYER"

# wait_for SECONDS COMMAND...: polls COMMAND until it succeeds.
wait_for() {
    local limit=$1; shift
    local deadline=$((SECONDS + limit))
    while ! "$@"; do
        [ "$SECONDS" -ge "$deadline" ] && return 1
        sleep 0.2
    done
    return 0
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp \
        3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    # The number is whole once its line ends; the server then answers.
    wait_for 60 display_line_written || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$WORK/display")"
    wait_for 30 display_answers || fail "Xvfb on $DISPLAY does not answer"
}

# plug_camera [COLOUR]: a camera to unplug, for x11grab: a second X server's
# small screen in one colour (orange when not given). The first start picks
# a free display, CAMERA_DISPLAY; later starts reuse it. The number is taken
# far above those -displayfd hands out (the lowest free ones): between an
# unplug and the next plug another test's X server would otherwise take it,
# and the camera would show that test's windows.
plug_camera() {
    local colour=${1:-orange}
    if [ -z "${CAMERA_DISPLAY:-}" ]; then
        local n=$((200 + $$ % 600)) tries=0
        until start_camera_server ":$n"; do
            tries=$((tries + 1))
            [ "$tries" -lt 50 ] || fail "no free display for the camera's X server"
            n=$((n + 1))
        done
        CAMERA_DISPLAY=":$n"
    else
        start_camera_server "$CAMERA_DISPLAY" ||
            fail "the camera's X server cannot start again on $CAMERA_DISPLAY: $(cat "$WORK/camera_xvfb.log")"
    fi
    convert -size 320x240 "xc:$colour" "$WORK/screen.png"
    DISPLAY=$CAMERA_DISPLAY display -window root "$WORK/screen.png" >/dev/null 2>&1
}
# start_camera_server :N: true once an X server of ours answers there; false
# when the display is someone else's (or ours could not start).
start_camera_server() {
    [ ! -e "/tmp/.X${1#:}-lock" ] || return 1
    Xvfb "$1" -screen 0 320x240x24 -noreset -nolisten tcp >"$WORK/camera_xvfb.log" 2>&1 &
    CAMERA_PID=$!
    local i
    for i in $(seq 1 600); do
        kill -0 "$CAMERA_PID" 2>/dev/null || return 1
        DISPLAY=$1 xdpyinfo >/dev/null 2>&1 && kill -0 "$CAMERA_PID" 2>/dev/null && return 0
        sleep 0.1
    done
    fail "the camera's X server does not answer on $1"
}
unplug_camera() {
    kill "$CAMERA_PID"
    wait "$CAMERA_PID" 2>/dev/null
    CAMERA_PID=
}
# The station's status line, in the last shot, in the error colour (dark red).
status_line_is_error() {
    near $(pixel $((MAIN_X + 700)) $((MAIN_Y + 713))) 139 0 0
}

display_line_written() {
    [ "$(wc -l <"$WORK/display")" -ge 1 ]
}

display_answers() {
    xdotool getdisplaygeometry >/dev/null 2>&1
}

# start_player [ARG...]: runs the player with a private HOME (and settings
# folder), its output
# unbuffered into $WORK/stdout and $WORK/stderr.
start_player() {
    start_program "$PLAYER" "$@"
}

# start_capture [ARG...]: the same for zivo-capture (its pid in PLAYER_PID too).
start_capture() {
    [ -x "$CAPTURE" ] || fail "no capture program at $CAPTURE"
    start_program "$CAPTURE" "$@"
}

start_program() {
    local program=$1; shift
    mkdir -p "$WORK/home"
    (cd "$WORK" && HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" exec stdbuf -o0 -e0 "$program" "$@" \
        >"$WORK/stdout" 2>"$WORK/stderr") &
    PLAYER_PID=$!
}

# kill_program: kill -9 of the running program, as a crash would end it.
kill_program() {
    kill -9 "$PLAYER_PID" 2>/dev/null
    wait "$PLAYER_PID" 2>/dev/null
    PLAYER_PID=
}

# quadrants_source [OPTIONS [SIZE [RATE]]]: a live source for zivo-capture
# --source: SIZE (640x480 when not given) at RATE (30) pictures a second, red,
# green, blue and yellow quadrants (top left, top right, bottom left, bottom
# right) and a white 40x40 box running along rows 220 to 259. OPTIONS go to
# every colour source (":d=1" ends the source after a second).
quadrants_source() {
    local size=${2:-640x480} rate=${3:-30}
    local o="s=$((${size%x*} / 2))x$((${size#*x} / 2)):r=$rate${1:-}"
    echo "lavfi:color=c=red:$o[a];color=c=lime:$o[b];color=c=blue:$o[c];color=c=yellow:$o[d];\
color=c=white:s=40x40:r=$rate${1:-}[m];[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack[q];\
[q][m]overlay=x='mod(t*300,600)':y=220"
}

# open_capture_window: waits for zivo-capture's window; its corner in
# MAIN_X MAIN_Y, its view's in VX VY, and the pointer over the view so that
# the keys go to the window.
open_capture_window() {
    wait_window ZIVO-CAPTURA
    MAIN_X=$WX; MAIN_Y=$WY
    VX=$((MAIN_X + VIEW_DX)); VY=$((MAIN_Y + VIEW_DY))
    point_at $((VX + 360)) $((VY + 200))
}

# wait_player_exit SECONDS: waits for the player to end; its status in $STATUS.
wait_player_exit() {
    wait_for "$1" player_gone || fail "the program did not end"
    wait "$PLAYER_PID"
    STATUS=$?
    PLAYER_PID=
}

player_gone() {
    ! kill -0 "$PLAYER_PID" 2>/dev/null
}

# The visible window whose title contains TEXT (ASCII), or nothing.
window_by_title() {
    xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1
}

# wait_window TITLE: sets WIN to the window id, WX WY WW WH to its geometry.
wait_window() {
    wait_for 60 has_window "$1" || fail "no window titled '$1'"
    WIN=$(window_by_title "$1")
    read_geometry "$WIN"
}

has_window() {
    [ -n "$(window_by_title "$1")" ]
}

read_geometry() {
    local g
    g=$(xdotool getwindowgeometry --shell "$1") || fail "no geometry for window $1"
    WX=$(echo "$g" | sed -n 's/^X=//p')
    WY=$(echo "$g" | sed -n 's/^Y=//p')
    WW=$(echo "$g" | sed -n 's/^WIDTH=//p')
    WH=$(echo "$g" | sed -n 's/^HEIGHT=//p')
}

# expect_geometry X Y W H: the main window (found again by title) is there.
main_window_at() {
    local w
    w=$(window_by_title ZIVO-PLAYER)
    [ -n "$w" ] || return 1
    read_geometry "$w"
    [ "$WX $WY $WW $WH" = "$1 $2 $3 $4" ]
}

# Keys go to the window under the pointer: there is no window manager.
point_at() {
    xdotool mousemove "$1" "$2"
}

screenshot() {
    import -display "$DISPLAY" -window root "$SHOT" 2>/dev/null
}

# The largest channel value (0..255) in a W x H area at X Y of the last shot.
area_max() {
    convert "$SHOT" -crop "$3x$4+$1+$2" +repage -depth 8 -format '%[fx:round(255*maxima)]' info:
}

# The smallest channel value (0..255) in a W x H area at X Y of the last shot.
area_min() {
    convert "$SHOT" -crop "$3x$4+$1+$2" +repage -depth 8 -format '%[fx:round(255*minima)]' info:
}

# The colour at X Y of the last shot as "R G B" (0..255).
pixel() {
    convert "$SHOT" -crop "1x1+$1+$2" +repage -depth 8 -format \
        '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}

# near R G B  EXPECTED_R EXPECTED_G EXPECTED_B: each channel within 40.
near() {
    local i
    local got=("$1" "$2" "$3") want=("$4" "$5" "$6")
    for i in 0 1 2; do
        local d=$((got[i] - want[i]))
        [ "${d#-}" -le 40 ] || return 1
    done
    return 0
}

# A fresh shot in which the area X Y W H is all black.
area_is_black() {
    screenshot && [ "$(area_max "$@")" -eq 0 ]
}

# A message box (alert or question): a visible FLTK window without a title.
dialog_window() {
    local id
    for id in $(xdotool search --onlyvisible --class FLTK 2>/dev/null); do
        [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] && { echo "$id"; return 0; }
    done
    return 1
}

has_dialog() {
    [ -n "$(dialog_window)" ]
}

no_dialog() {
    ! has_dialog
}

# Answers the message box with KEY (Return: button 1, Escape: button 0).
answer_dialog() {
    local id
    id=$(dialog_window) || fail "no message box to answer"
    read_geometry "$id"
    point_at $((WX + WW / 2)) $((WY + 10))
    xdotool key "$1"
    wait_for 60 no_dialog || fail "the message box stayed open"
}

# type_into_field TEXT: replaces the file-name field's text and presses Enter.
type_into_field() {
    local x=$((MAIN_X + 300)) y=$((MAIN_Y + 24))
    xdotool mousemove "$x" "$y" click 1
    xdotool key ctrl+a BackSpace
    xdotool type "$1"
    xdotool key Return
}

# A 720x480 JPEG: grey inside, one-pixel edges red (top), blue (bottom),
# green (left) and yellow (right).
make_border_jpeg() {
    convert -size 720x480 xc:'rgb(128,128,128)' +antialias \
        -fill 'rgb(255,0,0)' -draw 'rectangle 0,0 719,0' \
        -fill 'rgb(0,0,255)' -draw 'rectangle 0,479 719,479' \
        -fill 'rgb(0,255,0)' -draw 'rectangle 0,1 0,478' \
        -fill 'rgb(255,255,0)' -draw 'rectangle 719,1 719,478' \
        -quality 100 -sampling-factor 1x1 "$1" || fail "cannot make $1"
}

# open_main_window: waits for the window and keeps its place in MAIN_X MAIN_Y.
open_main_window() {
    wait_window ZIVO-PLAYER
    MAIN_X=$WX; MAIN_Y=$WY
}

# choose_file TITLE PATH: in the file chooser titled TITLE, picks PATH.
choose_file() {
    wait_for 60 has_window "$1" || fail "no chooser titled '$1'"
    local id
    id=$(window_by_title "$1")
    read_geometry "$id"
    point_at $((WX + WW / 2)) $((WY + WH / 2))
    # The name field rewrites itself on every key: empty it, type the whole
    # path, drop the completion, accept.
    xdotool key ctrl+a BackSpace slash BackSpace
    xdotool type "$2"
    xdotool key Delete Return
    wait_for 60 no_window "$1" || fail "the chooser '$1' stayed open"
}

no_window() {
    ! has_window "$1"
}

# mtime_of FILE: modification time with nanoseconds.
mtime_of() {
    stat -c %y "$1"
}

# captures_listed DIR N: DIR/take.txt lists N captures (its "#" lines, the
# rate among them, are not captures).
captures_listed() {
    [ -f "$1/take.txt" ] && [ "$(grep -vc '^#' "$1/take.txt")" -eq "$2" ]
}

# take_captures DIR: DIR/take.txt's capture lines, without its "#" lines.
take_captures() {
    grep -v '^#' "$1/take.txt"
}

# expect_take DIR LINE...: DIR/take.txt holds exactly these lines, and each
# capture it lists is a 640x480 JPEG.
expect_take() {
    local dir=$1; shift
    local want
    want=$(printf '%s\n' "$@")
    [ "$(cat "$dir/take.txt")" = "$want" ] || fail "take.txt: $(cat "$dir/take.txt")"
    local line
    for line in "$@"; do
        [ "${line#\#}" = "$line" ] || continue
        [ "$(identify -format '%m %w %h' "$dir/${line% *}")" = "JPEG 640 480" ] ||
            fail "${line% *} is not a 640x480 JPEG"
    done
}

# answers_within MS: the program's window (WIN_PING, else the capture or
# player window) answers a message through its own event loop within MS
# milliseconds; asked twice before it counts as slow, since a loaded
# machine can hold up the probe itself once. The round trips go to
# $WORK/pings.
answers_within() {
    answered_within "$1" || answered_within "$1"
}
answered_within() {
    local id=${WIN_PING:-}
    [ -n "$id" ] || id=$(window_by_title ZIVO-CAPTURA)
    [ -n "$id" ] || id=$(window_by_title ZIVO-PLAYER)
    [ -n "$id" ] || return 1
    local ms
    ms=$("$BUILD_DIR/x_ping" "$id" 2000) || { echo "no answer" >>"$WORK/pings"; return 1; }
    echo "$ms" >>"$WORK/pings"
    [ "$ms" -lt "$1" ]
}

# speaking_take: TAKE, 24 grey captures at 12/s, and $WORK/speech.wav, a
# spoken line made with espeak-ng after 0.25 s of silence (3 frames), then
# a second of silence.
speaking_take() {
    local i n
    command -v espeak-ng >/dev/null && command -v sox >/dev/null || fail "espeak-ng and sox are needed"
    TAKE="$WORK/take"
    mkdir -p "$TAKE"
    convert -size 320x240 xc:'rgb(40,40,40)' -quality 90 "$TAKE/take_00001.jpg" || fail "cannot make a capture"
    echo "#rate 12" >"$TAKE/take.txt"
    for i in $(seq 1 24); do
        n=$(printf '%05d' "$i")
        [ "$i" -gt 1 ] && cp "$TAKE/take_00001.jpg" "$TAKE/take_$n.jpg"
        echo "take_$n.jpg 1" >>"$TAKE/take.txt"
    done
    # 0.25 s of silence (3 frames at 12/s), the line, then silence.
    espeak-ng -w "$WORK/line.wav" "olá, tudo bem com você" || fail "espeak-ng"
    sox "$WORK/line.wav" "$WORK/speech.wav" gain -n -1 pad 0.25 1 || fail "sox"
}

# long_4k_take: TAKE, 40 captures of one busy 3840x2160 picture, 3 real
# frames each: 120 pictures at 4K, an export of many seconds.
long_4k_take() {
    command -v ffmpeg >/dev/null || fail "missing test tool: ffmpeg"
    TAKE="$WORK/take"
    mkdir -p "$TAKE"
    ffmpeg -v error -f lavfi -i testsrc2=size=3840x2160 -frames:v 1 -q:v 3 "$TAKE/take_00001.jpg" ||
        fail "cannot make the 4K capture"
    local i
    for i in $(seq 1 40); do echo "take_00001.jpg 3"; done >"$TAKE/take.txt"
}
