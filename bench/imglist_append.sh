#!/bin/bash
# Frame list appends: 10,000 against 20,000 (the ratio should stay near 2).
# Usage: bench/imglist_append.sh [build-dir]
set -euo pipefail
build="${1:-build}"
"$build/imglist_append"
if command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 2 "$build/imglist_append 10000" "$build/imglist_append 20000"
fi
