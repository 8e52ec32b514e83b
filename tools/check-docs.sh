#!/usr/bin/env bash
# Checks the documents installed in a documentation folder (an installed
# prefix's share/doc/glyphmint, or the same folder of an unpacked package):
# the README, the text format guide, the character sets, the name rules, the
# limits, the copyright file and the examples' origin are there, the README calls no
# program in a build folder, and every relative link in them leads to a file
# that is installed beside them. Exits
# non-zero on the first failure.
#
# Usage: tools/check-docs.sh DOC_DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 DOC_DIR" >&2; exit 2; }
doc=$1

fail() {
    echo "check-docs: $*" >&2
    exit 1
}

for file in README.md text-format.md charsets.md x11-names.md limits.md copyright examples/ORIGIN.md; do
    [ -f "$doc/$file" ] || fail "$doc/$file is not installed"
done
if grep -n 'build/' "$doc/README.md" >&2; then
    fail "the installed README names a build folder"
fi
for file in README.md text-format.md charsets.md x11-names.md limits.md examples/ORIGIN.md; do
    dir=$(dirname "$doc/$file")
    # Markdown links [text](target) whose target is neither a web address
    # nor an anchor.
    links=$(grep -o '](\([^)#][^)]*\))' "$doc/$file" | sed 's/^](\(.*\))$/\1/' |
        grep -v -E '^[a-z]+:' | sort -u || true)
    for target in $links; do
        [ -e "$dir/$target" ] || fail "$file links to $target, which is not installed"
    done
done
echo "   the installed documents: no build folder named, every link installed"
