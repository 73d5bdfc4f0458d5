#!/bin/bash
# Video import and export against the ffmpeg command line, same machine,
# same run. Both sides use FFmpeg's default threading (all cores).
#  1. import of a 600-picture 720x480 MPEG-4 AVI (our own export of 200
#     captures of 3) against decoding + fast bilinear RGB24 conversion of
#     every picture by ffmpeg; limit 1.15. The import in load mode 1, which
#     converts every picture as ffmpeg does, is shown too.
#  2. AVI export of 100 captures of 3 against ffmpeg encoding the same 300
#     raw RGB frames with mpeg4 at 40 Mbit/s, GOP 122, key frame every 3rd
#     frame as our export forces; limit 1.15.
# Usage: bench/video_bench.sh [build-dir]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 200 detailed, moving pictures.
ffmpeg -v error -f lavfi -i "testsrc2=size=720x480:rate=30,noise=alls=8:allf=t" \
  -frames:v 200 -pix_fmt rgb24 -f rawvideo "$work/pictures.rgb"
"$build/video_export" "$work/in.avi" "$work/pictures.rgb" 200
# The first 100 pictures, each three times, for ffmpeg's export.
python3 - "$work/pictures.rgb" "$work/frames300.rgb" <<'PY'
import sys
size = 720 * 480 * 3
with open(sys.argv[1], "rb") as src, open(sys.argv[2], "wb") as dst:
    for _ in range(100):
        pic = src.read(size)
        dst.write(pic * 3)
PY
head -c $((720 * 480 * 3 * 100)) "$work/pictures.rgb" > "$work/pictures100.rgb"
echo "import fixture: $(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames,codec_name,width,height -of csv=p=0 "$work/in.avi")"
"$build/video_import" "$work/in.avi" 2>/dev/null

ratio() {
python3 - "$1" "$2" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
ours, peer = r[0], r[-1]
cpu = lambda x: x["user"] + x["system"]
print(f"{sys.argv[2]}: mean ours {ours['mean']*1e3:.0f} ms, ffmpeg {peer['mean']*1e3:.0f} ms, "
      f"ratio {ours['mean']/peer['mean']:.3f} (limit 1.15); "
      f"cpu ratio {cpu(ours)/cpu(peer):.3f}")
if len(r) == 3 and sys.argv[2] == "import":
    m = r[1]
    print(f"import (load mode 1, every picture converted): mean {m['mean']*1e3:.0f} ms, "
          f"ratio {m['mean']/peer['mean']:.3f}")
if len(r) == 3 and sys.argv[2] == "export":
    base = r[1]
    net = ours['mean'] - base['mean']
    print(f"export without loading the 100 pictures (baseline {base['mean']*1e3:.0f} ms): "
          f"{net*1e3:.0f} ms, ratio {net/peer['mean']:.3f}")
PY
}

hyperfine -N --warmup 2 --runs 10 --export-json "$work/import.json" \
  "$build/video_import $work/in.avi 0" \
  "$build/video_import $work/in.avi 1" \
  "ffmpeg -v error -i $work/in.avi -s 720x480 -sws_flags fast_bilinear -pix_fmt rgb24 -f rawvideo -y /dev/null"

hyperfine -N --warmup 1 --runs 10 --export-json "$work/export.json" \
  "$build/video_export $work/out.avi $work/pictures100.rgb 100" \
  "$build/video_export - $work/pictures100.rgb 100" \
  "ffmpeg -v error -f rawvideo -pix_fmt rgb24 -s 720x480 -r 30 -i $work/frames300.rgb -c:v mpeg4 -b:v 40M -g 122 -force_key_frames expr:eq(mod(n\,3)\,0) -pix_fmt yuv420p -y $work/peer.avi"

ratio "$work/import.json" import
ratio "$work/export.json" export
echo "sizes: ours $(stat -c %s "$work/out.avi") bytes, ffmpeg $(stat -c %s "$work/peer.avi") bytes"
