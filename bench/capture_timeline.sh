#!/bin/bash
# zivo-capture on a take of 5,000 captures against one of 10, same run:
# Space to file, drawing the strip, memory for the thumbnails of the whole
# take (goals: Space to file within 1.1x of the short take; thumbnails
# under 100 MB). Pictures are 320x240 so that the animation of 5,000 fits
# in memory. Usage: bench/capture_timeline.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_take() {  # make_take DIR COUNT
    mkdir -p "$1"
    convert -size 320x240 plasma:fractal -quality 95 "$work/one.jpg"
    for i in $(seq 1 "$2"); do
        name=$(printf 'take_%05d.jpg' "$i")
        cp "$work/one.jpg" "$1/$name"
        echo "$name 1"
    done >"$1/take.txt"
}
source="lavfi:testsrc2=size=320x240:rate=30"
for n in 10 5000; do
    make_take "$work/take-$n" "$n"
    bash "$src/tests/support/with_xvfb.sh" "$build/capture_timeline" "$source" "$work/take-$n" \
        2>/dev/null | tee "$work/out-$n"
done
python3 - "$work/out-10" "$work/out-5000" <<'PY'
import re, sys
def read(p):
    t = open(p).read()
    return [float(x) for x in re.search(
        r"median ([\d.]+) ms; strip drawn median ([\d.]+) ms; thumbnails ([\d.]+) MB", t).groups()]
small, large = read(sys.argv[1]), read(sys.argv[2])
print(f"5000 / 10 captures: Space to file {large[0] / small[0]:.2f}x, "
      f"strip drawing {large[1] / small[1]:.2f}x; thumbnails of 5000: {large[2]:.1f} MB")
PY
