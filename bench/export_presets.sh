#!/bin/bash
# Each export preset against the ffmpeg command that writes the same file
# from the same pictures, same machine, same run: a take of JPEG captures at
# 30/s (one real frame each) through `zivo-convert --preset NAME` and through
# ffmpeg reading the captures with the preset's encoder and settings. Prints
# wall time, the ratio ours/ffmpeg (goal <= 1.0) and both peak memories
# (/usr/bin/time's maximum resident size).
#
# Then a 4K take (3840x2160) to ProRes (edit) and to PNG, whose peak memory
# should not grow with the take: COUNT_4K captures, 30 by default,
# COUNT_4K=300 for the full run (minutes on two cores).
# PRESETS chooses the presets of the first take (PRESETS= skips it, to run the
# 4K take alone; COUNT_4K=0 skips the 4K take).
# Each command runs RUNS times (3 by default): the median time and the
# highest peak memory are printed, since one run can move by a tenth with
# what else the machine does.
# Usage: bench/export_presets.sh [build-dir]   (COUNT=60 COUNT_4K=30 SIZE=1280x720 RUNS=3)
set -euo pipefail
set -f  # the peers' filter graphs hold brackets, not file patterns
build="$(cd "${1:-build}" && pwd)"
count=${COUNT:-60}
count_4k=${COUNT_4K:-30}
size=${SIZE:-1280x720}
runs=${RUNS:-3}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_take() {  # DIR SIZE COUNT
    mkdir -p "$1"
    ffmpeg -v error -f lavfi -i "testsrc2=size=$2:rate=30" -frames:v "$3" -q:v 3 \
        -start_number 1 "$1/take_%05d.jpg"
    { echo "#rate 30"; for i in $(seq 1 "$3"); do printf 'take_%05d.jpg 1\n' "$i"; done; } \
        >"$1/take.txt"
}

measure() {  # COMMAND...: prints "median_seconds highest_peak_kb"
    : >"$work/runs"
    for _ in $(seq 1 "$runs"); do
        # What the last command (or the take's making) wrote is on disk
        # first, so that neither side pays for the other's writeback.
        sync
        /usr/bin/time -f "%e %M" -o "$work/t" "$@" >/dev/null 2>&1 || { echo "FAILED: $*" >&2; return 1; }
        cat "$work/t" >>"$work/runs"
    done
    python3 -c 'import statistics, sys
rows = [line.split() for line in open(sys.argv[1]) if line.strip()]
print(statistics.median(float(r[0]) for r in rows), max(int(r[1]) for r in rows))' "$work/runs"
}

# The ffmpeg arguments that write what the preset writes (the same encoder,
# options, pixel format and container, and the same colours): a YUV preset
# at HD sizes and larger is BT.709, tagged, as ours writes it, where ffmpeg
# by itself would keep the JPEGs' BT.601 (its colorspace filter converts;
# the scale filter leaves a YUV picture's matrix as it is).
peer_args() {  # PRESET WIDTH HEIGHT
    local bt709="" same_rgb=""
    [ "${peer_conversion:-same}" = own ] || same_rgb="-sws_flags bicubic+accurate_rnd+full_chroma_int"
    if [ "$2" -ge 1280 ] || [ "$3" -gt 576 ]; then
        bt709="-vf colorspace=all=bt709:iall=bt470bg:fast=1:range=tv -colorspace bt709 -color_primaries bt709 -color_trc bt709"
    fi
    case $1 in
    share) echo "$bt709 -c:v libx264 -crf 18 -preset medium -profile:v high -pix_fmt yuv420p -movflags +faststart" ;;
    edit) echo "$bt709 -c:v prores_ks -profile:v 3 -pix_fmt yuv422p10le" ;;
    # The RGB presets' pictures as a JPEG decoder shows them, colour
    # interpolated between samples (libjpeg's decoding, ours): ffmpeg's
    # default conversion repeats each colour sample over 2x2 pixels (up to
    # 159 levels off at colour edges, 1.2 on average, against 0.4), another
    # picture, blockier, that packs smaller losslessly. Both are timed:
    # peer_conversion=own leaves ffmpeg its own.
    master) echo "$same_rgb -c:v ffv1 -level 3 -g 1 -pix_fmt bgr0" ;;
    png) echo "$same_rgb -c:v png -pix_fmt rgb24" ;;
    tiff) echo "$same_rgb -c:v tiff -pix_fmt rgb24" ;;
    # A palette of its own for each picture, undithered, as the preset
    # makes (ffmpeg's plain gif encoder would map every picture to one fixed
    # palette: another, coarser file).
    gif) echo "-filter_complex split[a][b];[a]palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=none -c:v gif -loop 0" ;;
    # WebP's YUV is BT.601 at every size, in ours too.
    webp) echo "-c:v libwebp_anim -quality 90 -loop 0 -pix_fmt yuv420p" ;;
    esac
}

is_rgb() {
    case $1 in master | png | tiff) return 0 ;; *) return 1 ;; esac
}

extension() {
    case $1 in share) echo mp4 ;; edit) echo mov ;; master) echo mkv ;; *) echo "$1" ;; esac
}

compare() {  # TAKE SIZE PRESET LABEL
    local take=$1 width=${2%x*} height=${2#*x} preset=$3 label=$4 ext
    ext=$(extension "$preset")
    rm -rf "$work/ours" "$work/peer"; mkdir -p "$work/ours" "$work/peer"
    local out_ours="$work/ours/film.$ext" out_peer="$work/peer/film.$ext"
    local in_peer=(-framerate 30 -start_number 1 -i "$take/take_%05d.jpg") out_opts=()
    if [ "$preset" = png ] || [ "$preset" = tiff ]; then
        out_peer="$work/peer/film_%05d.$ext"
        out_opts=(-start_number 1)
    fi
    read -r s_ours m_ours < <(measure "$build/zivo-convert" --preset "$preset" "$take" "$out_ours")
    # shellcheck disable=SC2046
    read -r s_peer m_peer < <(measure ffmpeg -v error -y "${in_peer[@]}" $(peer_args "$preset" "$width" "$height") \
        "${out_opts[@]}" "$out_peer")
    printf '%-26s ours %7.2f s %8d KB   ffmpeg %7.2f s %8d KB   ratio %.2f\n' "$label" \
        "$s_ours" "$m_ours" "$s_peer" "$m_peer" "$(python3 -c "print($s_ours / max($s_peer, 0.01))")"
}

presets=${PRESETS-share edit master png tiff gif webp}
if [ -n "$presets" ]; then
    make_take "$work/take" "$size" "$count"
    echo "take of $count captures at $size"
    for preset in $presets; do
        compare "$work/take" "$size" "$preset" "$preset"
        if is_rgb "$preset"; then
            peer_conversion=own compare "$work/take" "$size" "$preset" "$preset, ffmpeg's colour"
        fi
    done
fi

if [ "$count_4k" -gt 0 ]; then
    make_take "$work/take4k" 3840x2160 "$count_4k"
    echo "4K take of $count_4k captures"
    compare "$work/take4k" 3840x2160 edit "4K edit (ProRes)"
    compare "$work/take4k" 3840x2160 png "4K png"
    peer_conversion=own compare "$work/take4k" 3840x2160 png "4K png, ffmpeg's colour"
fi
