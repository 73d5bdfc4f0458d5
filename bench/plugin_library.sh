#!/bin/bash
# Script image library on a 720x480 frame: negative, add_images and xmirror
# called from a Lua camera filter against plain C++ loops over the same
# raster (target: at most 1.5 times the plain loop).
# Usage: bench/plugin_library.sh [build-dir]
set -euo pipefail
build="${1:-build}"
"$build/plugin_library"
if command -v hyperfine >/dev/null; then
  for op in negative add_images xmirror; do
    hyperfine -N --warmup 2 --runs 10 \
      "$build/plugin_library lua $op 2000" "$build/plugin_library plain $op 2000"
  done
fi
