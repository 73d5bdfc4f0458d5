#!/bin/bash
# zivo-capture's live view under Xvfb (Mesa software GL) on a 30/s lavfi
# source at 1280x720, 1920x1080 and 3840x2160: live pictures drawn per
# second and processor time per picture (the program and the X server,
# user + system), each against ffmpeg converting the same source to RGB
# (`-pix_fmt rgb24 -f null -`) in the same run: its rate and its processor
# time per picture, the floor of any live view.
# Usage: bench/live_sizes.sh [build-dir] [seconds] [sizes...]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
shift $(($# < 2 ? $# : 2))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1280x720 1920x1080 3840x2160)
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in "${sizes[@]}"; do
  source="testsrc2=size=$size:rate=30"
  bash "$src/tests/support/with_xvfb.sh" "$build/capture_live" "lavfi:$source" "$seconds" \
    "$work/take-$size" quick 2>/dev/null >"$work/out-$size"
  cat "$work/out-$size"
  frames=150
  /usr/bin/time -f "%e %U %S" -o "$work/ffmpeg-$size" ffmpeg -nostdin -v error -f lavfi \
    -i "$source" -frames:v $frames -pix_fmt rgb24 -f null - 
  python3 - "$work/out-$size" "$work/ffmpeg-$size" $frames <<'PY'
import re, sys
ours = open(sys.argv[1]).read()
rate = float(re.search(r"drawn per second: ([\d.]+)", ours).group(1))
cpu = float(re.search(r"per picture: ([\d.]+) ms", ours).group(1))
wall, user, system = map(float, open(sys.argv[2]).read().split()[-3:])
frames = int(sys.argv[3])
peer_rate = frames / wall
peer_cpu = (user + system) * 1e3 / frames
print(f"  ffmpeg rgb24 of the same source: {peer_rate:.1f} pictures/s, {peer_cpu:.1f} ms "
      f"per picture; ours / ffmpeg: rate {rate / min(peer_rate, 30.0):.2f} of min(ffmpeg, 30), "
      f"processor time {cpu / peer_cpu:.2f}")
PY
done
