#!/bin/bash
# The manual pages, as the build fills them in, render without a single
# warning from groff (and from man, where it is installed).
set -u
BUILD_DIR=$(cd "$1" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }

command -v groff >/dev/null || fail "missing test tool: groff"
pages=("$BUILD_DIR"/man/*.1)
[ -e "${pages[0]}" ] || fail "no manual pages in $BUILD_DIR/man"
for page in "${pages[@]}"; do
    name=$(basename "$page")
    said=$(groff -k -ww -z -man -Tutf8 "$page" 2>&1) || fail "groff failed on $name: $said"
    [ -z "$said" ] || fail "groff warns about $name:
$said"
    if command -v man >/dev/null; then
        said=$(MANWIDTH=80 man -l --warnings=w "$page" 2>&1 >/dev/null)
        [ -z "$said" ] || fail "man warns about $name:
$said"
    fi
    grep -q '@[A-Z_]*@' "$page" && fail "$name has a placeholder left"
    echo "ok: $name"
done
