#!/usr/bin/env bash
# The bridge's TrueType, OTB and WOFF2 against the tools of the field. Each
# font at hand (the examples; the real GDOS fonts of ../shared/fonts, with
# and without --charset system, where that folder is; an X11 misc-fixed
# font, a console PSF and Terminus where installed) goes to .ttf, .otb and,
# where the bridge writes it, .woff2, and then:
#   ots-sanitize (the sanitizer browsers run on web fonts) accepts the TTF
#     and the WOFF2;
#   fontTools reads every table with its checksum, every outline point on
#     the curve and on the pixel grid, each left side bearing the glyph's
#     xMin, unitsPerEm a multiple of the pixel size P not above 2048, the
#     line metrics and isFixedPitch as the font has them;
#   the TTF read back through FreeType at P (and the OTB's one strike) gives
#     every glyph of a character as the source's BDF has it, ink and advance;
#   fc-scan reports the family, the style and, for a font of one advance,
#     spacing 100 (mono), for the TTF and the OTB;
#   woff2_decompress gives back the TrueType's tables byte for byte, and
#     fontTools reads them so from the WOFF2;
#   hb-view sets a word in the TTF at P with the ink of the bridge's
#     --sample PNG of the same word.
# Installs what it needs through tools/ensure-packages.sh; prints
# "SKIPPED: reason" and exits 77 where a tool cannot be had. Exits non-zero
# on the first font a check refuses, naming it.
#
# Usage: tools/check-truetype.sh BRIDGE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 BRIDGE" >&2; exit 2; }
bridge=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)

skip() {
    echo "SKIPPED: $*"
    exit 77
}

bash "$root/tools/ensure-packages.sh" python3 python3-fonttools python3-brotli opentype-sanitizer \
    fontconfig libharfbuzz-bin woff2 >/dev/null 2>&1 ||
    skip "the packages python3-fonttools python3-brotli opentype-sanitizer fontconfig libharfbuzz-bin woff2 cannot be installed"
# fontTools is Debian's, for Debian's python3.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
"$python" -c 'import fontTools' 2>/dev/null || skip "fontTools does not import"
for tool in ots-sanitize fc-scan hb-view woff2_decompress; do
    command -v "$tool" >/dev/null || skip "no $tool"
done

woff2=false
usage=$("$bridge" 2>&1 || true)
if grep -q '\.woff2' <<<"$usage"; then
    woff2=true
else
    echo "check-truetype: $bridge writes no WOFF2 (built without the brotli encoder): WOFF2 not checked"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/glyphmint-truetype.XXXXXX")
trap 'rm -rf "$work"' EXIT

# Every source as "PATH|CHARSET|LABEL": CHARSET empty for none.
sources=()
for f in "$root"/examples/*.txt; do
    sources+=("$f||$(basename "$f")")
done
shared=$root/../shared/fonts
if [ -d "$shared" ]; then
    for f in "$shared"/*; do
        case "$f" in
            *.md) continue ;;
        esac
        sources+=("$f||$(basename "$f")" "$f|system|$(basename "$f") --charset system")
    done
else
    echo "check-truetype: no folder $shared: real GDOS fonts not checked"
fi
for f in /usr/share/fonts/X11/misc/6x13.pcf.gz /usr/share/fonts/X11/misc/6x13B.pcf.gz \
    /usr/share/fonts/X11/misc/6x13O.pcf.gz /usr/share/consolefonts/Lat15-Fixed16.psf.gz \
    /usr/share/consolefonts/Lat15-Terminus16.psf.gz; do
    if [ -f "$f" ]; then
        sources+=("$f||$(basename "$f")")
    else
        echo "check-truetype: no $f: not checked"
    fi
done

word=Hamburg
cases=$work/cases
: >"$cases"
n=0
for source in "${sources[@]}"; do
    IFS='|' read -r path charset label <<<"$source"
    n=$((n + 1))
    d=$work/$n
    mkdir -p "$d"
    options=()
    [ -z "$charset" ] || options=(--charset "$charset")
    run() {
        "$bridge" "$@" >"$d/out" 2>&1 || { echo "check-truetype: $label: glyphmint-bridge $*:"; cat "$d/out"; exit 1; }
    }
    run "${options[@]}" "$path" -o "$d/ref.bdf"
    run "${options[@]}" "$path" -o "$d/f.ttf"
    run "${options[@]}" "$path" -o "$d/f.otb"
    if $woff2; then
        run "${options[@]}" "$path" -o "$d/f.woff2"
        ots-sanitize "$d/f.woff2" >"$d/out" 2>&1 ||
            { echo "check-truetype: $label: ots-sanitize refuses the WOFF2:"; cat "$d/out"; exit 1; }
        # woff2_decompress writes its TrueType next to the WOFF2.
        mv "$d/f.ttf" "$d/f.keep" && mv "$d/f.woff2" "$d/w.woff2"
        (cd "$d" && woff2_decompress w.woff2 >/dev/null 2>&1)
        mv "$d/w.ttf" "$d/unpacked.ttf" && mv "$d/f.keep" "$d/f.ttf"
    fi
    ots-sanitize "$d/f.ttf" >"$d/out" 2>&1 ||
        { echo "check-truetype: $label: ots-sanitize refuses the TTF:"; cat "$d/out"; exit 1; }
    pixels=$("$python" - "$d/ref.bdf" <<'EOF'
import sys
props = {}
for line in open(sys.argv[1], encoding="latin-1"):
    words = line.split()
    if len(words) == 2 and words[0] in ("PIXEL_SIZE", "FONT_ASCENT", "FONT_DESCENT"):
        props[words[0]] = int(words[1])
size = props.get("PIXEL_SIZE", 0)
print(size if size > 0 else props.get("FONT_ASCENT", 0) + props.get("FONT_DESCENT", 0))
EOF
    )
    run --size "$pixels" "$d/f.ttf" -o "$d/back_ttf.bdf"
    run "$d/f.otb" -o "$d/back_otb.bdf"
    fc-scan --format '%{family}|%{style}|%{spacing}\n' "$d/f.ttf" >"$d/fc_ttf"
    fc-scan --format '%{family}|%{style}|%{spacing}\n' "$d/f.otb" >"$d/fc_otb"
    # The word set by HarfBuzz, and by the bridge, where the source holds
    # its letters under their ASCII codes (not a console font's places).
    sample=
    case "$path" in
        *.psf.gz) ;;
        *)
            hb-view --font-size="$pixels" --margin=0 --output-format=png -o "$d/hb.png" \
                "$d/f.ttf" "$word" 2>/dev/null
            run "${options[@]}" --scale 1 --sample "$word" "$path" -o "$d/sample.png"
            sample=yes
            ;;
    esac
    printf '%s\t%s\t%s\t%s\t%s\n' "$label" "$d" "$pixels" "$woff2" "$sample" >>"$cases"
done

"$python" "$root/tools/check-truetype.py" "$cases" "$word"
