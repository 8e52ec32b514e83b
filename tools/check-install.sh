#!/usr/bin/env bash
# Install check: lints the manual page, installs a Release glyphmint into a
# scratch prefix, checks the installed documents (tools/check-docs.sh) and has
# the installed programs convert every example font (tools/check-examples.sh).
# Installs from the build folder given (an already-built Release tree), or
# else builds one in a scratch folder.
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

# glyphmint-bridge: its manual page lints clean and is installed.
echo "== glyphmint-bridge: manual page"
lint=$(groff -man -ww -z docs/glyphmint-bridge.1 2>&1)
[ -z "$lint" ] || fail "docs/glyphmint-bridge.1 does not lint clean:"$'\n'"$lint"
[ -x "$prefix/bin/glyphmint-bridge" ] || fail "$prefix/bin/glyphmint-bridge is missing"
cmp -s docs/glyphmint-bridge.1 "$prefix/share/man/man1/glyphmint-bridge.1" ||
    fail "the installed manual page differs from docs/glyphmint-bridge.1"

echo "== the installed documents"
bash tools/check-docs.sh "$prefix/share/doc/glyphmint"
cmp -s debian/copyright "$prefix/share/doc/glyphmint/copyright" ||
    fail "the installed copyright file is not debian/copyright"

echo "== the installed programs convert the example fonts"
bash tools/check-examples.sh "$prefix/bin" examples

echo "== check-install: passed"
