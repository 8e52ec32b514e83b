#!/usr/bin/env bash
# Differential run of two glyphmint binaries: every input file (the example
# fonts, the benchmark fonts, every fuzz corpus file and every regression
# file), taken both as a text and as a binary source, converted to all three
# types by each binary. Exit status, standard error and the output bytes must
# be identical. Prints the number of conversions compared and exits non-zero
# on the first difference, showing it.
#
# Usage: tools/differential.sh OLD_BINARY NEW_BINARY [EXTRA_INPUT...]
set -euo pipefail

[ $# -ge 2 ] || { echo "usage: $0 OLD_BINARY NEW_BINARY [EXTRA_INPUT...]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphmint-diff.XXXXXX")
trap 'rm -rf "$work"' EXIT

"${CXX:-c++}" -std=c++20 -O2 -o "$work/make_fonts" "$root/bench/make_fonts.cpp"
mkdir -p "$work/bench_fonts"
"$work/make_fonts" "$work/bench_fonts" >/dev/null

inputs=("$root"/examples/*.txt "$work"/bench_fonts/* "$root"/fuzz/corpus/*/*
        "$root"/tests/regressions/* "$@")

compared=0
for input in "${inputs[@]}"; do
    [ -f "$input" ] || continue
    for source_type in txt fnt; do
        for destination_type in fnt txt c; do
            for side in old new; do
                dir=$work/$side
                rm -rf "$dir"
                mkdir -p "$dir"
                cp "$input" "$dir/in.$source_type"
                bin=$old
                [ "$side" = new ] && bin=$new
                set +e
                (cd "$dir" && "$bin" "in.$source_type" -o "out.$destination_type" \
                    2>"$work/$side.err")
                echo $? >"$work/$side.status"
                set -e
                if [ -f "$dir/out.$destination_type" ]; then
                    mv "$dir/out.$destination_type" "$work/$side.out"
                else
                    rm -f "$work/$side.out"
                fi
            done
            for part in status err out; do
                if [ -f "$work/old.$part" ] || [ -f "$work/new.$part" ]; then
                    if ! cmp -s "$work/old.$part" "$work/new.$part"; then
                        echo "differ: $input as .$source_type -> .$destination_type ($part)" >&2
                        diff <(od -c "$work/old.$part" 2>/dev/null | head -20) \
                             <(od -c "$work/new.$part" 2>/dev/null | head -20) >&2 || true
                        exit 1
                    fi
                fi
            done
            compared=$((compared + 1))
        done
    done
done
echo "differential: $compared conversions identical"
