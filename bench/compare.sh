#!/usr/bin/env bash
# Times every conversion of the benchmark fonts as a whole process against two
# floors, side by side in one run:
#   cp        copies the source file (inside the kernel, N bytes);
#   floor (b) glyphmint_floor reads the whole source with read() and writes M
#             bytes, the size of glyphmint's output, with one write(), into
#             the destination truncated in place;
# and, to show what replacing the destination costs, floor (b) replacing: the
# same through a new file that is renamed over the destination, as glyphmint
# replaces a regular file. The commands of every conversion are timed in
# rounds, each round timing every conversion in turn, so a drift of the
# machine's speed reaches all of them alike. Prints the median times, the
# ratios of the medians with their spread from round to round, and the peak
# resident memory, beside the memory goal (twice the larger of source and
# output, plus 2 MiB), as a Markdown table.
#
# The fonts: the generated largest ones and cells39.fnt, a middle one (X11's
# 10x20, through pcf2bdf, when xfonts-base and pcf2bdf are installed or can
# be) and a small real one (examples/fixed8x13.txt), each through all of
# glyphmint's conversions, and glyphmint-bridge's conversions of the same
# fonts: to BDF and of their BDF back, of their BDF to PSF and of that PSF
# back to BDF and FNT, of their BDF to a little-endian FNT (--little-endian)
# and of that FNT back to BDF, and the small one's BDF to a PNG sheet. The
# last column is the ratio the goal is set on: against floor (b) for the
# largest fonts, against floor (b) replacing for the others.
#
# Usage: bench/compare.sh [path/to/glyphmint]
#   Without an argument, builds a Release glyphmint (and the in-process
#   benchmarks, if Google Benchmark is installed) in a temporary folder.
# Environment: RUNS (timed runs of each command, default 150), ROUNDS (how
#   many rounds they are spread over, default 30), WARMUP (untimed runs at the
#   start of each round, default 2), BUILD_DIR (where to build when no binary
#   is given), TIMER=shell (time with a shell loop even where hyperfine is
#   installed), BASELINE and BASELINE_BRIDGE (older programs to time beside
#   them; a conversion an older program cannot make is timed without it),
#   BRIDGE (glyphmint-bridge, if not beside glyphmint).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphmint-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-150}
rounds=${ROUNDS:-30}
warmup=${WARMUP:-2}
per_round=$(((runs + rounds - 1) / rounds))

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

# Floor (b): built with the benchmarks, or compiled here.
floor_bin=$(dirname "$bin")/bench/glyphmint_floor
if [ ! -x "$floor_bin" ]; then
    floor_bin=$work/glyphmint_floor
    "${CC:-cc}" -std=c11 -O2 -o "$floor_bin" "$here/floor.c"
fi
# absolute <program>: its path from the root, if given.
absolute() { [ -n "$1" ] && echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; return 0; }
baseline=$(absolute "${BASELINE:-}")
baseline_bridge=$(absolute "${BASELINE_BRIDGE:-}")
for program in "$baseline" "$baseline_bridge"; do
    [ -z "$program" ] || [ -x "$program" ] || { echo "no baseline binary at $program" >&2; exit 1; }
done

if [ "${TIMER:-}" != shell ] && ! command -v hyperfine >/dev/null 2>&1; then
    bash "$root/tools/ensure-packages.sh" hyperfine >&2 ||
        echo "compare.sh: hyperfine could not be installed; timing with a shell loop" >&2
fi
use_hyperfine() { [ "${TIMER:-}" != shell ] && command -v hyperfine >/dev/null 2>&1; }
have_time=0
[ -x /usr/bin/time ] && /usr/bin/time -f %M true >/dev/null 2>&1 && have_time=1

# time_round <file prefix> <command>...: one round of every command given as
# one quoted word each; appends each run's wall time in milliseconds, one a
# line, to <file prefix>.<index of the command>.
time_round() {
    local prefix=$1
    shift
    if use_hyperfine; then
        hyperfine -N --warmup "$warmup" --runs "$per_round" --export-json "$work/round.json" \
            "$@" >/dev/null 2>&1
        # The pretty-printed JSON has one number a line inside each "times" list.
        awk -v prefix="$prefix" '
            /"command":/ { index_no++ }
            /"times": \[/ { in_times = 1; next }
            in_times && /\]/ { in_times = 0; next }
            in_times { gsub(/[ ,]/, ""); printf "%.6f\n", $0 * 1000 >> (prefix "." index_no) }
        ' "$work/round.json"
    else
        local i n=0 command start end
        for command in "$@"; do
            n=$((n + 1))
            for ((i = 0; i < warmup; i++)); do eval "$command" >/dev/null 2>&1; done
            for ((i = 0; i < per_round; i++)); do
                start=$(date +%s%N)
                eval "$command" >/dev/null 2>&1
                end=$(date +%s%N)
                awk -v t=$((end - start)) 'BEGIN { printf "%.6f\n", t / 1e6 }' >>"$prefix.$n"
            done
        done
    fi
}

# median_ms <file>: the median of the times in it.
median_ms() {
    sort -g "$1" | awk '{ v[NR] = $1 } END {
        if (NR % 2) printf "%.3f", v[(NR + 1) / 2]; else printf "%.3f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# round_spread <times> <floor times>: the spread of the ratio from round to
# round, as "low–high", the quartiles of the rounds' ratios of medians (each
# round's runs are the per_round lines of its turn in each file).
round_spread() {
    awk -v n="$per_round" '
        function median(a, k,    i, j, t) {
            for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
            return k % 2 ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2
        }
        FNR == 1 { file++ }
        { round = int((FNR - 1) / n); t[file, round, (FNR - 1) % n + 1] = $1; if (round + 1 > rounds) rounds = round + 1 }
        END {
            for (r = 0; r < rounds; r++) {
                for (i = 1; i <= n; i++) { a[i] = t[1, r, i]; b[i] = t[2, r, i] }
                q[r + 1] = median(a, n) / median(b, n)
            }
            for (i = 2; i <= rounds; i++) for (j = i; j > 1 && q[j - 1] > q[j]; j--) { x = q[j]; q[j] = q[j - 1]; q[j - 1] = x }
            printf "%.2f–%.2f", q[int((rounds - 1) / 4) + 1], q[int(3 * (rounds - 1) / 4) + 1]
        }' "$1" "$2"
}

echo "Machine: nproc $(nproc), $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), $(. /etc/os-release && echo "$PRETTY_NAME"), kernel $(uname -r), load average $(cut -d' ' -f1-3 /proc/loadavg)"
if use_hyperfine; then
    echo "Timer: $(hyperfine --version), -N; $rounds rounds of $per_round runs of each command after $warmup warm-up runs; medians"
else
    echo "Timer: shell loop; $rounds rounds of $per_round runs of each command after $warmup warm-up runs; medians"
fi
echo "glyphmint: $bin"
[ -n "$baseline" ] && echo "baseline: $baseline"
[ -n "$baseline_bridge" ] && echo "baseline bridge: $baseline_bridge"

# all_types <font>: its conversions to glyphmint's three types.
all_types() { echo "$1:fnt $1:txt $1:c"; }
conversions="$(all_types largest.fnt) $(all_types largest.txt) $(all_types cells39.fnt)"

# glyphmint-bridge, built beside glyphmint (or BRIDGE): the same fonts to BDF,
# and the BDF it writes of them back to the other types. A conversion with a
# BDF side is the bridge's.
bridge=${BRIDGE:-$(dirname "$bin")/bridge/glyphmint-bridge}
[ -x "$bridge" ] || bridge=
# bridge_formats <name> <its BDF>: the BDF to PSF and that PSF (<name>.psf) to
# BDF and FNT; the BDF to a little-endian FNT and that FNT (<name>-le.fnt) to
# BDF. A destination "le.fnt" is a FNT written with --little-endian.
bridge_formats() {
    "$bridge" "$fonts/$2" -o "$fonts/$1.psf" 2>/dev/null
    "$bridge" --little-endian "$fonts/$2" -o "$fonts/$1-le.fnt" 2>/dev/null
    conversions="$conversions $2:psf $1.psf:bdf $1.psf:fnt $2:le.fnt $1-le.fnt:bdf"
}
if [ -n "$bridge" ]; then
    for font in largest.fnt largest.txt cells39.fnt; do
        "$bridge" "$fonts/$font" -o "$fonts/${font/./-}.bdf" 2>/dev/null
    done
    conversions="$conversions largest.fnt:bdf largest.txt:bdf cells39.fnt:bdf"
    # Not to TXT: its cells of 255 pixels pass the 79 columns the text form's
    # lines hold, which the bridge refuses.
    conversions="$conversions largest-fnt.bdf:fnt largest-fnt.bdf:c"
    conversions="$conversions largest-txt.bdf:fnt largest-txt.bdf:txt cells39-fnt.bdf:fnt"
    bridge_formats largest largest-fnt.bdf

    # The middle font: X11's 10x20 as BDF, and the bridge's FNT and TXT of it
    # (the characters 0 to 255; the bridge says it skips the others).
    x11_font=/usr/share/fonts/X11/misc/10x20.pcf.gz
    if ! { command -v pcf2bdf && [ -f "$x11_font" ]; } >/dev/null 2>&1; then
        bash "$root/tools/ensure-packages.sh" pcf2bdf xfonts-base >&2 || true
    fi
    if command -v pcf2bdf >/dev/null 2>&1 && [ -f "$x11_font" ] &&
        pcf2bdf -o "$fonts/10x20.bdf" "$x11_font" 2>/dev/null &&
        "$bridge" "$fonts/10x20.bdf" -o "$fonts/10x20.fnt" 2>/dev/null &&
        "$bridge" "$fonts/10x20.bdf" -o "$fonts/10x20.txt" 2>/dev/null; then
        conversions="$conversions $(all_types 10x20.fnt) $(all_types 10x20.txt)"
        conversions="$conversions $(all_types 10x20.bdf) 10x20.fnt:bdf"
        bridge_formats 10x20 10x20.bdf
    else
        echo "compare.sh: no pcf2bdf or no X11 10x20 font; the middle font is left out" >&2
    fi
fi
# The small font: the example, its FNT, and its BDF.
cp "$root/examples/fixed8x13.txt" "$fonts/fixed8x13.txt"
"$bin" "$fonts/fixed8x13.txt" -o "$fonts/fixed8x13.fnt" 2>/dev/null
conversions="$conversions $(all_types fixed8x13.txt) $(all_types fixed8x13.fnt)"
if [ -n "$bridge" ]; then
    "$bridge" "$fonts/fixed8x13.txt" -o "$fonts/fixed8x13.bdf" 2>/dev/null
    conversions="$conversions fixed8x13.txt:bdf $(all_types fixed8x13.bdf)"
    bridge_formats fixed8x13 fixed8x13.bdf
    # One sheet, where the bridge has its PNG writer.
    "$bridge" "$fonts/fixed8x13.bdf" -o "$work/sheet.png" 2>/dev/null &&
        conversions="$conversions fixed8x13.bdf:png"
fi

# A conversion with a side that is not glyphmint's (FNT, TXT, C), or that
# writes a little-endian FNT, is the bridge's.
is_bridge() { [[ ! ${1%%:*} =~ \.(fnt|txt)$ || ! ${1##*:} =~ ^(fnt|txt|c)$ ]]; }
# options_of <conversion>: the options its command line takes.
options_of() { [[ ${1##*:} != le.fnt ]] || echo --little-endian; }
program_of() { if is_bridge "$1"; then echo "$bridge"; else echo "$bin"; fi; }
baseline_of() { if is_bridge "$1"; then echo "$baseline_bridge"; else echo "$baseline"; fi; }
declare -A baseline_cannot
with_baseline() { [ -n "$(baseline_of "$1")" ] && [ -z "${baseline_cannot[$1]:-}" ]; }
any_baseline=
[ -n "$baseline$baseline_bridge" ] && any_baseline=1
# The goal's floor: floor (b) for the largest fonts, else floor (b) replacing.
is_largest() { [[ $1 == largest* ]]; }

# Every conversion once, checked, to know M and to have the output for
# comparison with the baseline.
q() { printf '%q' "$1"; }
declare -A size_of
for conversion in $conversions; do
    source=$fonts/${conversion%%:*}
    to=${conversion##*:}
    out=$work/out.$to
    # shellcheck disable=SC2046 # the options are words
    "$(program_of "$conversion")" $(options_of "$conversion") "$source" -o "$out" 2>"$work/stderr" ||
        { cat "$work/stderr"; exit 1; }
    [ "$(tail -n 1 "$work/stderr")" = "done." ] || { cat "$work/stderr"; exit 1; }
    size_of[$conversion]=$(stat -c %s "$out")
    if with_baseline "$conversion"; then
        # shellcheck disable=SC2046
        if ! "$(baseline_of "$conversion")" $(options_of "$conversion") "$source" \
            -o "$work/base_out.$to" 2>/dev/null; then
            baseline_cannot[$conversion]=1
            continue
        fi
        # The C output names its own path in its second line.
        skip=1
        [ "$to" = c ] && skip=3
        cmp -s <(tail -n +$skip "$out") <(tail -n +$skip "$work/base_out.$to") ||
            if is_bridge "$conversion"; then
                # The bridge's output may change between versions: noted.
                echo "compare.sh: the baseline bridge writes other bytes for $conversion" >&2
            else
                echo "baseline output differs for $conversion" >&2
                exit 1
            fi
    fi
done

for ((round = 1; round <= rounds; round++)); do
    for conversion in $conversions; do
        source=$fonts/${conversion%%:*}
        to=${conversion##*:}
        tag=$work/times.${conversion/:/.}
        options=$(options_of "$conversion")
        commands=("$(q "$(program_of "$conversion")") ${options:+$options }$(q "$source") -o $(q "$work/out.$to")"
                  "cp $(q "$source") $(q "$work/copy")"
                  "$(q "$floor_bin") $(q "$source") $(q "$work/floor.$to") ${size_of[$conversion]}"
                  "$(q "$floor_bin") $(q "$source") $(q "$work/replaced.$to") ${size_of[$conversion]} replace")
        with_baseline "$conversion" &&
            commands+=("$(q "$(baseline_of "$conversion")") ${options:+$options }$(q "$source") -o $(q "$work/base_out.$to")")
        time_round "$tag" "${commands[@]}"
    done
done

echo
if [ -n "$any_baseline" ]; then
    echo "| Conversion | Source | N bytes | M bytes | program ms | cp ms | floor (b) ms | / cp | / floor (b) | floor (b) replacing ms | / replacing | goal ratio | its rounds | baseline ms | baseline goal ratio | its rounds | peak RSS KiB | baseline peak RSS KiB | floor (b) peak RSS KiB | memory goal KiB |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
else
    echo "| Conversion | Source | N bytes | M bytes | program ms | cp ms | floor (b) ms | / cp | / floor (b) | floor (b) replacing ms | / replacing | goal ratio | its rounds | peak RSS KiB | floor (b) peak RSS KiB | memory goal KiB |"
    echo "|---|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
fi
for conversion in $conversions; do
    source=$fonts/${conversion%%:*}
    to=${conversion##*:}
    from=${source##*.}
    tag=$work/times.${conversion/:/.}
    t_conv=$(median_ms "$tag.1")
    t_copy=$(median_ms "$tag.2")
    t_floor=$(median_ms "$tag.3")
    t_replace=$(median_ms "$tag.4")
    t_goal=$t_replace
    goal_tag=$tag.4
    is_largest "$(basename "$source")" && t_goal=$t_floor && goal_tag=$tag.3
    # shellcheck disable=SC2046
    m_conv=$(peak_kb "$(program_of "$conversion")" $(options_of "$conversion") "$source" -o "$work/out.$to")
    m_floor=$(peak_kb "$floor_bin" "$source" "$work/floor.$to" "${size_of[$conversion]}")
    # The memory goal: twice the larger of source and output, plus 2 MiB.
    m_goal=$(awk -v n="$(stat -c %s "$source")" -v m="${size_of[$conversion]}" \
        'BEGIN { printf "%d", 2 * (n > m ? n : m) / 1024 + 2048 }')
    name="${from^^}→${to^^}"
    [ "$to" = le.fnt ] && name="${from^^}→FNT (little-endian)"
    is_bridge "$conversion" && name="$name (bridge)"
    row=$(printf '| %s | %s | %d | %d | %s | %s | %s | %s | %s | %s | %s | %s |' \
        "$name" "$(basename "$source")" "$(stat -c %s "$source")" \
        "${size_of[$conversion]}" "$t_conv" "$t_copy" "$t_floor" \
        "$(ratio "$t_conv" "$t_copy")" "$(ratio "$t_conv" "$t_floor")" \
        "$t_replace" "$(ratio "$t_conv" "$t_replace")" "$(ratio "$t_conv" "$t_goal")")
    row="$row $(round_spread "$tag.1" "$goal_tag") |"
    if [ -n "$any_baseline" ] && ! with_baseline "$conversion"; then
        row="$row n/a | n/a | n/a | $m_conv | n/a | $m_floor | $m_goal |"
    elif [ -n "$any_baseline" ]; then
        t_base=$(median_ms "$tag.5")
        # shellcheck disable=SC2046
        m_base=$(peak_kb "$(baseline_of "$conversion")" $(options_of "$conversion") "$source" -o "$work/base_out.$to")
        row="$row $t_base | $(ratio "$t_base" "$t_goal") | $(round_spread "$tag.5" "$goal_tag") | $m_conv | $m_base | $m_floor | $m_goal |"
    else
        row="$row $m_conv | $m_floor | $m_goal |"
    fi
    echo "$row"
done

if [ -x "$bench_bin" ]; then
    echo
    echo "In-process (Google Benchmark; readers count bytes read, writers bytes written, conversions source bytes):"
    middle=
    [ -f "$fonts/10x20.bdf" ] && middle=$fonts/10x20.bdf
    GLYPHMINT_BENCH_BDF=$middle "$bench_bin" --benchmark_filter='largest|cells39|10x20' \
        --benchmark_min_time=0.5 2>/dev/null |
        awk '/^(read|write|convert)_/ { printf "  %-40s %12s %s  %s\n", $1, $2, $3, $NF }'
fi
