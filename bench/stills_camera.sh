#!/bin/bash
# zivo-capture with a stills camera against Debian's gphoto2 command-line
# program, both on the test camera driver (tests/camlib) through the same
# libgphoto2, same run:
#   live view: pictures drawn per second by the capture window / frames per
#   second of `gphoto2 --capture-movie`, with the driver's live view at a
#   camera's 30/s and unpaced (as fast as each program asks);
#   a shot on disk: Space to the named file (the camera's photograph synced
#   to disk, decoded for the animation) / `gphoto2
#   --capture-image-and-download` as a whole command (hyperfine).
# What the driver does for a shot (the 3000x2000 photograph with its own
# comment, a copy in the camera folder's shots/, card.txt) is the same for
# both; its picture is encoded once per camera folder, by the first shot
# (which the medians leave out). zivo-capture's time includes its live view
# running at 30/s beside the shot (the camera finishes the live view picture
# under way first), the fsync of the file and of the folder, and the
# decoding of the photograph for the animation; the command's includes
# starting the program and opening the camera, and no fsync.
# Goal: a ratio of at least 1 for the live view, at most 1 for the shot.
# Usage: bench/stills_camera.sh [build-dir] [seconds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-10}"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v gphoto2 >/dev/null || { echo "needs gphoto2 (ZIVO_BENCH_TOOLS=1 scripts/install-deps.sh)"; exit 1; }
export CAMLIBS="$build/tests/camlibs"
camera="$work/camera"
mkdir -p "$camera" "$work/cli"
model="Zivo Test Camera"

for fps in 30 1000; do
  echo "fps $fps" >"$camera/control"
  bash "$src/tests/support/with_xvfb.sh" "$build/capture_live" "gphoto2:$model@disk:$camera" \
    "$seconds" "$work/take-$fps" 2>/dev/null | grep -v "^Shot " >"$work/ours-$fps"
  (cd "$work/cli" && gphoto2 --camera "$model" --port "disk:$camera" \
    --capture-movie="${seconds}s" >"$work/movie-$fps" 2>&1)
  python3 - "$work/ours-$fps" "$work/movie-$fps" "$seconds" "$fps" <<'PY'
import re, sys
live = float(re.search(r"live pictures drawn per second: ([\d.]+)", open(sys.argv[1]).read()).group(1))
frames = int(re.search(r"\((\d+) frames\)", open(sys.argv[2]).read()).group(1))
# The first picture comes at once: N + 1 frames span N intervals.
peer = (frames - 1) / float(sys.argv[3])
pace = "30/s" if sys.argv[4] == "30" else "unpaced"
print(f"live view ({pace}): zivo-capture {live:.1f}/s, gphoto2 --capture-movie {peer:.1f}/s; "
      f"ratio {live / peer:.2f}")
PY
done
hyperfine -N --warmup 2 --runs 20 --export-json "$work/shot.json" \
  "gphoto2 --camera '$model' --port disk:$camera --capture-image-and-download \
--filename $work/cli/shot.jpg --force-overwrite" >/dev/null

python3 - "$work/ours-30" "$work/shot.json" <<'PY'
import json, re, sys
space = float(re.search(r"Space to file: median ([\d.]+) ms", open(sys.argv[1]).read()).group(1))
peer = json.load(open(sys.argv[2]))["results"][0]["median"] * 1e3
print(f"shot on disk: zivo-capture Space {space:.1f} ms, gphoto2 --capture-image-and-download "
      f"{peer:.1f} ms; ratio {space / peer:.2f}")
PY
