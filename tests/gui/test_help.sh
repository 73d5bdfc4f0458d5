#!/bin/bash
# F1 starts a browser on the installed manual in a child process: firefox
# where there is one, else the first of xdg-open, x-www-browser and
# firefox-esr. The player leaves no children behind, and without any browser
# it says so on one line and in a message box, and goes on.
. "$(dirname "$0")/lib.sh" "$1"

MANUAL=/usr/local/share/zivo/manual/zivo_player_pt.html

# stand_in NAME: a stand-in browser that notes how it was called.
mkdir -p "$WORK/bin"
stand_in() {
    cat >"$WORK/bin/$1" <<EOS
#!/bin/sh
echo "$1 \$*" >>"$WORK/browser.log"
EOS
    chmod +x "$WORK/bin/$1"
}
stand_in firefox
stand_in firefox-esr

# Only the stand-ins and the one tool start_player needs: no real browser,
# whatever this machine has.
mkdir -p "$WORK/tools"
ln -s "$(command -v stdbuf)" "$WORK/tools/stdbuf"
start_xvfb
PATH="$WORK/bin:$WORK/tools" start_player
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
    [ "$line" = "firefox $MANUAL" ] || fail "browser called as '$line'"
done <"$WORK/browser.log"
pass "F1 opens the manual in firefox"

# Without firefox the desktop's choice comes next.
rm "$WORK/bin/firefox"
xdotool key F1
wait_for 60 calls 4 || fail "F1 did not start firefox-esr"
[ "$(tail -n1 "$WORK/browser.log")" = "firefox-esr $MANUAL" ] ||
    fail "fallback called as '$(tail -n1 "$WORK/browser.log")'"
pass "without firefox, F1 opens the manual with the next browser found"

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

# Without a browser the player says so once, in the window too, and goes on
# as before.
rm "$WORK/bin/firefox-esr"
xdotool key F1
said_no_browser() {
    grep -q "^No web browser found .* $MANUAL\$" "$WORK/stderr"
}
wait_for 60 said_no_browser || fail "no message about the missing browser"
[ "$(grep -c 'No web browser' "$WORK/stderr")" -eq 1 ] || fail "more than one line about it"
no_children || fail "children left without a browser"
player_gone && fail "the player ended when the browser was missing"
has_window ZIVO-PLAYER || fail "the window went away"
wait_for 60 has_dialog || fail "no message box about the missing browser"
answer_dialog Return
wait_window ZIVO-PLAYER
point_at $((WX + 365)) $((WY + 285))
xdotool key Escape
wait_player_exit 60
[ "$STATUS" -eq 0 ] || fail "status $STATUS after the missing browser"
pass "missing browser: one line on stderr and a message box, nothing else changes"
