#!/usr/bin/env bash
# Differential run of two glyphmint-bridge binaries. Every BDF input (the fuzz
# corpus of the BDF reader, the BDF the old bridge writes from every example,
# fuzz corpus and regression file taken as a text and as a binary font, and
# the X11 misc fonts through pcf2bdf where both are installed) is converted
# to TXT, FNT and C, and every text and binary input to BDF, by each binary.
# Then every other source format goes to every destination, without and with
# --charset: the examples, the fuzz corpora of the PSF, GDOS and FreeType
# readers, the GDOS files of ../shared/fonts, the console fonts, the X11 fonts
# as FreeType reads them and the outline fonts installed, each to the types
# in EVERY_TO, and the examples with each writer's options.
# Exit status, standard error and the output bytes must be identical. Prints
# the number of conversions compared and exits non-zero on the first
# difference, showing it.
#
# With --beyond-old, a conversion that the old binary refuses, or in which it
# widens a cell or gives a glyph of advance 0 a blank column (warnings that
# only those conversions print), or an FNT it writes with a form of no rows
# (its cells then have no columns either), is counted apart instead of
# compared: for a new bridge that reads more GDOS files and keeps such glyphs
# and their advances as they are.
#
# Usage: tools/bridge-differential.sh [--beyond-old] OLD_BRIDGE NEW_BRIDGE [EXTRA_BDF...]
# Environment: BDF_TO ("txt fnt c" by default; add bdf when both bridges
#   convert BDF to BDF) the types every BDF input is converted to;
#   EVERY_TO ("txt fnt c bdf psf png" by default, empty for none) the types
#   every other source is converted to; CHARSETS ("cp437" by default) the
#   sets each of those conversions is made with besides none; PNG_PIXELS=1
#   compares each PNG written by its pixels (netpbm's pngtopnm) instead of
#   its bytes, for a new bridge that encodes the same pictures otherwise
#   (its exit status and standard error are still compared byte for byte).
set -euo pipefail

beyond_old=false
if [ "${1:-}" = --beyond-old ]; then
    beyond_old=true
    shift
fi
[ $# -ge 2 ] || { echo "usage: $0 [--beyond-old] OLD_BRIDGE NEW_BRIDGE [EXTRA_BDF...]" >&2; exit 2; }
old=$(realpath "$1")
new=$(realpath "$2")
shift 2
root=$(cd "$(dirname "$0")/.." && pwd)
[ -z "${PNG_PIXELS:-}" ] || bash "$root/tools/ensure-packages.sh" netpbm
work=$(mktemp -d "${TMPDIR:-/tmp}/glyphmint-bridge-diff.XXXXXX")
trap 'rm -rf "$work"' EXIT

compared=0
beyond=0
# compare SOURCE_FILE SOURCE_TYPE DESTINATION_TYPE [OPTION...]
compare() {
    local input=$1 source_type=$2 destination_type=$3 side dir bin part
    shift 3
    for side in old new; do
        dir=$work/$side
        rm -rf "$dir"
        mkdir -p "$dir"
        cp "$input" "$dir/in.$source_type"
        bin=$old
        [ "$side" = new ] && bin=$new
        set +e
        (cd "$dir" && "$bin" "$@" "in.$source_type" -o "out.$destination_type" 2>"$work/$side.err")
        echo $? >"$work/$side.status"
        set -e
        if [ -f "$dir/out.$destination_type" ]; then
            mv "$dir/out.$destination_type" "$work/$side.out"
        else
            rm -f "$work/$side.out"
        fi
    done
    if $beyond_old && { [ "$(cat "$work/old.status")" != 0 ] ||
                        grep -q 'widened\|blank column' "$work/old.err" ||
                        { [ "$destination_type" = fnt ] &&
                          [ "$(od -An -tx1 -j82 -N2 "$work/old.out" | tr -d ' ')" = 0000 ]; }; }; then
        beyond=$((beyond + 1))
        return
    fi
    if [ -n "${PNG_PIXELS:-}" ] && [ "$destination_type" = png ]; then
        for side in old new; do
            if [ -f "$work/$side.out" ]; then
                pngtopnm "$work/$side.out" >"$work/$side.pnm"
                mv "$work/$side.pnm" "$work/$side.out"
            fi
        done
    fi
    for part in status err out; do
        if [ -f "$work/old.$part" ] || [ -f "$work/new.$part" ]; then
            if ! cmp -s "$work/old.$part" "$work/new.$part"; then
                echo "differ: $input as .$source_type -> .$destination_type $* ($part)" >&2
                diff <(od -c "$work/old.$part" 2>/dev/null | head -20) \
                     <(od -c "$work/new.$part" 2>/dev/null | head -20) >&2 || true
                exit 1
            fi
        fi
    done
    compared=$((compared + 1))
}

mkdir -p "$work/bdf"
gdos_inputs=("$root"/examples/*.txt "$root"/fuzz/corpus/fnt_reader/* "$root"/fuzz/corpus/text_reader/*
             "$root"/fuzz/corpus/round_trip/* "$root"/tests/regressions/*)
n=0
for input in "${gdos_inputs[@]}"; do
    [ -f "$input" ] || continue
    for source_type in txt fnt; do
        compare "$input" "$source_type" bdf
        if [ -f "$work/old.out" ]; then
            n=$((n + 1))
            cp "$work/old.out" "$work/bdf/written-$n.bdf"
        fi
    done
done

bdf_inputs=("$root"/fuzz/corpus/bdf_reader/* "$work"/bdf/*.bdf "$@")
if command -v pcf2bdf >/dev/null && [ -d /usr/share/fonts/X11/misc ]; then
    for pcf in /usr/share/fonts/X11/misc/*.pcf.gz; do
        name=$(basename "$pcf" .pcf.gz)
        zcat "$pcf" | pcf2bdf -o "$work/bdf/x11-$name.bdf"
        bdf_inputs+=("$work/bdf/x11-$name.bdf")
    done
fi
for input in "${bdf_inputs[@]}"; do
    [ -f "$input" ] || continue
    for destination_type in ${BDF_TO:-txt fnt c}; do
        compare "$input" bdf "$destination_type"
    done
done
# The type a file is read as, from its name: its extension in lower case,
# gzip's with the one before it.
type_of() {
    local name=${1##*/}
    name=${name,,}
    case $name in
        *.*.gz) name=${name%.gz}; echo "${name##*.}.gz" ;;
        *.*) echo "${name##*.}" ;;
    esac
}

every_inputs=("$root"/examples/*.txt "$root"/fuzz/corpus/psf_reader/* "$root"/fuzz/corpus/gdos_reader/*
              "$root"/fuzz/corpus/freetype_reader/* "$root"/../shared/fonts/*
              /usr/share/consolefonts/*.psf* /usr/share/fonts/X11/misc/*.pcf.gz
              /usr/share/fonts/truetype/*/*.ttf /usr/share/fonts/opentype/*/*.otf)
for input in "${every_inputs[@]}"; do
    [ -f "$input" ] || continue
    source_type=$(type_of "$input")
    case $source_type in
        txt|fnt|vga|ega|cga|b30|eps|elq|elo|hph|x20|tjl|psf|psfu|psf.gz|psfu.gz|pcf|pcf.gz|fon|ttf|otf) ;;
        *) continue ;;  # corpus files named otherwise are taken as the corpus's reader reads them
    esac
    for destination_type in ${EVERY_TO-txt fnt c bdf psf png}; do
        compare "$input" "$source_type" "$destination_type"
        for set in ${CHARSETS-cp437}; do
            compare "$input" "$source_type" "$destination_type" --charset "$set"
        done
    done
done
# The corpora's files have no extension: each as the type its reader takes.
for pair in psf_reader:psf gdos_reader:fnt freetype_reader:pcf; do
    for input in "$root"/fuzz/corpus/"${pair%%:*}"/*; do
        [ -f "$input" ] || continue
        case $input in *.*) continue ;; esac
        for destination_type in ${EVERY_TO-txt fnt c bdf psf png}; do
            compare "$input" "${pair##*:}" "$destination_type"
        done
    done
done
# Each writer's options, and options refused for a destination.
for input in "$root"/examples/*.txt; do
    compare "$input" txt fnt --little-endian
    compare "$input" txt vga --little-endian
    compare "$input" txt bdf --little-endian
    compare "$input" txt psf --psf1
    compare "$input" txt png --scale 3
    compare "$input" txt png --sample "Glyph mint"
    compare "$input" txt png --charset cp437 --sample "Glyph mint"
    compare "$input" txt txt --scale 2
    compare "$input" txt fnt --size 12
done
if $beyond_old; then
    echo "bridge differential: $compared conversions identical, $beyond beyond the old bridge"
else
    echo "bridge differential: $compared conversions identical"
fi
