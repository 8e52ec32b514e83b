#!/usr/bin/env python3
"""Turn a BDF bitmap font into a glyphmint text font (TXT).

Every glyph is placed in a cell of the font's bounding box, so all pictures
are form_height rows high and share one baseline.  With --proportional each
glyph is cropped to its inked columns plus --gap blank columns on the right;
the space character gets --space-width blank columns instead.

The output is written exactly as glyphmint writes text fonts, so that a
TXT -> FNT -> TXT round trip gives back the same file.

glyphmint-bridge converts a BDF as it is; this script stays for what a plain
conversion does not do, cropping each glyph to its ink (--proportional), as
for the proportional example font (examples/ORIGIN.md).

Usage:
  bdf2txt.py FONT.bdf -o FONT.txt [--name NAME] [--font-id N]
             [--proportional] [--gap N] [--space-width N]
             [--first N] [--last N]
"""

import argparse
import sys

MAX_CELL = 39     # widest character glyphmint accepts (max_cell_width < 40)
MAX_HEIGHT = 39   # tallest form glyphmint accepts (form_height < 40)
MAX_ROW = 79      # longest line the text reader takes


def fail(message):
    sys.stderr.write("bdf2txt: %s\n" % message)
    sys.exit(1)


def parse_bdf(path):
    """Returns (properties, bounding box, {code: (bbx, rows of ints)})."""
    props = {}
    fbbx = None
    glyphs = {}
    with open(path, "r", encoding="latin-1") as f:
        lines = iter(f.read().splitlines())
    in_props = False
    for line in lines:
        words = line.split()
        if not words:
            continue
        key = words[0]
        if key == "FONTBOUNDINGBOX":
            fbbx = tuple(int(w) for w in words[1:5])
        elif key == "STARTPROPERTIES":
            in_props = True
        elif key == "ENDPROPERTIES":
            in_props = False
        elif in_props:
            value = line[len(key):].strip()
            props[key] = value.strip('"') if value.startswith('"') else value
        elif key == "STARTCHAR":
            code = None
            bbx = None
            rows = []
            for gline in lines:
                gwords = gline.split()
                if not gwords:
                    continue
                if gwords[0] == "ENCODING":
                    code = int(gwords[1])
                elif gwords[0] == "BBX":
                    bbx = tuple(int(w) for w in gwords[1:5])
                elif gwords[0] == "BITMAP":
                    for bline in lines:
                        if bline.strip() == "ENDCHAR":
                            break
                        rows.append(bline.strip())
                    break
            if code is None or bbx is None:
                fail("glyph without ENCODING or BBX")
            width = bbx[0]
            bits = []
            for hexrow in rows:
                value = int(hexrow, 16) if hexrow else 0
                total = 4 * len(hexrow)
                bits.append([(value >> (total - 1 - i)) & 1 for i in range(width)])
            glyphs[code] = (bbx, bits)
    if fbbx is None:
        fail("no FONTBOUNDINGBOX")
    return props, fbbx, glyphs


def cell_picture(fbbx, bbx, bits):
    """The glyph drawn into a cell of the font's bounding box."""
    cell_w, cell_h, cell_x, cell_y = fbbx
    w, h, x, y = bbx
    cell = [[0] * cell_w for _ in range(cell_h)]
    ascent = cell_h + cell_y          # rows above the baseline
    top_row = ascent - (y + h)        # first cell row of the glyph
    for r in range(h):
        for k in range(w):
            if not bits[r][k]:
                continue
            row, col = top_row + r, x - cell_x + k
            if not (0 <= row < cell_h and 0 <= col < cell_w):
                fail("glyph ink outside the font's bounding box")
            cell[row][col] = 1
    return cell


def crop(cell, gap):
    """Inked columns of the cell plus gap blank columns on the right."""
    used = [k for k in range(len(cell[0])) if any(row[k] for row in cell)]
    if not used:
        return None
    left, right = used[0], used[-1]
    return [row[left:right + 1] + [0] * gap for row in cell]


def heading(code):
    if code < 0x20 or code > 0x7E:
        return "char 0x%02x" % code
    if chr(code) in "\\'":
        return "char '\\%c'" % code
    return "char '%c'" % code


def quoted(name):
    out = []
    for byte in name.encode("latin-1"):
        if 0x20 <= byte <= 0x7E and byte not in (0x5C, 0x22):
            out.append(chr(byte))
        else:
            out.append("\\%03o" % byte)
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description="BDF to glyphmint text font")
    ap.add_argument("bdf")
    ap.add_argument("-o", dest="out", required=True)
    ap.add_argument("--name")
    ap.add_argument("--font-id", type=int, default=1)
    ap.add_argument("--proportional", action="store_true")
    ap.add_argument("--gap", type=int, default=1)
    ap.add_argument("--space-width", type=int)
    ap.add_argument("--first", type=int, default=0x20)
    ap.add_argument("--last", type=int, default=0x7E)
    args = ap.parse_args()

    props, fbbx, glyphs = parse_bdf(args.bdf)
    cell_w, cell_h, _, cell_y = fbbx
    if cell_h > MAX_HEIGHT:
        fail("font is %d rows high; at most %d fit" % (cell_h, MAX_HEIGHT))

    pictures = {}
    for code in range(args.first, args.last + 1):
        if code not in glyphs:
            fail("the BDF font has no glyph for code %d" % code)
        bbx, bits = glyphs[code]
        cell = cell_picture(fbbx, bbx, bits)
        if args.proportional:
            cropped = crop(cell, args.gap)
            if cropped is None:
                width = args.space_width if args.space_width else cell_w // 2
                cropped = [[0] * width for _ in range(cell_h)]
            cell = cropped
        pictures[code] = cell

    widest = max(len(p[0]) for p in pictures.values())
    if widest > MAX_CELL or widest > MAX_ROW:
        fail("widest glyph is %d columns; at most %d fit" % (widest, MAX_CELL))
    if min(len(p[0]) for p in pictures.values()) == 0:
        fail("a glyph of width 0 cannot be read back")

    descent = -cell_y
    ascent_rows = cell_h - descent
    # Distances are counted in rows from the baseline row, the lowest row of
    # a capital letter: the top line lies ascent_rows - 1 rows above it.
    cap = int(props.get("CAP_HEIGHT", ascent_rows))
    xh = int(props.get("X_HEIGHT", cap))
    point = int(props.get("POINT_SIZE", 10 * cell_h)) // 10
    name = args.name or "%s %s" % (props.get("FAMILY_NAME", "font"),
                                   props.get("WEIGHT_NAME", ""))
    if len(name.encode("latin-1")) > 31:
        fail("name longer than 31 bytes")
    flags = 0x00 if args.proportional else 0x08

    out = []
    out.append("GDOSFONT")
    out.append("version 1.0")
    out.append("font_id %d" % args.font_id)
    out.append("point %d" % point)
    out.append('name "%s"' % quoted(name))
    out.append("first_ade %d" % args.first)
    out.append("last_ade %d" % args.last)
    out.append("top %d" % (ascent_rows - 1))
    out.append("ascent %d" % (cap - 1))
    out.append("half %d" % (xh - 1))
    out.append("descent %d" % descent)
    out.append("bottom %d" % descent)
    out.append("max_char_width %d" % widest)
    out.append("max_cell_width %d" % widest)
    out.append("left_offset 0")
    out.append("right_offset 0")
    out.append("thicken 1")
    out.append("ul_size 1")
    out.append("lighten 0x5555")
    out.append("skew 0x5555")
    out.append("flags 0x%02x" % flags)
    out.append("form_height %d" % cell_h)
    for code in range(args.first, args.last + 1):
        out.append(heading(code))
        for row in pictures[code]:
            out.append("".join("X" if b else "." for b in row))
        out.append("endchar")
    out.append("endfont")
    with open(args.out, "w", encoding="latin-1", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
