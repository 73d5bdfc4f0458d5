#!/bin/bash
# Export of a take with its sound against ffmpeg muxing the same pictures and
# sound, same machine, same run: a take at 24/s of captures held 2 frames
# each, with a stereo sound of its length, written as .mp4 (the container's
# video codec at 40 Mbit/s, GOP 122, AAC at 192 kbit/s on both sides).
# Reports the time ratio (goal <= 1.0) and both peak memories, for a 1- and
# a 2-minute take: ours should not grow with the take's length.
# Usage: bench/sound_export.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_take() {  # DIR SECONDS
    mkdir -p "$1"
    local captures=$(($2 * 12))
    ffmpeg -v error -f lavfi -i "testsrc2=size=640x360:rate=12" -frames:v "$captures" \
        -q:v 3 -start_number 1 "$1/take_%05d.jpg"
    ffmpeg -v error -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=$2" -ac 2 "$1/sound_001.wav"
    { echo "#rate 24"; echo "#sound sound_001.wav 0 on"
      for i in $(seq 1 "$captures"); do printf 'take_%05d.jpg 2\n' "$i"; done; } >"$1/take.txt"
}

run() {  # LABEL COMMAND...: wall seconds and peak RSS (KB)
    local label=$1; shift
    /usr/bin/time -f "%e %M" -o "$work/t" "$@" >/dev/null 2>&1
    read -r secs rss <"$work/t"
    echo "$label $secs $rss"
}

for seconds in 60 120; do
    take="$work/take$seconds"
    make_take "$take" "$seconds"
    "$build/zivo-convert" "$take" "$work/probe.mp4" >/dev/null 2>&1
    vcodec=$(ffprobe -v error -select_streams v -show_entries stream=codec_name -of csv=p=0 "$work/probe.mp4")
    best_ours=999999; best_peer=999999; rss_ours=0; rss_peer=0
    for round in 1 2 3; do
        read -r _ s m < <(run ours "$build/zivo-convert" "$take" "$work/ours.mp4")
        best_ours=$(python3 -c "print(min($best_ours, $s))"); rss_ours=$m
        read -r _ s m < <(run peer ffmpeg -v error -y -framerate 12 -i "$take/take_%05d.jpg" \
            -i "$take/sound_001.wav" -r 24 -c:v "$vcodec" -b:v 40M -g 122 -pix_fmt yuv420p \
            -c:a aac -b:a 192k -shortest "$work/peer.mp4")
        best_peer=$(python3 -c "print(min($best_peer, $s))"); rss_peer=$m
    done
    python3 -c "print(f'take of {$seconds} s at 24/s with sound ($vcodec + aac): ours {$best_ours:.2f} s, ffmpeg {$best_peer:.2f} s, ratio {$best_ours/$best_peer:.2f} (goal <= 1.0); peak memory ours {$rss_ours/1024:.0f} MB, ffmpeg {$rss_peer/1024:.0f} MB')"
done
