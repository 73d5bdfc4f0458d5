#!/bin/bash
# Runs a test program that opens real windows on a private Xvfb with GLX:
# with_xvfb.sh PROGRAM [ARG...]. The server is stopped whatever happens.
set -u
work=$(mktemp -d /tmp/zivo-xvfb.XXXXXX)
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
        kill "$xvfb_pid" 2>/dev/null
        wait "$xvfb_pid" 2>/dev/null
    fi
    rm -rf "$work"
}
trap cleanup EXIT

command -v Xvfb >/dev/null || { echo "missing test tool: Xvfb" >&2; exit 1; }
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp \
    3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
deadline=$((SECONDS + 60))
until [ -s "$work/display" ]; do
    if [ "$SECONDS" -ge "$deadline" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        cat "$work/xvfb.log" >&2
        exit 1
    fi
    sleep 0.2
done
export DISPLAY=":$(head -n1 "$work/display")"
export ZIVO_XVFB_PID="$xvfb_pid"  # for benchmarks that count the server's time
HOME="$work" "$@"
