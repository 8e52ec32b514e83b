#!/usr/bin/env bash
# Times every conversion of the largest fonts as a whole process against the
# floor: starting a process that copies the same input file (cp). Prints the
# mean times, the ratios, and the peak resident memory of each conversion next
# to that of the copy, as a Markdown table.
#
# Usage: bench/compare.sh [path/to/glyphmint]
#   Without an argument, builds a Release glyphmint (and the in-process
#   benchmarks, if Google Benchmark is installed) in a temporary folder.
# Environment: RUNS (hyperfine minimum runs, default 100), WARMUP (default 10),
#   BUILD_DIR (where to build when no binary is given), TIMER=shell (time
#   with a shell loop even where hyperfine is installed).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphmint-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-100}
warmup=${WARMUP:-10}

if [ $# -ge 1 ]; then
    bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
    bench_bin=$(dirname "$bin")/bench/glyphmint_bench
else
    build=${BUILD_DIR:-$work/build}
    bin=$(bash "$root/tools/release-build.sh" "$build" -DGLYPHMINT_BENCH=ON 2>"$work/build.log") ||
        bin=$(bash "$root/tools/release-build.sh" "$build" -DGLYPHMINT_BENCH=OFF) ||
        { cat "$work/build.log"; exit 1; }
    bench_bin=$build/bench/glyphmint_bench
fi
[ -x "$bin" ] || { echo "no glyphmint binary at $bin" >&2; exit 1; }

# The fonts: the generator is standalone, so it is compiled here directly.
"${CXX:-c++}" -std=c++20 -O2 -o "$work/make_fonts" "$here/make_fonts.cpp"
fonts=$work/fonts
mkdir -p "$fonts"
"$work/make_fonts" "$fonts"

use_hyperfine() { [ "${TIMER:-}" != shell ] && command -v hyperfine >/dev/null 2>&1; }
if [ "${TIMER:-}" != shell ] && ! command -v hyperfine >/dev/null 2>&1; then
    bash "$root/tools/ensure-packages.sh" hyperfine >&2 ||
        echo "compare.sh: hyperfine could not be installed; timing with a shell loop" >&2
fi
have_time=0
[ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1 && have_time=1

# mean_ms <command...>: mean wall time of one run in milliseconds.
mean_ms() {
    if use_hyperfine; then
        hyperfine -N --warmup "$warmup" --min-runs "$runs" --export-csv "$work/t.csv" \
            "$(printf '%q ' "$@")" >/dev/null 2>&1
        awk -F, 'NR == 2 { printf "%.3f", $2 * 1000 }' "$work/t.csv"
    else
        # No hyperfine: repeated runs between two clock readings.
        local i start end
        for ((i = 0; i < warmup; i++)); do "$@" >/dev/null 2>&1; done
        start=$(date +%s%N)
        for ((i = 0; i < runs; i++)); do "$@" >/dev/null 2>&1; done
        end=$(date +%s%N)
        awk -v t=$((end - start)) -v n="$runs" 'BEGIN { printf "%.3f", t / n / 1e6 }'
    fi
}

# peak_kb <command...>: largest peak resident set of three runs, in KiB.
peak_kb() {
    if [ "$have_time" = 0 ]; then
        echo "n/a"
        return
    fi
    local i m best=0
    for i in 1 2 3; do
        m=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
        [ "$m" -gt "$best" ] && best=$m
    done
    echo "$best"
}

echo "Machine: nproc $(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r)"
if use_hyperfine; then
    echo "Timer: $(hyperfine --version), -N, $warmup warm-up runs, at least $runs runs"
else
    echo "Timer: shell loop of $runs runs after $warmup warm-up runs (hyperfine not used)"
fi
echo
echo "| Conversion | Source | Source bytes | Output bytes | glyphmint ms | cp source ms | ratio | cp output ms | ratio to output copy | peak RSS KiB | cp peak RSS KiB |"
echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|"

conversions="largest.fnt:fnt largest.fnt:txt largest.fnt:c largest.txt:fnt largest.txt:txt largest.txt:c cells39.fnt:fnt cells39.fnt:txt cells39.fnt:c"
for conversion in $conversions; do
    source=$fonts/${conversion%%:*}
    to=${conversion##*:}
    from=${source##*.}
    out=$work/out.$to
    "$bin" "$source" -o "$out" 2>"$work/stderr" || { cat "$work/stderr"; exit 1; }
    [ "$(cat "$work/stderr")" = "done." ] || { cat "$work/stderr"; exit 1; }
    # The output is kept as a file of its own so that copying it shows what
    # writing that many bytes costs.
    cp "$out" "$work/written.$to"
    t_conv=$(mean_ms "$bin" "$source" -o "$out")
    t_copy=$(mean_ms cp "$source" "$work/copy")
    t_out=$(mean_ms cp "$work/written.$to" "$work/copy_out")
    m_conv=$(peak_kb "$bin" "$source" -o "$out")
    m_copy=$(peak_kb cp "$source" "$work/copy")
    printf '| %s→%s | %s | %d | %d | %s | %s | %s | %s | %s | %s | %s |\n' \
        "${from^^}" "${to^^}" "$(basename "$source")" "$(stat -c %s "$source")" \
        "$(stat -c %s "$out")" "$t_conv" "$t_copy" \
        "$(awk -v a="$t_conv" -v b="$t_copy" 'BEGIN { printf "%.2f", a / b }')" "$t_out" \
        "$(awk -v a="$t_conv" -v b="$t_out" 'BEGIN { printf "%.2f", a / b }')" \
        "$m_conv" "$m_copy"
done

if [ -x "$bench_bin" ]; then
    echo
    echo "In-process (Google Benchmark; conversions count source bytes):"
    "$bench_bin" --benchmark_filter='largest|cells39' --benchmark_min_time=0.5 2>/dev/null |
        awk '/^(read|write|convert)_/ { printf "  %-40s %12s %s  %s\n", $1, $2, $3, $NF }'
fi
