#!/bin/bash
# Installs what is missing, builds and installs the programs (only they and
# their manual pages: no tests, fuzz drivers or benchmarks), and starts the
# player.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target zivo_programs
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO cmake --install build >/dev/null

if [ -n "${DISPLAY:-}" ]; then
  exec ./build/zivo-player "$@"
fi

# No display: a virtual X server of our own, whose number is said so that
# the window can be seen and driven from outside.
work=$(mktemp -d /tmp/zivo-run.XXXXXX)
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp \
  3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
stop_xvfb() {
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_xvfb EXIT
for _ in $(seq 1 300); do
  [ -s "$work/display" ] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[ -s "$work/display" ] || { echo "The virtual X server did not start." >&2; exit 1; }
display=":$(head -n1 "$work/display")"
cat <<TEXT
No display found (DISPLAY is not set): the player runs on a virtual X server
(Xvfb), display $display, 1280x1024. To reach it from this machine:
  see it:      import -display $display -window root shot.png
  watch it:    x11vnc -display $display -localhost   (Debian package x11vnc;
               then a VNC viewer on localhost:5900)
  drive it:    DISPLAY=$display xdotool search --name ZIVO-PLAYER
  more:        DISPLAY=$display zivo-capture
It ends with the player.
TEXT
DISPLAY=$display ./build/zivo-player "$@"
