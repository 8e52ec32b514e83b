#!/usr/bin/env bash
# Runs the Windows build of glyphmint under wine on the example fonts and
# compares it with a native build: TXT -> FNT gives the same bytes, the text
# fonts it writes have CR LF line ends and otherwise equal the examples, and
# they read back to the same FNT bytes. Run tools/mingw-build.sh first; the
# Windows build is looked for in $GLYPHMINT_MINGW_BUILD (default build-mingw).
# The native program is the one given, or else a Release build made here.
# Exits non-zero on failure.
#
# Usage: tools/wine-check.sh [NATIVE_GLYPHMINT]
set -euo pipefail
given_native=${1:+$(realpath "$1")}
cd "$(dirname "$0")/.."
root=$(pwd)

fail() {
    echo "wine-check: $*" >&2
    exit 1
}

build=${GLYPHMINT_MINGW_BUILD:-build-mingw}
case "$build" in /*) ;; *) build="$root/$build" ;; esac
exe="$build/glyphmint.exe"
[ -f "$exe" ] || fail "$exe not found; run tools/mingw-build.sh first"

bash tools/ensure-packages.sh wine wine64

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export WINEPREFIX="$work/wineprefix" WINEARCH=win64 WINEDEBUG=-all

if [ -n "$given_native" ]; then
    native=$given_native
else
    echo "== native Release build for comparison"
    native=$(bash tools/release-build.sh "$work/native")
fi
[ -x "$native" ] || fail "no native glyphmint at $native"

# Runs the Windows program in $work with relative paths; its messages go to
# $work/err, and the exit status is returned.
win() {
    (cd "$work" && wine "$exe" "$@" 2>err)
}

echo "== Windows glyphmint under wine"
# The first run creates the wine prefix and talks about it on stderr.
wine "$exe" >/dev/null 2>&1 || true
for font in examples/*.txt; do
    base=$(basename "$font" .txt)
    cp "$font" "$work/$base.txt"
    "$native" "$font" -o "$work/$base.native.fnt" 2>/dev/null

    win "$base.txt" -o "$base.fnt" || fail "$base.txt -o $base.fnt: $(cat "$work/err")"
    printf 'done.\r\n' | cmp -s - "$work/err" || fail "unexpected messages: $(cat "$work/err")"
    cmp "$work/$base.fnt" "$work/$base.native.fnt" || fail "$base: FNT differs from the native build"

    win "$base.fnt" -o "$base.win.txt" || fail "$base.fnt -o $base.win.txt: $(cat "$work/err")"
    lines=$(wc -l < "$work/$base.win.txt")
    crlf=$(grep -c $'\r$' "$work/$base.win.txt" || true)
    [ "$lines" -gt 0 ] && [ "$lines" = "$crlf" ] || fail "$base: $crlf of $lines lines end in CR LF"
    tr -d '\r' < "$work/$base.win.txt" | cmp -s - "$font" ||
        fail "$base: the text written under Windows is not the example with CR LF ends"

    win "$base.win.txt" -o "$base.back.fnt" || fail "$base.win.txt -o $base.back.fnt: $(cat "$work/err")"
    cmp "$work/$base.back.fnt" "$work/$base.native.fnt" ||
        fail "$base: the CR LF text font does not read back to the same FNT"
    "$native" "$work/$base.win.txt" -o "$work/$base.linux.fnt" 2>/dev/null
    cmp "$work/$base.linux.fnt" "$work/$base.native.fnt" ||
        fail "$base: the native build reads the CR LF text font differently"
    echo "   $font: FNT identical to native, TXT in CR LF reads back to the same FNT"
done

if win missing.fnt -o x.txt; then
    fail "a missing source did not fail"
fi
printf 'fopen\r\naborted.\r\n' | cmp -s - "$work/err" || fail "missing source said: $(cat "$work/err")"
echo "   missing source: fopen, aborted., exit status 1"

# An existing destination is replaced by the new file, a conversion in place
# keeps the font, and no temporary file stays behind.
mkdir "$work/replace"
cp examples/fixed8x13.txt "$work/replace/f.txt"
printf 'old bytes\n' > "$work/replace/f.fnt"
(cd "$work/replace" && wine "$exe" f.txt -o f.fnt 2>err && wine "$exe" f.txt -o f.txt 2>>err) ||
    fail "replacing a destination: $(cat "$work/replace/err")"
rm "$work/replace/err"
cmp -s "$work/replace/f.fnt" "$work/fixed8x13.native.fnt" || fail "the existing FNT was not replaced"
tr -d '\r' < "$work/replace/f.txt" | cmp -s - examples/fixed8x13.txt ||
    fail "the text font converted in place changed"
[ "$(ls -A "$work/replace" | tr '\n' ' ')" = "f.fnt f.txt " ] ||
    fail "left beside the destination: $(ls -A "$work/replace")"
echo "   existing destination replaced, conversion in place kept the font, no temporary file left"

# glyphmint-bridge: its Windows build writes the same BDF bytes as the native
# bridge beside the native glyphmint (BDF is written in binary mode, so with
# LF ends), and reads that BDF back to the example in CR LF text.
bridge_exe="$build/bridge/glyphmint-bridge.exe"
native_bridge=$(dirname "$native")/bridge/glyphmint-bridge
if [ -f "$bridge_exe" ] && [ -x "$native_bridge" ]; then
    echo "== Windows glyphmint-bridge under wine"
    for font in examples/*.txt; do
        base=$(basename "$font" .txt)
        "$native_bridge" "$font" -o "$work/$base.native.bdf" 2>/dev/null
        (cd "$work" && wine "$bridge_exe" "$base.txt" -o "$base.bdf" 2>err) ||
            fail "bridge $base.txt -o $base.bdf: $(cat "$work/err")"
        cmp "$work/$base.bdf" "$work/$base.native.bdf" || fail "$base: BDF differs from the native bridge"
        (cd "$work" && wine "$bridge_exe" "$base.bdf" -o "$base.bdf.txt" 2>err) ||
            fail "bridge $base.bdf -o $base.bdf.txt: $(cat "$work/err")"
        printf 'done.\r\n' | cmp -s - "$work/err" || fail "unexpected messages: $(cat "$work/err")"
        tr -d '\r' < "$work/$base.bdf.txt" | cmp -s - "$font" ||
            fail "$base: the bridge's text under Windows is not the example with CR LF ends"
        echo "   $font: BDF identical to the native bridge, back to the example in CR LF"
    done
fi

echo "== wine-check: passed"
