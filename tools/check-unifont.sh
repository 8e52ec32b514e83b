#!/usr/bin/env bash
# GNU Unifont through glyphmint-bridge's .hex reader and writer: Debian's
# unifont.hex (package unifont) read to BDF must give every glyph of the PCF
# that xfonts-unifont makes of the same version (through pcf2bdf) pixel for
# pixel, at the same advance and under the same code point, and unifont.hex
# written again as .hex must be the same bytes. Prints the glyph count.
# Where the packages cannot be installed it prints a line "SKIPPED: REASON"
# and exits with status 77.
#
# Usage: tools/check-unifont.sh GLYPHMINT-BRIDGE
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 GLYPHMINT-BRIDGE" >&2; exit 2; }
bridge=$(realpath "$1")
cd "$(dirname "$0")/.."

if ! bash tools/ensure-packages.sh unifont xfonts-unifont pcf2bdf python3; then
    echo "unifont: SKIPPED: unifont, xfonts-unifont, pcf2bdf or python3 cannot be installed here"
    exit 77
fi
hex=$(dpkg -L unifont | grep -m 1 '/unifont\.hex$' || true)
pcf=$(dpkg -L xfonts-unifont | grep -m 1 '/unifont\.pcf\.gz$' || true)
[ -n "$hex" ] && [ -f "$hex" ] || { echo "unifont: the unifont package has no unifont.hex" >&2; exit 1; }
[ -n "$pcf" ] && [ -f "$pcf" ] ||
    { echo "unifont: the xfonts-unifont package has no unifont.pcf.gz" >&2; exit 1; }
[ "$(dpkg-query -W -f='${Version}' unifont)" = "$(dpkg-query -W -f='${Version}' xfonts-unifont)" ] ||
    { echo "unifont: unifont and xfonts-unifont are of other versions" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/glyphmint-unifont.XXXXXX")
trap 'rm -rf "$work"' EXIT

echo "\$ glyphmint-bridge $hex -o unifont.bdf"
"$bridge" "$hex" -o "$work/unifont.bdf"
gzip -dc "$pcf" >"$work/unifont.pcf"
pcf2bdf -o "$work/pcf.bdf" "$work/unifont.pcf"

# Each glyph of a BDF file as its advance and the pixels it inks, counted
# from the pen on the baseline: boxes of other sizes draw the same glyph.
python3 - "$work/unifont.bdf" "$work/pcf.bdf" <<'PYTHON'
import sys

def glyphs(path):
    found = {}
    with open(path, encoding="latin-1") as f:
        lines = iter(f.read().split("\n"))
    for line in lines:
        if not line.startswith("STARTCHAR"):
            continue
        code = advance = box = None
        for line in lines:
            words = line.split()
            if words[0] == "ENCODING":
                code = int(words[1])
            elif words[0] == "DWIDTH":
                advance = int(words[1])
            elif words[0] == "BBX":
                box = [int(w) for w in words[1:5]]
            elif words[0] == "BITMAP":
                break
        width, height, x, y = box
        pixels = set()
        for row in range(height):
            bits = int(next(lines), 16)
            digits = (width + 7) // 8 * 8
            for column in range(width):
                if bits >> (digits - 1 - column) & 1:
                    pixels.add((x + column, y + height - 1 - row))
        if code in found:
            sys.exit(f"unifont: {path}: code {code} twice")
        found[code] = (advance, frozenset(pixels))
    return found

ours, theirs = glyphs(sys.argv[1]), glyphs(sys.argv[2])
if ours.keys() != theirs.keys():
    only_ours = sorted(ours.keys() - theirs.keys())[:5]
    only_theirs = sorted(theirs.keys() - ours.keys())[:5]
    sys.exit(f"unifont: other code points: only in .hex {only_ours}, only in the PCF {only_theirs}")
differ = [code for code in ours if ours[code] != theirs[code]]
if differ:
    sys.exit(f"unifont: {len(differ)} glyphs differ from the PCF's, the first U+{differ[0]:04X}")
print(f"unifont: all {len(ours)} glyphs of unifont.hex equal the PCF's pixel for pixel")
PYTHON

echo "\$ glyphmint-bridge $hex -o unifont.hex"
"$bridge" "$hex" -o "$work/unifont.hex"
cmp "$hex" "$work/unifont.hex"
echo "unifont: unifont.hex written again as .hex is the same $(wc -c <"$hex") bytes"
