#!/bin/bash
# Makes the Debian package: package.sh [BUILD_DIR] (default build-deb).
# The programs are built for /usr, where the package puts them; the path of
# the .deb made is the last line of the output.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build-deb}"

cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DZIVO_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
cmake --build "$dir" --target zivo_programs -j"$(nproc)"
(cd "$dir" && rm -f zivo_*.deb && cpack -G DEB >/dev/null)
ls "$(cd "$dir" && pwd)"/zivo_*.deb
