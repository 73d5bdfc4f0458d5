#!/bin/bash
# The strip's waveform of a 10-minute sound (MP3 and WAV, as imported):
# time to the first draw of the strip's start (goal under 200 ms), of its
# end (a take scrolled to the live cell), and of all of it, against ffmpeg
# decoding the same file to nothing in the same run (the floor of reading
# it), best of three each.
# Usage: bench/sound_waveform.sh [build-dir]   (built with -DZIVO_BENCH=ON)
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
[ -x "$build/sound_waveform" ] || { echo "no $build/sound_waveform: configure with -DZIVO_BENCH=ON" >&2; exit 1; }

# Ten minutes of a voice-like tone that comes and goes.
ffmpeg -v error -f lavfi -i "sine=frequency=220:sample_rate=44100:duration=600" \
    -af "volume='0.2+0.8*gt(sin(2*PI*t/3),0)':eval=frame" -ac 2 "$work/long.wav"
ffmpeg -v error -i "$work/long.wav" -b:a 128k "$work/long.mp3"

for file in long.mp3 long.wav; do
    best_first=999999; best_all=999999; best_peer=999999
    for round in 1 2 3; do
        read -r _ frames _ first _ _ _ all < <("$build/sound_waveform" "$work/$file" 24 2>/dev/null)
        best_first=$(python3 -c "print(min($best_first, $first))")
        best_all=$(python3 -c "print(min($best_all, $all))")
        start=$(date +%s.%N)
        ffmpeg -v error -i "$work/$file" -f null - </dev/null
        peer=$(python3 -c "print(($(date +%s.%N) - $start) * 1000)")
        best_peer=$(python3 -c "print(min($best_peer, $peer))")
    done
    python3 -c "print(f'$file (10 min, $frames frames at 24/s): first cells {$best_first:.1f} ms (goal < 200), last cells / all {$best_all:.0f} ms; ffmpeg decoding to null {$best_peer:.0f} ms; ratio all / ffmpeg {$best_all/$best_peer:.2f}')"
done
