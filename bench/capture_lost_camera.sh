#!/bin/bash
# How long zivo-capture's window waits while its camera is lost and searched
# for, against the time one search takes:
#   system: no camera, `--source gphoto2:` (each search detects with every
#     camera driver of the system's libgphoto2 loaded);
#   hang: the test stills camera (tests/camlib) that answers every call with
#     a time-out after 2.5 s, lost after its live view.
# For SECONDS (60) of a lost camera, the program's own measure
# (ZIVO_WINDOW_GAPS): the longest time between two idle passes of the
# window's thread, and the longest part of one it spent blocked (off the
# processor by its own doing: neither working nor waiting for a processor,
# which on a loaded machine the gap also counts); and the X round trips of
# tests/support/x_ping every 100 ms (max and 99th percentile). The peer: `gphoto2 --auto-detect` (detection alone, as a
# whole command, hyperfine) for the system case, and the camera's own 2.5 s
# for the hang. Goal: the longest wait under 50 ms, so a ratio far below 1.
# As a reference, the same measures with a camera that works (a lavfi
# source in live view): what drawing alone costs on this machine (llvmpipe,
# the X server) and what the load of other processes adds.
# Usage: bench/capture_lost_camera.sh [build-dir] [seconds]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
seconds="${2:-60}"
work="$(mktemp -d)"
xvfb=
program=
cleanup() {
  [ -n "$program" ] && kill "$program" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp 3>"$work/display" \
  >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/home" "$work/camera"

# run NAME SOURCE: the program on SOURCE, measured once the camera is lost.
run() {
  local name=$1 source=$2
  (cd "$work" && HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" ZIVO_WINDOW_GAPS=1 \
    exec stdbuf -o0 -e0 "$build/zivo-capture" --source "$source" "$work/take-$name" \
    >"$work/$name.out" 2>"$work/$name.err") &
  program=$!
  local win=
  for _ in $(seq 300); do
    win=$(xdotool search --onlyvisible --name ZIVO-CAPTURA 2>/dev/null | head -n1) || true
    [ -n "$win" ] && break
    sleep 0.2
  done
  [ -n "$win" ] || { echo "$name: no window"; cat "$work/$name.err"; exit 1; }
  if [ "$name" = working ]; then
    sleep 2
  elif [ "$name" = hang ]; then
    sleep 3  # live view first
    echo "hang 2500" >"$work/camera/control"
  fi
  for _ in $(seq 300); do
    [ "$name" = working ] && break
    grep -q "^No camera picture: memory view$\|^NO CAMERA FOUND$" "$work/$name.err" && break
    sleep 0.1
  done
  # The program's own measure counts from here.
  local lines_before
  lines_before=$(wc -l <"$work/$name.err")
  : >"$work/$name.pings"
  local end=$((SECONDS + seconds))
  while [ "$SECONDS" -lt "$end" ]; do
    "$build/x_ping" "$win" 2000 >>"$work/$name.pings" || echo 2000 >>"$work/$name.pings"
    sleep 0.1
  done
  kill "$program"
  wait "$program" 2>/dev/null || true
  program=
  tail -n +"$((lines_before + 1))" "$work/$name.err" | grep "^Window " >"$work/$name.gaps" || true
  grep -c "^NO CAMERA FOUND$" "$work/$name.err" >"$work/$name.searches" || true
}

run working "lavfi:testsrc2=size=640x480:rate=30"
run system gphoto2:
export CAMLIBS="$build/tests/camlibs"
run hang "gphoto2:Zivo Test Camera@disk:$work/camera"
unset CAMLIBS

peer_ms=
if command -v gphoto2 >/dev/null && command -v hyperfine >/dev/null; then
  hyperfine -N --warmup 2 --runs 10 --export-json "$work/detect.json" "gphoto2 --auto-detect" \
    >/dev/null
  peer_ms=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["results"][0]["median"]*1e3)' \
    "$work/detect.json")
fi

python3 - "$work" "$seconds" "${peer_ms:-}" <<'PY'
import re, sys
work, seconds, peer = sys.argv[1], int(sys.argv[2]), sys.argv[3]
for name, peer_ms, peer_name in (("working", None, ""), ("system", float(peer) if peer else None, "gphoto2 --auto-detect"),
                                 ("hang", 2500.0, "the camera's time-out")):
    text = open(f"{work}/{name}.gaps").read()
    gaps = [float(m) for m in re.findall(r"Window gap: ([\d.]+) ms", text)]
    blocks = [float(m) for m in re.findall(r"Window blocked: ([\d.]+) ms", text)]
    pings = sorted(int(x) for x in open(f"{work}/{name}.pings").read().split())
    searches = open(f"{work}/{name}.searches").read().strip()
    # Only waits over 20 ms (or a new longest) are said: none means under.
    longest = max(blocks) if blocks else 0.0
    gap = max(gaps) if gaps else 0.0
    said = lambda ms, seen: f"{ms:.1f} ms" if seen else "under 20 ms"
    p99 = pings[min(len(pings) - 1, int(len(pings) * 0.99))] if pings else -1
    what = (f"{seconds} s of a working camera" if name == "working" else
            f"{seconds} s of a lost camera, {searches} searches that found none")
    line = (f"{name}: {what}; "
            f"window's thread longest blocked {said(longest, blocks)} "
            f"(longest idle gap {said(gap, gaps)}); "
            f"X round trips: {len(pings)}, "
            f"max {pings[-1] if pings else -1} ms, 99% under {p99} ms")
    if peer_ms:
        line += f"; {peer_name} {peer_ms:.0f} ms; ratio {longest / peer_ms:.3f}"
    print(line)
PY
