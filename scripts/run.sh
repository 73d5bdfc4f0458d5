#!/bin/bash
# Installs what is missing, builds and installs the player, and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/build.sh build -DCMAKE_BUILD_TYPE=Release
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO cmake --install build >/dev/null

if [ -z "${DISPLAY:-}" ]; then
  echo "No display found (DISPLAY is not set): starting the player on a virtual X server (xvfb-run)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" ./build/zivo-player "$@"
fi
exec ./build/zivo-player "$@"
