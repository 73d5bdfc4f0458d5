#!/bin/bash
# zivo-capture's window under Xvfb on a 30/s lavfi source at 640x480 and
# 1280x720: camera pictures drawn per second (goal: the source's 30), and
# the time from Space to the capture's file on disk as a ratio to
# `cjpeg -quality 95` of the same picture (hyperfine, same run). Space waits
# for the camera's next picture by design (up to 1/30 s plus the 10 ms
# poll), so the time of writing the file alone is compared too.
# Usage: bench/capture_live.sh [build-dir] [seconds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for size in 640x480 1280x720; do
  bash "$src/tests/support/with_xvfb.sh" "$build/capture_live" \
    "lavfi:testsrc2=size=$size:rate=30" "$seconds" "$work/take-$size" 2>/dev/null |
    tee "$work/out-$size"
  picture=$(sed -n 's/^picture: //p' "$work/out-$size")
  djpeg -outfile "$work/$size.ppm" "$picture"
  hyperfine -N --warmup 3 --runs 30 --export-json "$work/cjpeg-$size.json" \
    "cjpeg -quality 95 -outfile $work/peer.jpg $work/$size.ppm" >/dev/null
  python3 - "$work/cjpeg-$size.json" "$work/out-$size" <<'PY'
import json, re, sys
peer = json.load(open(sys.argv[1]))["results"][0]["mean"] * 1e3
m = re.search(r"median ([\d.]+) ms; writing the picture alone: median ([\d.]+) ms",
              open(sys.argv[2]).read())
space, write = float(m.group(1)), float(m.group(2))
print(f"  cjpeg -quality 95: {peer:.1f} ms; Space to file / cjpeg = {space / peer:.2f}; "
      f"writing alone / cjpeg = {write / peer:.2f}")
PY
done
