#!/bin/bash
# zivo-capture driven by other programs through its control connection
# (--control, --control-port): the test client over the UNIX socket and over
# TCP. Captures asked for land in take.txt and come back as "captured"
# events with their files' names; take back, delete, the camera unplugged
# and plugged back are said as events; malformed lines and a 1 MB line get
# an error answer and nothing else; a client that never reads and 20
# clients at once hold nothing up; the port answers on loopback alone.
. "$(dirname "$0")/lib.sh" "$1"

CLIENT="$BUILD_DIR/control_client"
[ -x "$CLIENT" ] || fail "no control client at $CLIENT"
start_xvfb

# A port nobody listens on, from the kernel's own range.
PORT=$(shuf -i 20000-40000 -n 1)
mkdir -m 0700 "$WORK/run"
export XDG_RUNTIME_DIR="$WORK/run"
SOCK="$WORK/run/zivo-capture.sock"
TAKE="$WORK/take"

plug_camera
start_capture --source "x11grab:$CAMERA_DISPLAY.0" --control --control-port "$PORT" "$TAKE"
open_capture_window
wait_for 30 grep -q "^Control socket $SOCK$" "$WORK/stdout" || fail "no control socket said"
[ "$(stat -c %a "$SOCK")" = 600 ] || fail "the socket's mode is $(stat -c %a "$SOCK")"
wait_for 30 grep -q "^Control port 127.0.0.1:$PORT$" "$WORK/stdout" || fail "no control port said"

# ---- capture 3 --------------------------------------------------------------------
"$CLIENT" "unix:$SOCK" --wait captured=3 --timeout 30 '{"cmd": "capture", "count": 3, "id": 7}' \
    >"$WORK/c1" || fail "no 3 captured events: $(cat "$WORK/c1")"
grep -q '"event": "done", "cmd": "capture", "id": 7' "$WORK/c1" || fail "no answer: $(cat "$WORK/c1")"
wait_for 10 captures_listed "$TAKE" 3 || fail "take.txt: $(cat "$TAKE/take.txt")"
for n in 1 2 3; do
    file=$(take_captures "$TAKE" | sed -n "${n}p" | cut -d' ' -f1)
    grep -q "\"event\": \"captured\", \"number\": $n, \"file\": \"$file\"" "$WORK/c1" ||
        fail "no captured event for $n $file: $(cat "$WORK/c1")"
    [ -s "$TAKE/$file" ] || fail "$file is not in the take"
done
pass "capture 3 over the UNIX socket: 3 captures in take.txt, 3 captured events with their files"

# ---- take back, delete, status -------------------------------------------------------
first=$(take_captures "$TAKE" | sed -n 1p | cut -d' ' -f1)
third=$(take_captures "$TAKE" | sed -n 3p | cut -d' ' -f1)
"$CLIENT" "unix:$SOCK" --wait taken_back --wait deleted --wait status --timeout 20 \
    '{"cmd": "take_back"}' '{"cmd": "delete", "index": 1}' '{"cmd": "status"}' >"$WORK/c2" ||
    fail "no take back, delete or status: $(cat "$WORK/c2")"
grep -q "\"event\": \"taken_back\", \"number\": 3, \"file\": \"$third\"" "$WORK/c2" ||
    fail "taken_back: $(cat "$WORK/c2")"
grep -q "\"event\": \"deleted\", \"number\": 1, \"file\": \"$first\"" "$WORK/c2" ||
    fail "deleted: $(cat "$WORK/c2")"
grep -q '"event": "status", "captures": 1, "frames": 1, "rate": 24, "selection": [0-9]*, "live": \(true\|false\)' \
    "$WORK/c2" || fail "status: $(cat "$WORK/c2")"
captures_listed "$TAKE" 1 || fail "take.txt after take back and delete: $(cat "$TAKE/take.txt")"
[ -e "$TAKE/removed/$third" ] && [ -e "$TAKE/removed/$first" ] || fail "removed/ lacks a file"
pass "take_back and delete events with their files; status answered"

# ---- malformed lines: an error answer and nothing else --------------------------------
before=$(cat "$TAKE/take.txt")
i=0
for bad in '{"cmd": capture}' 'capture' '[1, 2]' '{"count": 3}' '{"cmd": "fly"}' \
    '{"cmd": "capture", "count": "três"}' '{"cmd": "capture", "count": [3]}' \
    '{"cmd": "export"}' '{"cmd": "capture", "path": "/etc/passwd"}' \
    "$(printf '{"cmd": "capture\xff"}')"; do
    i=$((i + 1))
    "$CLIENT" "unix:$SOCK" --timeout 2 "$bad" >"$WORK/bad$i"
    [ "$(wc -l <"$WORK/bad$i")" -eq 1 ] && grep -q '"event": "error", "reason": "' "$WORK/bad$i" ||
        fail "for $bad: $(cat "$WORK/bad$i")"
done
[ "$(cat "$TAKE/take.txt")" = "$before" ] || fail "a malformed line changed the take"
pass "$i malformed lines: one error answer each, nothing else, the take unchanged"

head -c 1048576 /dev/zero | tr '\0' x >"$WORK/long"
printf '\n{"cmd": "status"}\n' >>"$WORK/long"
"$CLIENT" "unix:$SOCK" --wait status --timeout 20 --send-file "$WORK/long" >"$WORK/c3" ||
    fail "no status after a 1 MB line: $(cat "$WORK/c3")"
[ "$(grep -c '"event": "error"' "$WORK/c3")" -eq 1 ] && grep -q "longa demais" "$WORK/c3" ||
    fail "the 1 MB line: $(cat "$WORK/c3")"
answers_within 500 || fail "the window did not answer after the 1 MB line"
pass "a line of 1 MB: one error answer, the next line served"

# ---- a client that never reads, while 200 captures are made ---------------------------
"$CLIENT" "unix:$SOCK" --no-read --timeout 120 >/dev/null &
SLOW=$!
: >"$WORK/pings"
"$CLIENT" "unix:$SOCK" --wait captured=200 --timeout 120 \
    '{"cmd": "capture", "count": 100}' '{"cmd": "capture", "count": 100}' >"$WORK/c4" &
BUSY=$!
while kill -0 "$BUSY" 2>/dev/null; do
    answers_within 300 || echo slow >>"$WORK/slow"
    sleep 0.3
done
wait "$BUSY" || fail "200 captured events did not all come: $(grep -c captured "$WORK/c4")"
kill "$SLOW" 2>/dev/null
wait "$SLOW" 2>/dev/null
[ -e "$WORK/slow" ] && fail "the window did not answer in time: $(tr '\n' ' ' <"$WORK/pings")"
wait_for 10 captures_listed "$TAKE" 201 || fail "take.txt has $(grep -vc '^#' "$TAKE/take.txt") lines"
pass "200 captures with a client that never reads: all events to the other, window answered ($(wc -l <"$WORK/pings") pings)"

# ---- 20 clients at once --------------------------------------------------------------
for n in $(seq 1 20); do
    "$CLIENT" "unix:$SOCK" --wait captured=5 --timeout 60 >"$WORK/many$n" &
    eval "MANY$n=\$!"
done
sleep 1
"$CLIENT" "tcp:127.0.0.1:$PORT" --wait captured=5 --timeout 60 '{"cmd": "capture", "count": 5}' \
    >"$WORK/c5" || fail "over TCP: $(cat "$WORK/c5")"
for n in $(seq 1 20); do
    eval "pid=\$MANY$n"
    wait "$pid" || fail "client $n of 20 did not get 5 captured events: $(cat "$WORK/many$n")"
done
pass "20 clients at once each got the 5 captured events asked over TCP"

# ---- the port on loopback alone -------------------------------------------------------
for ip in $(hostname -I 2>/dev/null); do
    case $ip in *:*|127.*) continue ;; esac
    "$CLIENT" "tcp:$ip:$PORT" --timeout 2 '{"cmd": "status"}' >/dev/null 2>&1
    [ $? -eq 2 ] || fail "the control port answers on $ip"
    pass "the port is not reachable on $ip"
done
grep -q ":$(printf '%04X' "$PORT") " /proc/net/tcp6 2>/dev/null && fail "the port listens on IPv6"
awk -v p=":$(printf '%04X' "$PORT")" '$2 ~ p"$" && $4 == "0A" {print $2}' /proc/net/tcp \
    >"$WORK/listen"
[ "$(cat "$WORK/listen")" = "0100007F:$(printf '%04X' "$PORT")" ] ||
    fail "listening on: $(cat "$WORK/listen")"
pass "the TCP port listens on 127.0.0.1 only"

# ---- the camera unplugged and plugged back --------------------------------------------
"$CLIENT" "unix:$SOCK" --wait camera_lost --wait camera_back --timeout 60 >"$WORK/c6" &
EVENTS=$!
sleep 1
unplug_camera
sleep 4
plug_camera
wait "$EVENTS" || fail "no camera_lost and camera_back events: $(cat "$WORK/c6")"
pass "camera_lost and camera_back events"

# The manual's worked example, as the manual prints it.
if command -v python3 >/dev/null && command -v man >/dev/null; then
    MANWIDTH=200 man -l "$BUILD_DIR/man/zivo-capture.1" 2>/dev/null |
        awk 'f && /^              /{print substr($0, 15); next} f && NF {exit}
             /Um exemplo em Python/{f=1}' >"$WORK/example.py"
    grep -q "socket.AF_UNIX" "$WORK/example.py" || fail "no example in the manual"
    timeout 60 python3 "$WORK/example.py" >"$WORK/example.out" 2>&1 ||
        fail "the manual's example: $(cat "$WORK/example.out")"
    [ "$(wc -l <"$WORK/example.out")" -eq 3 ] && grep -q "take_00" "$WORK/example.out" ||
        fail "the manual's example printed: $(cat "$WORK/example.out")"
    pass "the manual's Python example makes 3 captures and prints their files"
fi

"$CLIENT" "unix:$SOCK" --timeout 10 '{"cmd": "quit"}' >/dev/null
wait_player_exit 20
[ ! -e "$SOCK" ] || fail "the socket stays after quitting"
pass "quit over the connection; the socket is gone"
