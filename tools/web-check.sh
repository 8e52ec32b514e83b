#!/usr/bin/env bash
# The page: built with the README's one command, then opened from disk in
# headless Chromium by tests/web_page_test.py (the one file copied alone, opened
# from disk and from a static server) and checked against the
# glyphmint-bridge given, on the example fonts, the real fonts of
# ../shared/fonts (when the folder is there) and damaged ones. Where
# emscripten or Chromium cannot be installed it says so and exits with
# status 77 (skipped). The README's screenshots of the page
# (docs/web-page*.png) are made again and compared with the committed ones;
# --update-screenshots writes them instead.
#
# Usage: tools/web-check.sh GLYPHMINT-BRIDGE [--update-screenshots | SCREENSHOT.png]
set -euo pipefail
bridge=$(realpath "$1")
update=
screenshot=
case "${2:-}" in
    --update-screenshots) update=--update-screenshots ;;
    "") ;;
    *) screenshot=$(realpath -m "$2") ;;
esac
cd "$(dirname "$0")/.."

if ! bash tools/ensure-packages.sh emscripten chromium chromium-driver python3-selenium; then
    echo "web: SKIPPED: emscripten, Chromium or its driver cannot be installed here"
    exit 77
fi

# The README's command, as written; the .html it names is what it must make.
command=$(grep -m 1 -E '^ *cmake --workflow --preset web' README.md | sed 's/^ *//')
[ -n "$command" ] || { echo "web: no page command in README.md" >&2; exit 1; }
page=$(printf '%s\n' "$command" | grep -o '[^ ]*\.html' | head -n 1)
[ -n "$page" ] || { echo "web: the README's page command names no .html" >&2; exit 1; }

# Warnings are errors here too: the build folder is configured so first, and
# the README's command keeps the setting.
rm -rf build-web
cmake --preset web -DGLYPHMINT_WERROR=ON >/dev/null
echo "\$ $command"
eval "$command" >/dev/null
[ -s "$page" ] || { echo "web: the README's command made no $page" >&2; exit 1; }

/usr/bin/python3 tests/web_page_test.py --page "$page" --bridge "$bridge" \
    --fonts ../shared/fonts --screenshots docs $update ${screenshot:+--screenshot "$screenshot"}
