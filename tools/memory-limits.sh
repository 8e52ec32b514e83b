#!/usr/bin/env bash
# Runs every conversion of an example font under a band of address-space
# limits (ulimit -v) and sorts each run into a class: "done" (status 0,
# done.), "memory" (status 1, exactly memory and aborted.), "no start" (the
# dynamic loader could not load the program at all, status 127) or "other", which
# is a fault: a crash, std::terminate, any other message or status.
#
#   tools/memory-limits.sh BINARY [LOWEST_KIB HIGHEST_KIB STEP_KIB]
#
# The default band, 1024 to 12288 KiB in steps of 16, covers the limits at
# which the dynamic loader fails, those at which the run has too little
# memory, and enough above to convert. Prints a table of counts per
# conversion and each "other" run; exits 1 if there was one. A sanitizer
# build can't run under such limits.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=$(realpath "${1:?usage: memory-limits.sh BINARY [LOWEST HIGHEST STEP]}")
lowest=${2:-1024}
highest=${3:-12288}
step=${4:-16}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/prop9x15.txt "$work/in.txt"
"$binary" "$work/in.txt" -o "$work/in.fnt" 2>/dev/null

faults=0
printf '%-12s %6s %6s %9s %6s\n' conversion done memory "no start" other
for source in in.txt in.fnt; do
    for type in fnt txt c; do
        declare -A count=([done]=0 [memory]=0 [nostart]=0 [other]=0)
        for ((limit = lowest; limit <= highest; limit += step)); do
            rm -f "$work/out.$type"
            status=0
            (cd "$work" && ulimit -v "$limit" && exec "$binary" "$source" -o "out.$type") \
                2>"$work/err" || status=$?
            if [ "$status" = 0 ] && printf 'done.\n' | cmp -s - "$work/err"; then
                class=done
            elif [ "$status" = 1 ] && printf 'memory\naborted.\n' | cmp -s - "$work/err"; then
                class=memory
            elif [ "$status" = 127 ]; then
                # The dynamic loader's own failure; the program never ends so.
                class=nostart
            else
                class=other
                faults=$((faults + 1))
                echo "   $source -> out.$type at $limit KiB: status $status: $(head -c 200 "$work/err")"
            fi
            count[$class]=$((count[$class] + 1))
        done
        printf '%-12s %6d %6d %9d %6d\n' "${source#in.} -> $type" "${count[done]}" \
            "${count[memory]}" "${count[nostart]}" "${count[other]}"
        unset count
    done
done
[ "$faults" = 0 ] || { echo "memory-limits: $faults runs ended in neither done. nor memory" >&2; exit 1; }
