#!/bin/bash
# A stills camera's shot, per shot, with a 10 MB photograph (6000x4000, as a
# camera's largest JPEG) on the test camera driver (tests/camlib) through the
# same libgphoto2:
#   zivo-capture: Space to the photograph listed in the take (taken,
#   downloaded, written and fsynced, checked whole by decoding it to its last
#   line, decoded for the view), the capture window running its live view;
#   gphoto2 --shell: `capture-image-and-download` typed into one running
#   shell, to the line that says it is deleting the file it saved (no fsync,
#   no check, no decoding; the camera opened once, as ours);
#   the floor: writing the same 10 MB as a new file and fsyncing it.
# The first shot of each (which has the driver encode its picture) is left
# out. Reports the median and the spread (lowest, quartiles, highest) of
# each, and the ratios of the medians. Goal: ours within 1.5 x gphoto2's
# (which leaves its file unsynced and unchecked).
# Usage: bench/stills_shot.sh [build-dir] [shots]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
shots="${2:-15}"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v gphoto2 >/dev/null || { echo "needs gphoto2 (ZIVO_BENCH_TOOLS=1 scripts/install-deps.sh)"; exit 1; }
export CAMLIBS="$build/tests/camlibs"
camera="$work/camera"
mkdir -p "$camera" "$work/cli" "$work/take"
model="Zivo Test Camera"
echo "photo 10" >"$camera/control"

bash "$src/tests/support/with_xvfb.sh" "$build/stills_shot" "gphoto2:$model@disk:$camera" \
  "$shots" "$work/take" 2>/dev/null | grep -E '^(space|fsync|bytes) ' >"$work/ours"

python3 - "$model" "$camera" "$work/cli" "$shots" "$work/ours" <<'PY'
import os, statistics, subprocess, sys, time
model, camera, cli, shots, ours = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]

shell = subprocess.Popen(["stdbuf", "-o0", "gphoto2", "--camera", model, "--port", "disk:" + camera,
                          "--shell"], cwd=cli, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT)
def read_until(word):
    line = b""
    while True:
        c = shell.stdout.read(1)
        if not c:
            raise SystemExit("gphoto2 --shell ended: " + line.decode(errors="replace"))
        line += c
        if c == b"\n":
            if word in line:
                return
            line = b""
        elif line.endswith(b"> ") and word == b"> ":
            return
read_until(b"> ")
peer = []
for i in range(shots + 1):
    start = time.monotonic()
    shell.stdin.write(b"capture-image-and-download\n")
    shell.stdin.flush()
    read_until(b"Deleting file")
    if i > 0:
        peer.append((time.monotonic() - start) * 1e3)
    read_until(b"> ")
shell.stdin.write(b"exit\n")
shell.stdin.close()
shell.wait()

space, floor, size = [], [], 0
for line in open(ours):
    word, value = line.split()
    if word == "space":
        space.append(float(value))
    elif word == "fsync":
        floor.append(float(value))
    else:
        size = int(value)
saved = [os.path.getsize(os.path.join(cli, f)) for f in os.listdir(cli)]
def spread(name, v):
    q = statistics.quantiles(v, n=4)
    print(f"{name}: median {statistics.median(v):.1f} ms (lowest {min(v):.1f}, quartiles "
          f"{q[0]:.1f}-{q[2]:.1f}, highest {max(v):.1f}; {len(v)} shots)")
print(f"photograph: {size} bytes (gphoto2 saved {min(saved)}-{max(saved)})")
spread("zivo-capture Space to listed", space)
spread("gphoto2 --shell capture-image-and-download", peer)
spread("floor: write + fsync of the photograph", floor)
m = statistics.median
print(f"ratio zivo-capture / gphoto2: {m(space) / m(peer):.2f}; zivo-capture / floor: "
      f"{m(space) / m(floor):.2f}; gphoto2 / floor: {m(peer) / m(floor):.2f}")
PY
