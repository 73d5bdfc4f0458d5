#!/bin/bash
# A stills camera's shot, per shot, with a 10 MB photograph (6000x4000, as a
# camera's largest JPEG) on the test camera driver (tests/camlib) through the
# same libgphoto2:
#   zivo-capture: Space to the photograph on disk (taken, downloaded, written
#   and fsynced), and on to it listed in the take (checked whole by decoding
#   it to its last line, decoded for the view), the capture window running
#   its live view;
#   gphoto2 --shell: `capture-image-and-download` typed into one running
#   shell, to the line that says it is deleting the file it saved (no fsync,
#   no check, no decoding; the camera opened once, as ours);
#   the floor: writing the same 10 MB as a new file and fsyncing it.
# The first shot of each (which has the driver encode its picture) is left
# out. Reports the median and the spread (lowest, quartiles, highest) of
# each, the ratios of the medians and the goal: ours on disk within 1.5 x the floor
# of a shot kept safely (gphoto2's, which leaves its file unsynced and
# unchecked, plus one fsync of the photograph) and one live view period
# (the driver's, 30/s).
# Usage: bench/stills_shot.sh [build-dir] [shots]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
shots="${2:-15}"
src="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
command -v gphoto2 >/dev/null || { echo "needs gphoto2 (ZIVO_BENCH_TOOLS=1 scripts/install-deps.sh)"; exit 1; }
export CAMLIBS="$build/tests/camlibs"
# The camera's card in memory when it can be: a camera writes its card,
# not the computer's disk, and the driver's 10 MB per shot on the disk
# would be flushed by whichever fsync comes next (a take's, the floor's).
card_root=/dev/shm
[ -d "$card_root" ] && [ -w "$card_root" ] || card_root="$work"
camera="$(mktemp -d "$card_root/zivo_card.XXXXXX")"
trap 'rm -rf "$work" "$camera"' EXIT
mkdir -p "$work/cli" "$work/take"
model="Zivo Test Camera"
echo "photo 10" >"$camera/control"

bash "$src/tests/support/with_xvfb.sh" "$build/stills_shot" "gphoto2:$model@disk:$camera" \
  "$shots" "$work/take" 2>/dev/null | grep -E '^(disk|space|fsync|bytes) ' >"$work/ours"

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

disk, space, floor, size = [], [], [], 0
for line in open(ours):
    word, value = line.split()
    if word == "disk":
        disk.append(float(value))
    elif word == "space":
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
spread("zivo-capture Space to on disk", disk)
spread("zivo-capture Space to listed", space)
spread("gphoto2 --shell capture-image-and-download", peer)
spread("floor: write + fsync of the photograph", floor)
m = statistics.median
print(f"ratio zivo-capture on disk / gphoto2: {m(disk) / m(peer):.2f}; listed / gphoto2: "
      f"{m(space) / m(peer):.2f}; gphoto2 / floor: {m(peer) / m(floor):.2f}")
safe = m(peer) + m(floor)
goal = 1.5 * safe + 1000 / 30
print(f"goal: 1.5 x (gphoto2 + fsync, {safe:.1f} ms) + one live view period (33.3 ms) = "
      f"{goal:.1f} ms; zivo-capture on disk {m(disk):.1f} ms: "
      f"{'met' if m(disk) <= goal else 'not met'}; listed {m(space):.1f} ms")
PY
