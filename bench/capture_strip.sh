#!/bin/bash
# zivo-capture's strip on a take of 5,000 captures: resident memory with
# the strip in use (every thumbnail made) and with it hidden, and the time
# of a scroll step against a take of 10, and against the same take with a
# 4-minute sound (its waveform drawn), same run. Pictures are 320x240 so
# that the animation of 5,000 fits in memory.
# Usage: bench/capture_strip.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_take() {  # make_take DIR COUNT
    mkdir -p "$1"
    for i in $(seq 1 "$2"); do
        name=$(printf 'take_%05d.jpg' "$i")
        # A few different pictures, so that thumbnails are not all alike.
        [ -f "$work/p$((i % 7)).jpg" ] ||
            convert -size 320x240 plasma:fractal -quality 95 "$work/p$((i % 7)).jpg"
        cp "$work/p$((i % 7)).jpg" "$1/$name"
        echo "$name 1"
    done >"$1/take.txt"
}
source="lavfi:testsrc2=size=320x240:rate=30"
make_take "$work/take-10" 10
make_take "$work/take-5000" 5000
# The same 5,000 with a 4-minute sound, its waveform under the cells.
cp -r "$work/take-5000" "$work/take-5000-sound"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=220:duration=240,volume=0.5" -ac 1 -ar 48000 \
    "$work/take-5000-sound/sound_001.wav"
sed -i '1i #sound sound_001.wav 0 on' "$work/take-5000-sound/take.txt"
run() {  # run TAKE MODE
    bash "$src/tests/support/with_xvfb.sh" "$build/capture_strip" "$source" "$1" "$2" \
        2>/dev/null | grep '^captures' | tee -a "$work/out"
}
# The scroll step moves by a third between runs of one take (a run's
# place in the sequence counts), so the 5,000 and the 10 alternate, three
# times each, and their medians are compared.
run "$work/take-5000" nostrip
for round in 1 2 3; do
    run "$work/take-5000" strip
    run "$work/take-10" strip
done
run "$work/take-5000-sound" strip
python3 - "$work/out" <<'PY'
import re, statistics, sys
rows = [re.search(r"captures (\d+), strip (\w+): resident ([\d.]+) MB; thumbnails ([\d.]+) MB; "
                  r"scroll step median ([\d.]+) ms; cells drawn (\d+)", l).groups() for l in open(sys.argv[1])]
off, sound = rows[0], rows[-1]
big, small = rows[1:-1:2], rows[2:-1:2]
on = big[0]
step = statistics.median(float(r[4]) for r in big)
step_small = statistics.median(float(r[4]) for r in small)
print(f"5000 captures: the strip adds {float(on[2]) - float(off[2]):.1f} MB resident "
      f"({on[3]} MB of thumbnails); scroll step (median of 3 runs) {step:.3f} ms against "
      f"{step_small:.3f} ms for 10 captures: {step / max(step_small, 1e-6):.2f}x; per cell drawn "
      f"({on[5]} / {small[0][5]} cells): "
      f"{step / int(on[5]) / max(step_small / int(small[0][5]), 1e-9):.2f}x")
print(f"5000 captures with a 4-minute sound: scroll step {float(sound[4]):.3f} ms against "
      f"{step:.3f} ms without, {float(sound[4]) / max(step, 1e-6):.2f}x")
PY
