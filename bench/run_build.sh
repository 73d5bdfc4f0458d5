#!/bin/bash
# What scripts/run.sh builds against what scripts/test.sh builds: a fresh
# Release build (no compiler cache) of the programs alone (zivo_programs:
# the three programs; their manual pages come with the configuring), then,
# in the same directory, the rest of everything (tests, fuzz drivers,
# benchmarks). Prints both times and their ratio.
# Usage: bench/run_build.sh [jobs]
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
jobs=${1:-$(nproc)}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export CCACHE_DISABLE=1
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
start=$(date +%s.%N)
cmake --build "$work/build" -j"$jobs" --target zivo_programs >/dev/null
mid=$(date +%s.%N)
cmake --build "$work/build" -j"$jobs" >/dev/null
end=$(date +%s.%N)
python3 - "$start" "$mid" "$end" <<'PY'
import sys
start, mid, end = map(float, sys.argv[1:])
programs, everything = mid - start, end - start
print(f"run.sh's build (programs): {programs:.0f} s; everything (test.sh): {everything:.0f} s; "
      f"ratio {programs / everything:.2f}")
PY
