#!/bin/bash
# Builds the libFuzzer targets with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each in turn for
# SECONDS (default 60), starting from the seed corpora of fuzz/corpus, some
# seeds made here with peer tools, and the inputs of the faults found so far
# (fuzz/regressions). Says what each run found; inputs that fault are kept
# under build-fuzz/findings/TARGET. Exit status 1 when anything was found.
#
#   bash fuzz/run.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(jpeg video_import settings plugins take take_changes)

ZIVO_FUZZ_TOOLS=1 bash scripts/install-deps.sh
bash scripts/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZIVO_FUZZ=ON \
    -DZIVO_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

out=build-fuzz
# Seeds beyond the repository's few: made at run time, never committed.
make_seeds() {
    local dir=$1 target=$2
    case $target in
    jpeg)
        convert -size 64x48 plasma:fractal -quality 70 "$dir/made_plasma.jpg" 2>/dev/null || true
        convert -size 40x30 gradient: -interlace JPEG -sampling-factor 2x1 \
            "$dir/made_progressive.jpg" 2>/dev/null || true
        ;;
    video_import)
        local graph="testsrc=size=32x24:rate=30:d=0.3"
        ffmpeg -v error -y -f lavfi -i "$graph" -c:v mpeg4 -g 4 "$dir/made.avi" 2>/dev/null || true
        ffmpeg -v error -y -f lavfi -i "$graph" -c:v libx264 -bf 2 "$dir/made.mp4" 2>/dev/null || true
        ffmpeg -v error -y -f lavfi -i "$graph" -c:v mpeg2video -bf 2 "$dir/made.ts" 2>/dev/null || true
        ;;
    esac
}

found=0
for target in "${targets[@]}"; do
    work=$out/corpus/$target
    findings=$out/findings/$target
    log=$out/fuzz-$target.log
    mkdir -p "$work" "$findings"
    make_seeds "$work" "$target"
    options=(-max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -print_final_stats=1
             -artifact_prefix="$findings/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    echo "== $target: ${seconds}s"
    status=0
    "$out/fuzz_$target" "${options[@]}" "$work" "fuzz/corpus/$target" "fuzz/regressions/$target" \
        >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    cover=$(grep -o 'cov: [0-9]*' "$log" | tail -n1 || true)
    if [ "$status" -eq 0 ]; then
        echo "   ${runs:-?} inputs, ${cover:-no coverage figure}, no fault"
    else
        found=1
        echo "   FAULT (status $status) after ${runs:-?} inputs; see $log"
        grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error)' "$log" | head -n 5 | sed 's/^/   /'
        ls "$findings" | sed "s|^|   kept: $findings/|"
    fi
done
exit $found
