#!/usr/bin/env bash
# Regenerates the example text fonts in examples/ from the public-domain
# X11 "misc-fixed" fonts that Debian's xfonts-base package carries.
# Needs the Debian packages xfonts-base and pcf2bdf, and python3.
set -euo pipefail
cd "$(dirname "$0")/.."

misc=/usr/share/fonts/X11/misc
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for f in 8x13 9x15; do
    zcat "$misc/$f.pcf.gz" > "$work/$f.pcf"
    pcf2bdf -o "$work/$f.bdf" "$work/$f.pcf"
done

python3 tools/bdf2txt.py "$work/8x13.bdf" -o examples/fixed8x13.txt \
    --font-id 2 --name "Misc Fixed 8x13"
python3 tools/bdf2txt.py "$work/9x15.bdf" -o examples/prop9x15.txt \
    --font-id 3 --name "Misc Fixed 9x15 proportional" \
    --proportional --gap 1 --space-width 4
