#!/bin/bash
# Directory import of 100 photos of 2560x1920 (decoded at 1/4) against
# djpeg -scale 1/4 of the same files. Prints the ratio of the mean times.
# Usage: bench/jpeg_import.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Photo-like pictures: detailed, moving content with grain, 4:2:0 like a camera.
mkdir "$work/photos"
ffmpeg -v error -f lavfi -i "testsrc2=size=2560x1920:rate=25,noise=alls=12:allf=t" \
  -frames:v 100 -pix_fmt yuvj420p -q:v 3 "$work/photos/photo%03d.jpg"
echo "pictures: $(ls "$work/photos" | wc -l), $(du -sh "$work/photos" | cut -f1)"

"$build/jpeg_import" "$work/photos"

hyperfine -N --warmup 2 --runs 10 --export-json "$work/times.json" \
  "$build/jpeg_import $work/photos" \
  "bash -c 'for f in $work/photos/*.jpg; do djpeg -scale 1/4 -outfile /dev/null \"\$f\"; done'"

python3 - "$work/times.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0], r[1]
cpu = lambda x: x["user"] + x["system"]
print(f"mean: import {ours['mean']*1e3:.1f} ms, djpeg {peer['mean']*1e3:.1f} ms, "
      f"ratio {ours['mean']/peer['mean']:.3f} (limit 1.2)")
print(f"min:  import {ours['min']*1e3:.1f} ms, djpeg {peer['min']*1e3:.1f} ms, "
      f"ratio {ours['min']/peer['min']:.3f}")
print(f"cpu (user+sys): import {cpu(ours)*1e3:.1f} ms, djpeg {cpu(peer)*1e3:.1f} ms, "
      f"ratio {cpu(ours)/cpu(peer):.3f}")
PY
