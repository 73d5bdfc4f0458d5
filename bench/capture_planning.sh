#!/bin/bash
# zivo-capture's live view at 1920x1080 under Xvfb with a full plan over it
# (3 layers of 200 drawn items, 3 motion paths, 2 pinned captures, a
# reference video shown over the picture) against the plain live view, in
# the same run: pictures per second and their ratio (goal >= 0.95), and the
# processor time per picture.
# Usage: bench/capture_planning.sh [build-dir] [seconds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-20}"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/take"
for i in 1 2; do
  convert -size 1920x1080 "xc:gray$((i * 30))" -quality 95 "$work/take/take_0000$i.jpg"
  echo "take_0000$i.jpg 1" >>"$work/take/take.txt"
done
ffmpeg -loglevel error -f lavfi -i "testsrc2=size=1920x1080:rate=24:d=2" -c:v libx264 \
  -pix_fmt yuv420p "$work/reference.mp4"
bash "$src/tests/support/with_xvfb.sh" "$build/capture_planning" \
  "lavfi:testsrc2=size=1920x1080:rate=30" "$seconds" "$work/take" "$work/reference.mp4"
