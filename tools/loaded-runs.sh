#!/usr/bin/env bash
# Runs the whole CTest suite of a build and the page's browser test RUNS times
# in a row on two cores while stress-ng keeps eight busy workers on the same
# two cores: no check may depend on a quiet machine. Stops at the first
# failure. The page test runs where a page has been built (the README's page
# command, build-web/web/glyphmint.html) and Chromium with its driver is
# installed, and is left out with a line that says so elsewhere.
#
# Usage: tools/loaded-runs.sh BUILD_DIR [RUNS [CORES]]
#   CORES: the two cores to pin everything to (default 0,1)
set -euo pipefail
build=$(realpath "${1:?usage: loaded-runs.sh BUILD_DIR [RUNS [CORES]]}")
runs=${2:-10}
cores=${3:-0,1}
cd "$(dirname "$0")/.."

bash tools/ensure-packages.sh stress-ng
page=build-web/web/glyphmint.html
with_page=true
if [ ! -s "$page" ] || ! /usr/bin/python3 -c 'import selenium' 2>/dev/null ||
    ! command -v chromedriver >/dev/null; then
    echo "loaded-runs: no $page, Selenium or chromedriver: the page test is left out"
    with_page=false
fi

taskset -c "$cores" stress-ng --cpu 8 --timeout 0 --quiet &
load=$!
trap 'kill "$load" 2>/dev/null || true; wait "$load" 2>/dev/null || true' EXIT

for ((run = 1; run <= runs; run++)); do
    start=$SECONDS
    taskset -c "$cores" ctest --test-dir "$build" --parallel 2 >"$build/loaded-run.log" 2>&1 ||
        { tail -n 40 "$build/loaded-run.log"; echo "loaded-runs: the suite failed in run $run" >&2; exit 1; }
    line=$(grep -E '^[0-9]+% tests passed' "$build/loaded-run.log")
    if $with_page; then
        taskset -c "$cores" /usr/bin/python3 tests/web_page_test.py --page "$page" \
            --bridge "$build/bridge/glyphmint-bridge" --fonts ../shared/fonts \
            >"$build/loaded-page.log" 2>&1 ||
            { tail -n 40 "$build/loaded-page.log"; echo "loaded-runs: the page test failed in run $run" >&2; exit 1; }
        line="$line; page: $(tail -n 1 "$build/loaded-page.log")"
    fi
    echo "run $run of $runs under load: $line ($((SECONDS - start)) s)"
done
echo "loaded-runs: $runs runs passed under load on cores $cores"
