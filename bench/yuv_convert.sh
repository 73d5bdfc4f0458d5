#!/bin/bash
# uyvy2rgb of 640x480 pictures against the plain per-pixel loop doing the same
# arithmetic: first timed inside one process (one thread, so pictures per
# second on one core), then 2000 pictures each way as whole commands under
# hyperfine; on a busy machine the CPU-time figures are the steadier ones.
# Usage: bench/yuv_convert.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/yuv_convert"

hyperfine -N --warmup 2 --runs 10 --export-json "$work/times.json" \
  "$build/yuv_convert engine 2000" \
  "$build/yuv_convert plain 2000"

python3 - "$work/times.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, plain = r[0], r[1]
print(f"2000 pictures: uyvy2rgb {ours['mean']*1e3:.1f} ms ({2000/ours['mean']:.0f}/s), "
      f"plain loop {plain['mean']*1e3:.1f} ms ({2000/plain['mean']:.0f}/s), "
      f"ratio {ours['mean']/plain['mean']:.3f}")
cpu = lambda x: x["user"] + x["system"]
print(f"CPU time:      uyvy2rgb {2000/cpu(ours):.0f}/s, plain loop {2000/cpu(plain):.0f}/s, "
      f"ratio {cpu(ours)/cpu(plain):.3f}")
PY
