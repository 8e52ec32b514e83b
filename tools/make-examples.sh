#!/usr/bin/env bash
# Regenerates the example text fonts in examples/ from the public-domain
# X11 "misc-fixed" fonts that Debian's xfonts-base package carries.
# Needs the Debian packages xfonts-base and pcf2bdf, python3, and a built
# glyphmint-bridge.
#
# Usage: tools/make-examples.sh [path/to/glyphmint-bridge]
#   The bridge defaults to build/bridge/glyphmint-bridge. EXAMPLES_DIR names
#   another folder to write the fonts into (default examples/).
set -euo pipefail
cd "$(dirname "$0")/.."

bridge=${1:-build/bridge/glyphmint-bridge}
[ -x "$bridge" ] || { echo "make-examples: no glyphmint-bridge at $bridge" >&2; exit 1; }
out=${EXAMPLES_DIR:-examples}
misc=/usr/share/fonts/X11/misc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for f in 8x13 9x15; do
    zcat "$misc/$f.pcf.gz" > "$work/$f.pcf"
    pcf2bdf -o "$work/$f.bdf" "$work/$f.pcf"
done

# with_properties IN OUT LINE...: the BDF with property lines added before
# ENDPROPERTIES and counted in STARTPROPERTIES.
with_properties() {
    local in=$1 out=$2
    shift 2
    awk -v n=$# -v lines="$(printf '%s\n' "$@")" '
        /^STARTPROPERTIES / { print "STARTPROPERTIES " $2 + n; next }
        /^ENDPROPERTIES/ { print lines }
        { print }' "$in" > "$out"
}

# The fixed font is a plain conversion: the BDF's glyphs and header, with the
# font's number, name and code range given in glyphmint's own properties.
with_properties "$work/8x13.bdf" "$work/fixed8x13.bdf" \
    'GLYPHMINT_FONT_ID 2' 'GLYPHMINT_NAME "Misc Fixed 8x13"' \
    'GLYPHMINT_FIRST_ADE 32' 'GLYPHMINT_LAST_ADE 126'
msg=$("$bridge" "$work/fixed8x13.bdf" -o "$out/fixed8x13.txt" 2>&1) ||
    { echo "$msg" >&2; exit 1; }

# The proportional font crops every glyph to its ink, which no plain
# conversion does; the script does that.
python3 tools/bdf2txt.py "$work/9x15.bdf" -o "$out/prop9x15.txt" \
    --font-id 3 --name "Misc Fixed 9x15 proportional" \
    --proportional --gap 1 --space-width 4
