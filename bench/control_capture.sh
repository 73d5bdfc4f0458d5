#!/bin/bash
# Capture through the control connection against Space, in the same run of
# zivo-capture (a lavfi source at 30/s): from the moment a trigger starts
# (`xdotool key space`, or the test client sending {"cmd": "capture"}) to
# the "captured" event at a listening client, N times each, alternating.
# Goal: the connection adds no more than 2 ms to the median.
# Then events to 20 clients while capturing 300 pictures: every client must
# get all 300 "captured" events, and the 300 captures take as long as with
# no client listening (the window's rate unchanged): the ratio of the two.
# Usage: bench/control_capture.sh [build-dir] [N]
set -euo pipefail
build="$(cd "${1:-build}" && pwd)"
n="${2:-30}"
work="$(mktemp -d)"
xvfb=
program=
listener=
cleanup() {
  [ -n "$listener" ] && kill "$listener" 2>/dev/null || true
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
mkdir -p "$work/home" -m 0700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config"
sock="$work/run/zivo-capture.sock"
client="$build/control_client"
"$build/zivo-capture" --source "lavfi:testsrc2=size=640x480:rate=30" --control "$work/take" \
  >"$work/out" 2>&1 &
program=$!
for _ in $(seq 300); do [ -S "$sock" ] && break; sleep 0.1; done
win=
for _ in $(seq 300); do
  win=$(xdotool search --onlyvisible --name ZIVO-CAPTURA 2>/dev/null | head -n1) && [ -n "$win" ] && break
  sleep 0.1
done
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((X + 360)) $((Y + 245))
sleep 2

"$client" "unix:$sock" --stamp --timeout 3600 >"$work/events" &
listener=$!
sleep 0.5
captured() { grep -c '"event": "captured"' "$work/events" || true; }
# one KIND: one trigger, its time to the event in ms on stdout.
one() {
  local before t0 t1 sender=
  before=$(captured)
  t0=$(date +%s%N)
  if [ "$1" = space ]; then
    xdotool key space
  else
    "$client" "unix:$sock" --timeout 5 '{"cmd": "capture"}' >/dev/null &
    sender=$!
  fi
  while [ "$(captured)" -le "$before" ]; do sleep 0.002; done
  t1=$(grep '"event": "captured"' "$work/events" | tail -n1 | cut -d' ' -f1)
  [ -n "$sender" ] && kill "$sender" 2>/dev/null || true
  echo "scale=2; ($t1 - $t0) / 1000000" | bc
  sleep 0.2
}
: >"$work/space"; : >"$work/control"
for _ in $(seq "$n"); do
  one space >>"$work/space"
  one control >>"$work/control"
done
median() { sort -n "$1" | awk '{a[NR]=$1} END {print a[int((NR + 1) / 2)]}'; }
ms=$(median "$work/space"); mc=$(median "$work/control")
echo "Space to captured event: median $ms ms ($n)"
echo "control connection to captured event: median $mc ms ($n)"
echo "extra: $(echo "$mc - $ms" | bc) ms; ratio control / Space: $(echo "scale=3; $mc / $ms" | bc)"

# 300 captures, no other client, then with 20 listening.
batch() {
  local t0 t1
  t0=$(date +%s%N)
  "$client" "unix:$sock" --wait captured=300 --timeout 300 '{"cmd": "capture", "count": 100}' \
    '{"cmd": "capture", "count": 100}' '{"cmd": "capture", "count": 100}' >/dev/null
  t1=$(date +%s%N)
  echo "scale=3; ($t1 - $t0) / 1000000000" | bc
}
alone=$(batch)
pids=()
for i in $(seq 20); do
  "$client" "unix:$sock" --wait captured=300 --timeout 300 >"$work/many$i" &
  pids+=($!)
done
sleep 1
with=$(batch)
got=0
for i in $(seq 20); do
  wait "${pids[$((i - 1))]}" && got=$((got + 1))
done
echo "300 captures alone: $alone s; with 20 clients listening: $with s; ratio $(echo "scale=3; $with / $alone" | bc)"
echo "clients that got all 300 captured events: $got of 20"
