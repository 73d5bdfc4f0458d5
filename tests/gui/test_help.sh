#!/bin/bash
# F1 starts the browser on the installed manual in a child process; the
# player leaves no zombie children, and a missing browser changes nothing.
. "$(dirname "$0")/lib.sh" "$1"

# A stand-in browser that notes how it was called.
mkdir -p "$WORK/bin"
cat >"$WORK/bin/firefox" <<EOS
#!/bin/sh
echo "\$*" >>"$WORK/browser.log"
EOS
chmod +x "$WORK/bin/firefox"

start_xvfb
PATH="$WORK/bin:$PATH" start_player
wait_window ZIVO-PLAYER
point_at $((WX + 365)) $((WY + 285))

calls() {
    [ -f "$WORK/browser.log" ] && [ "$(wc -l <"$WORK/browser.log")" -ge "$1" ]
}
for n in 1 2 3; do
    xdotool key F1
    wait_for 60 calls "$n" || fail "F1 number $n did not start the browser"
done
while read -r line; do
    [ "$line" = "/usr/local/share/zivo/manual/zivo_player_pt.html" ] ||
        fail "browser called with '$line'"
done <"$WORK/browser.log"
pass "F1 opens the manual in the browser"

# "PID STATE" of each child of the player, read from /proc.
children() {
    local f s rest
    for f in /proc/[0-9]*/stat; do
        read -r s <"$f" 2>/dev/null || continue
        rest=${s##*) }
        set -- $rest
        [ "$2" = "$PLAYER_PID" ] && { f=${f#/proc/}; echo "${f%/stat} $1"; }
    done
}
# Reaped children vanish; a zombie would stay for good.
no_children() {
    [ -z "$(children)" ]
}
wait_for 60 no_children || fail "children left (pid state): $(children | tr '\n' ' ')"
pass "no zombie children"

# Without a browser the player goes on as before.
rm "$WORK/bin/firefox"
xdotool key F1
wait_for 60 no_children || fail "children left without a browser"
player_gone && fail "the player ended when the browser was missing"
has_window ZIVO-PLAYER || fail "the window went away"
xdotool key Escape
wait_player_exit 60
[ "$STATUS" -eq 0 ] || fail "status $STATUS after the missing browser"
pass "missing browser changes nothing"
