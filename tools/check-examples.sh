#!/usr/bin/env bash
# Has installed programs convert the example fonts: glyphmint takes each
# TXT -> FNT -> TXT (identical) and TXT -> C, glyphmint-bridge takes each
# TXT -> BDF -> TXT (identical). check-install.sh and check-deb.sh run it on
# what they installed or unpacked. Exits non-zero on the first failure.
#
# Usage: tools/check-examples.sh BIN_DIR EXAMPLES_DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BIN_DIR EXAMPLES_DIR" >&2; exit 2; }
bin=$1
examples=$2

fail() {
    echo "check-examples: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shopt -s nullglob
fonts=("$examples"/*.txt)
[ ${#fonts[@]} -gt 0 ] || fail "no example fonts in $examples"

# convert PROGRAM ARGUMENT...: the program succeeds and says only "done.".
convert() {
    local program=$1 msg
    shift
    msg=$("$bin/$program" "$@" 2>&1) || fail "$program $* failed: $msg"
    [ "$msg" = "done." ] || fail "$program $* said: $msg"
}

for font in "${fonts[@]}"; do
    base=$(basename "$font" .txt)
    convert glyphmint "$font" -o "$work/$base.fnt"
    convert glyphmint "$work/$base.fnt" -o "$work/$base.txt"
    convert glyphmint "$font" -o "$work/$base.c"
    cmp "$font" "$work/$base.txt" || fail "$base.txt does not come back identical through FNT"
    echo "   $base.txt: TXT -> FNT -> TXT identical, TXT -> C done"
    convert glyphmint-bridge "$font" -o "$work/$base.bdf"
    convert glyphmint-bridge "$work/$base.bdf" -o "$work/$base-bdf.txt"
    cmp "$font" "$work/$base-bdf.txt" || fail "$base.txt does not come back identical through BDF"
    echo "   $base.txt: TXT -> BDF -> TXT identical"
done
