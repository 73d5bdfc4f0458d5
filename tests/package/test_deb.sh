#!/bin/bash
# The Debian package: made by CPack from the build, named by the project's
# version, holding the programs, the manual, the manual pages, the menu entry
# and the example plugins under /usr, with dependencies taken from the
# programs' shared libraries. Where the machine allows it (root, apt-get, no
# zivo package installed already) the package is installed with apt-get, the
# installed converter converts a small fixture, and the package is removed
# again leaving nothing of ours in /usr; an install in /usr/local (by
# scripts/run.sh) stays as it was throughout.
set -u
BUILD_DIR=$(cd "$1" && pwd)
SRC=$(cd "$(dirname "$0")/../.." && pwd)
WORK=$(mktemp -d /tmp/zivo-deb.XXXXXX)
INSTALLED=

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*"; }

apt_get() {
    DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@"
}

cleanup() {
    if [ -n "$INSTALLED" ]; then
        apt_get remove zivo >/dev/null 2>&1
    fi
    rm -rf "$WORK"
}
trap cleanup EXIT

for tool in cpack dpkg-deb dpkg-shlibdeps ffmpeg; do
    command -v "$tool" >/dev/null || fail "missing test tool: $tool"
done

# ---- The package file --------------------------------------------------------
deb=$(bash "$SRC/scripts/package.sh" "$BUILD_DIR/deb" 2>"$WORK/package.log" | tail -n1)
[ -f "$deb" ] || fail "no package made: $(cat "$WORK/package.log")"
version=$(sed -n 's/^project(zivo_player VERSION \([0-9.]*\).*/\1/p' "$SRC/CMakeLists.txt")
[ "$(basename "$deb")" = "zivo_${version}_amd64.deb" ] || fail "package file $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)" = "zivo $version" ] ||
    fail "control says $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Version)"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libstdc++6 libavcodec59 libavformat59 libavutil57 libswscale6 \
    libfltk1.3 libfltk-gl1.3 libjpeg62-turbo; do
    [[ ", $depends," == *", $lib "* ]] || fail "no $lib in Depends: $depends"
done
pass "zivo_${version}_amd64.deb, depending on the programs' libraries"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's#^\./#/#' | grep -v '/$' | sort >"$WORK/files"
expected=(/usr/bin/zivo-player /usr/bin/zivo-convert /usr/bin/zivo-capture
    /usr/share/man/man1/zivo-player.1 /usr/share/man/man1/zivo-convert.1
    /usr/share/man/man1/zivo-capture.1
    /usr/share/applications/zivo-player.desktop /usr/share/applications/zivo-capture.desktop
    /usr/share/zivo/manual/zivo_player_pt.html)
for f in "$SRC"/plugins/examples/*/*.lua; do
    expected+=("/usr/share/zivo/plugins/${f#"$SRC"/plugins/examples/}")
done
for f in "${expected[@]}"; do
    grep -qx "$f" "$WORK/files" || fail "$f is not in the package"
done
outside=$(grep -v '^/usr/\(bin\|share\)/' "$WORK/files")
[ -z "$outside" ] || fail "files outside /usr/bin and /usr/share: $outside"

# Built for /usr: the pages name the paths the package installs (the
# player's manual path comes from the same setting).
dpkg-deb -x "$deb" "$WORK/root"
grep -q '^\.I /usr/share/zivo/manual/zivo_player_pt.html$' \
    "$WORK/root/usr/share/man/man1/zivo-player.1" || fail "the manual page names other paths"
pass "programs, manual, pages, menu entry and plugins under /usr"

# ---- Installing and removing it ------------------------------------------------
if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null; then
    echo "skip: installing the package needs root and apt-get"
    exit 0
fi
# One install test at a time on this machine.
exec 9>/tmp/zivo-deb-test.lock
flock 9
if dpkg-query -W -f='${Status}' zivo 2>/dev/null | grep -q 'ok installed'; then
    echo "skip: a zivo package is installed already, and stays"
    exit 0
fi

local_state() {
    find /usr/local -path '*zivo*' -type f -exec md5sum {} + 2>/dev/null | sort
}
local_before=$(local_state)

INSTALLED=1
apt_get install "$deb" >"$WORK/apt.log" 2>&1 || fail "apt-get install: $(cat "$WORK/apt.log")"
for f in $(cat "$WORK/files"); do
    [ -f "$f" ] || fail "$f missing after the install"
done
[ "$(/usr/bin/zivo-convert --version)" = "zivo-convert $version" ] || fail "installed --version"
[ "$(/usr/bin/zivo-capture --version)" = "zivo-capture $version" ] || fail "installed capture --version"

mkdir "$WORK/shots"
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc=size=320x240:rate=1 -frames:v 3 \
    "$WORK/shots/shot%d.jpg" || fail "cannot make the fixture"
(cd "$WORK" && /usr/bin/zivo-convert shots take.avi >convert.out 2>convert.err) ||
    fail "installed zivo-convert failed: $(cat "$WORK/convert.err")"
(cd "$WORK" && /usr/bin/zivo-convert take.avi again.mpg >again.out 2>again.err) ||
    fail "reading back failed: $(cat "$WORK/again.err")"
grep -q "^Total Captures = 3	Total Frames = 3$" "$WORK/again.out" ||
    fail "read back: $(cat "$WORK/again.out")"
pass "installed with apt-get; the installed zivo-convert converts"

apt_get remove zivo >"$WORK/apt.log" 2>&1 || fail "apt-get remove: $(cat "$WORK/apt.log")"
INSTALLED=
dpkg-query -W -f='${Status}' zivo 2>/dev/null | grep -q 'ok installed' && fail "still installed"
for f in $(cat "$WORK/files"); do
    [ ! -e "$f" ] || fail "$f left after the removal"
done
[ ! -e /usr/share/zivo ] || fail "/usr/share/zivo left after the removal"
[ "$(local_state)" = "$local_before" ] || fail "the install in /usr/local changed"
pass "removed with apt-get: nothing of ours left in /usr, /usr/local untouched"
