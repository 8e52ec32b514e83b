#!/usr/bin/env bash
# Runs every README command that makes one of the pictures in docs/
# ("./build/bridge/glyphmint-bridge ... -o docs/NAME.png"), writing to a
# scratch folder instead, and checks that each picture has the same pixels
# as the committed one (decoded with netpbm's pngtopnm, so that a libpng or
# zlib of another version, which may pack the same pixels differently, does
# not matter). Needs the Quick start's build. Exits non-zero on a difference.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/ensure-packages.sh netpbm

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

pattern='^    \./build/bridge/glyphmint-bridge .* -o docs/[A-Za-z0-9_.-]*\.png$'
mapfile -t commands < <(grep -E "$pattern" README.md)
[ ${#commands[@]} -gt 0 ] || { echo "check-readme-pictures: no picture commands in README.md" >&2; exit 1; }

failed=0
for command in "${commands[@]}"; do
    command=${command#    }
    picture=${command##* -o docs/}
    echo "\$ $command"
    eval "${command% -o docs/*} -o \"\$work/\$picture\""
    [ -f "docs/$picture" ] || { echo "check-readme-pictures: docs/$picture is not committed" >&2; failed=1; continue; }
    if ! cmp -s <(pngtopnm "docs/$picture") <(pngtopnm "$work/$picture"); then
        echo "check-readme-pictures: $picture: the pixels differ from docs/$picture" >&2
        failed=1
    fi
done
[ "$failed" = 0 ] && echo "== check-readme-pictures: ${#commands[@]} pictures as committed"
exit "$failed"
