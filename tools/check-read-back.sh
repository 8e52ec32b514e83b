#!/usr/bin/env bash
# The bridge's read-back check over a folder of PCF fonts (X11's misc fonts
# by default): each is made BDF by pcf2bdf, converted by the bridge to TXT and
# to FNT, and every file the bridge writes with "done." must read back with
# glyphmint (to FNT and to TXT). A refusal is fine; a file written with
# "done." that glyphmint refuses is a failure and is shown. Prints the counts.
#
# Usage: tools/check-read-back.sh GLYPHMINT GLYPHMINT_BRIDGE [FOLDER]
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: $0 GLYPHMINT GLYPHMINT_BRIDGE [FOLDER]" >&2; exit 2; }
glyphmint=$(realpath "$1")
bridge=$(realpath "$2")
folder=${3:-/usr/share/fonts/X11/misc}
command -v pcf2bdf >/dev/null || { echo "check-read-back: no pcf2bdf, skipped"; exit 0; }
[ -d "$folder" ] || { echo "check-read-back: no $folder, skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
written=0 refused=0 warned=0 failed=0
for pcf in "$folder"/*.pcf.gz "$folder"/*.pcf; do
    [ -e "$pcf" ] || continue
    name=$(basename "$pcf")
    if [[ $pcf == *.gz ]]; then gzip -dc "$pcf" >"$work/in.pcf"; else cp "$pcf" "$work/in.pcf"; fi
    pcf2bdf -o "$work/in.bdf" "$work/in.pcf" 2>/dev/null || continue
    for type in txt fnt; do
        rm -f "$work/out.$type"
        if ! "$bridge" "$work/in.bdf" -o "$work/out.$type" >/dev/null 2>"$work/err"; then
            refused=$((refused + 1))
            continue
        fi
        written=$((written + 1))
        # Warnings other than the glyphs left out outside 0..255.
        if grep -qv '^skipped \|^done\.$' "$work/err"; then warned=$((warned + 1)); fi
        for back in fnt txt; do
            if ! "$glyphmint" "$work/out.$type" -o "$work/back.$back" >/dev/null 2>"$work/back-err"; then
                failed=$((failed + 1))
                echo "$name: the bridge's $type does not read back to $back: $(head -c 200 "$work/back-err")"
            fi
        done
    done
done
echo "check-read-back: $written files written ($warned with a warning of a change), $refused refused, $failed read-back failures"
[ "$failed" -eq 0 ]
