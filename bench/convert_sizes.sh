#!/bin/bash
# zivo-convert against ffmpeg doing the same job, same machine, same run:
# a directory of N JPEG pictures (made by ffmpeg from testsrc2) to an MPEG-4
# AVI at 40 Mbit/s with GOP 122 and a key frame at every picture (each is a
# capture of its own), at 720x480 and at 1920x1080. Wall time and peak
# memory (`/usr/bin/time -f %M`) of each, and ours / ffmpeg as ratios.
# Usage: bench/convert_sizes.sh [build-dir] [pictures] [sizes...]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
count="${2:-300}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(720x480 1920x1080)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
  mkdir -p "$work/$size"
  ffmpeg -nostdin -v error -f lavfi -i "testsrc2=size=$size:rate=30" -frames:v "$count" \
    -q:v 2 "$work/$size/shot_%05d.jpg"
  /usr/bin/time -f "%e %M" -o "$work/ours-$size" "$build/zivo-convert" --size "$size" \
    "$work/$size" "$work/ours-$size.avi" >/dev/null 2>&1
  /usr/bin/time -f "%e %M" -o "$work/peer-$size" ffmpeg -nostdin -v error -y \
    -framerate 30 -i "$work/$size/shot_%05d.jpg" -s "$size" -pix_fmt yuv420p -c:v mpeg4 \
    -b:v 40M -g 122 -force_key_frames 'expr:1' -f avi "$work/peer-$size.avi"
  python3 - "$size" "$count" "$work/ours-$size" "$work/peer-$size" <<'PY'
import sys
size, count = sys.argv[1], sys.argv[2]
ours = open(sys.argv[3]).read().split()[-2:]
peer = open(sys.argv[4]).read().split()[-2:]
t, m = float(ours[0]), int(ours[1]) / 1024
pt, pm = float(peer[0]), int(peer[1]) / 1024
print(f"{size}, {count} JPEG pictures to AVI: zivo-convert {t:.1f} s, {m:.0f} MB; "
      f"ffmpeg {pt:.1f} s, {pm:.0f} MB; time ratio {t / pt:.2f}, memory ratio {m / pm:.2f}")
PY
done
