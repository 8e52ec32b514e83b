#!/usr/bin/env bash
# Install check: lints the manual page, installs a Release glyphmint into a
# scratch prefix and has the installed program convert every example font to
# FNT and back to the identical text. Installs from the build folder given
# (an already-built Release tree), or else builds one in a scratch folder.
# Exits non-zero on the first failure.
#
# Usage: tools/check-install.sh [BUILD_DIR]
set -euo pipefail
given_build=${1:+$(cd "$1" && pwd)}
cd "$(dirname "$0")/.."

fail() {
    echo "check-install: $*" >&2
    exit 1
}

bash tools/ensure-packages.sh groff-base

echo "== lint docs/glyphmint.1"
lint=$(groff -man -ww -z docs/glyphmint.1 2>&1)
[ -z "$lint" ] || fail "the manual page does not lint clean:"$'\n'"$lint"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=${given_build:-$work/build}
prefix="$work/prefix"

if [ -z "$given_build" ]; then
    echo "== Release build in $build"
    bash tools/release-build.sh "$build" >/dev/null
fi
echo "== install from $build into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

[ -x "$prefix/bin/glyphmint" ] || fail "$prefix/bin/glyphmint is missing"
[ -f "$prefix/share/man/man1/glyphmint.1" ] || fail "$prefix/share/man/man1/glyphmint.1 is missing"
cmp -s docs/glyphmint.1 "$prefix/share/man/man1/glyphmint.1" ||
    fail "the installed manual page differs from docs/glyphmint.1"

echo "== installed glyphmint converts the example fonts"
shopt -s nullglob
fonts=(examples/*.txt)
[ ${#fonts[@]} -gt 0 ] || fail "no example fonts in examples/"
for font in "${fonts[@]}"; do
    base=$(basename "$font" .txt)
    for step in "$font -o $work/$base.fnt" "$work/$base.fnt -o $work/$base.txt" \
                "$font -o $work/$base.c"; do
        # shellcheck disable=SC2086
        if ! msg=$("$prefix/bin/glyphmint" $step 2>&1); then
            fail "glyphmint $step failed: $msg"
        fi
        [ "$msg" = "done." ] || fail "glyphmint $step said: $msg"
    done
    cmp "$font" "$work/$base.txt" || fail "$font does not come back identical through FNT"
    echo "   $font: TXT -> FNT -> TXT identical, TXT -> C done"
done

# glyphmint-bridge: its manual page lints clean and is installed, and the
# installed program takes every example font to BDF and back unchanged.
echo "== glyphmint-bridge: manual page and the example fonts through BDF"
lint=$(groff -man -ww -z docs/glyphmint-bridge.1 2>&1)
[ -z "$lint" ] || fail "docs/glyphmint-bridge.1 does not lint clean:"$'\n'"$lint"
[ -x "$prefix/bin/glyphmint-bridge" ] || fail "$prefix/bin/glyphmint-bridge is missing"
cmp -s docs/glyphmint-bridge.1 "$prefix/share/man/man1/glyphmint-bridge.1" ||
    fail "the installed manual page differs from docs/glyphmint-bridge.1"
for font in "${fonts[@]}"; do
    base=$(basename "$font" .txt)
    for step in "$font -o $work/$base.bdf" "$work/$base.bdf -o $work/$base-back.txt"; do
        # shellcheck disable=SC2086
        msg=$("$prefix/bin/glyphmint-bridge" $step 2>&1) || fail "glyphmint-bridge $step failed: $msg"
        [ "$msg" = "done." ] || fail "glyphmint-bridge $step said: $msg"
    done
    cmp "$font" "$work/$base-back.txt" || fail "$font does not come back identical through BDF"
    echo "   $font: TXT -> BDF -> TXT identical"
done

echo "== check-install: passed"
