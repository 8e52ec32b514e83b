#!/usr/bin/env bash
# Install check, run from the repository root: lints the manual page, builds a
# Release glyphmint in a scratch folder, installs it into a scratch prefix and
# has the installed program convert every example font to FNT and back to the
# identical text. Exits non-zero on the first failure.
set -euo pipefail
cd "$(dirname "$0")/.."

fail() {
    echo "check-install: $*" >&2
    exit 1
}

if ! command -v groff >/dev/null 2>&1; then
    echo "== installing groff-base"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq groff-base >/dev/null
fi

echo "== lint docs/glyphmint.1"
lint=$(groff -man -ww -z docs/glyphmint.1 2>&1)
[ -z "$lint" ] || fail "the manual page does not lint clean:"$'\n'"$lint"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build="$work/build"
prefix="$work/prefix"

echo "== Release build and install into $prefix"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLYPHMINT_TESTS=OFF >/dev/null
cmake --build "$build" --parallel >/dev/null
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

echo "== check-install: passed"
