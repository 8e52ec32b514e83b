#!/usr/bin/env python3
"""The checks of tools/check-truetype.sh that read the fonts: fontTools over
the TTF and the OTB, the fonts read back through FreeType against the
source's BDF, fc-scan's family, style and spacing, the WOFF2 (unpacked, and
as fontTools reads it) against the TTF, hb-view's word against the bridge's
--sample picture.

Usage: check-truetype.py CASES WORD
CASES holds a line a font: label, folder, pixel size, whether a WOFF2 was
made, whether pictures of WORD were made, tab-separated; the folder holds
ref.bdf, f.ttf, f.otb, back_ttf.bdf, back_otb.bdf, fc_ttf, fc_otb, and
w.woff2, unpacked.ttf, hb.png and sample.png where made."""

import os
import struct
import sys
import zlib

from fontTools.ttLib import TTFont


class Refused(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Refused(message)


def read_bdf(path):
    """Properties and glyphs of a BDF file: {code: (advance, ink)}, ink a set
    of (x, y) from the pen, y up."""
    properties = {}
    glyphs = {}
    lines = open(path, encoding="latin-1").read().split("\n")
    i = 0
    in_properties = False
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words:
            continue
        key = words[0]
        if key == "STARTPROPERTIES":
            in_properties = True
        elif key == "ENDPROPERTIES":
            in_properties = False
        elif in_properties:
            value = lines[i - 1][len(key):].strip()
            properties[key] = value[1:-1].replace('""', '"') if value.startswith('"') else value
        elif key == "STARTCHAR":
            code = -1
            advance = 0
            box = (0, 0, 0, 0)
            while True:
                words = lines[i].split()
                i += 1
                if words[0] == "ENCODING":
                    code = int(words[1])
                elif words[0] == "DWIDTH":
                    advance = int(words[1])
                elif words[0] == "BBX":
                    box = tuple(int(w) for w in words[1:5])
                elif words[0] == "BITMAP":
                    break
            w, h, x0, y0 = box
            ink = set()
            for r in range(h):
                bits = int(lines[i + r], 16) if lines[i + r] else 0
                width = len(lines[i + r]) * 4
                for c in range(w):
                    if bits >> (width - 1 - c) & 1:
                        ink.add((x0 + c, y0 + h - 1 - r))
            i += h
            if code >= 0 and code not in glyphs:
                glyphs[code] = (advance, frozenset(ink))
    return properties, glyphs


def read_png(path):
    """The ink of a grey or colour PNG as a set of (x, y): pixels darker than
    half."""
    data = open(path, "rb").read()
    check(data[:8] == b"\x89PNG\r\n\x1a\n", path + ": not a PNG")
    at = 8
    idat = b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    check(interlace == 0, path + ": interlaced")
    channels = {0: 1, 2: 3, 4: 2, 6: 4}[colour]
    bits_per_pixel = channels * depth
    stride = (width * bits_per_pixel + 7) // 8
    step = max(1, bits_per_pixel // 8)
    raw = zlib.decompress(idat)
    previous = bytearray(stride)
    ink = set()
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for k in range(stride):
            left = line[k - step] if k >= step else 0
            up = previous[k]
            corner = previous[k - step] if k >= step else 0
            if filter_type == 1:
                line[k] = (line[k] + left) & 255
            elif filter_type == 2:
                line[k] = (line[k] + up) & 255
            elif filter_type == 3:
                line[k] = (line[k] + (left + up) // 2) & 255
            elif filter_type == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[k] = (line[k] + predictor) & 255
        previous = line
        for x in range(width):
            if depth == 8:
                value = line[x * channels]
                dark = value < 128
            else:
                bit = x * depth
                value = line[bit // 8] >> (8 - depth - bit % 8) & ((1 << depth) - 1)
                dark = value < (1 << depth) // 2
            if dark:
                ink.add((x, y))
    return ink


def cropped(ink):
    if not ink:
        return frozenset()
    x0 = min(x for x, _ in ink)
    y0 = min(y for _, y in ink)
    return frozenset((x - x0, y - y0) for x, y in ink)


def expected_style(properties):
    weight = properties.get("WEIGHT_NAME", "Medium")
    slant = {"I": "Italic", "O": "Oblique", "RI": "Reverse Italic", "RO": "Reverse Oblique"}
    words = [] if weight.lower() in ("medium", "regular", "") else [weight.capitalize()]
    if properties.get("SLANT", "R").upper() in slant:
        words.append(slant[properties.get("SLANT").upper()])
    return " ".join(words) or "Regular"


def check_sfnt_common(font, label, pixels, properties, monospaced):
    """What the TTF and the OTB share: unitsPerEm, line metrics, pitch."""
    units = font["head"].unitsPerEm
    check(units % pixels == 0 and units <= 2048,
          f"{label}: unitsPerEm {units} is no multiple of {pixels} up to 2048")
    unit = units // pixels
    ascent = int(properties.get("FONT_ASCENT", 0))
    descent = int(properties.get("FONT_DESCENT", 0))
    check(font["hhea"].ascent == ascent * unit and font["hhea"].descent == -descent * unit,
          f"{label}: hhea ascender and descender are not the font's ascent and descent")
    os2 = font["OS/2"]
    check(os2.sTypoAscender == ascent * unit and os2.sTypoDescender == -descent * unit,
          f"{label}: typo ascender and descender are not the font's")
    check(os2.fsSelection & 0x80, f"{label}: USE_TYPO_METRICS not set")
    check(bool(font["post"].isFixedPitch) == monospaced, f"{label}: post.isFixedPitch wrong")
    check((os2.panose.bProportion == 9) == monospaced, f"{label}: PANOSE proportion wrong")
    return unit


def check_truetype(path, label, pixels, properties, monospaced):
    data = open(path, "rb").read()
    total = 0
    for k in range(0, len(data), 4):
        total += struct.unpack(">I", data[k:k + 4].ljust(4, b"\0"))[0]
    check(total & 0xFFFFFFFF == 0xB1B0AFBA, f"{label}: the font's checksum does not add up")
    font = TTFont(path, checkChecksums=2)
    for tag in font.keys():
        font[tag]  # every table read
    for tag in ("head", "hhea", "maxp", "OS/2", "name", "cmap", "post", "glyf", "loca", "hmtx",
                "gasp"):
        check(tag in font, f"{label}: no {tag} table")
    unit = check_sfnt_common(font, label, pixels, properties, monospaced)
    glyf = font["glyf"]
    hmtx = font["hmtx"]
    top = bottom = 0
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        advance, lsb = hmtx[name]
        if glyph.numberOfContours == 0:
            check(lsb == 0, f"{label}: {name}: lsb {lsb} of an empty glyph")
            continue
        check(glyph.numberOfContours > 0, f"{label}: {name}: a composite glyph")
        coordinates, ends, flags = glyph.getCoordinates(glyf)
        check(all(f & 1 for f in flags), f"{label}: {name}: a point off the curve")
        check(all(x % unit == 0 and y % unit == 0 for x, y in coordinates),
              f"{label}: {name}: a point off the grid of {unit} units")
        start = 0
        for end in ends:
            contour = list(coordinates[start:end + 1])
            for a, b in zip(contour, contour[1:] + contour[:1]):
                check((a[0] == b[0]) != (a[1] == b[1]), f"{label}: {name}: a line not straight")
            start = end + 1
        check(lsb == glyph.xMin, f"{label}: {name}: lsb {lsb} is not xMin {glyph.xMin}")
        check(advance % unit == 0, f"{label}: {name}: advance off the grid")
        top = max(top, glyph.yMax)
        bottom = min(bottom, glyph.yMin)
    os2 = font["OS/2"]
    check(os2.usWinAscent >= top and os2.usWinDescent >= -bottom,
          f"{label}: win ascent and descent do not cover the ink")
    return font


def check_glyphs(back_path, label, ref, cmap):
    _, back = read_bdf(back_path)
    compared = 0
    for c in sorted(cmap):
        if c not in ref:
            continue
        check(c in back, f"{label}: U+{c:04X} not read back")
        check(back[c] == ref[c], f"{label}: the glyph of U+{c:04X} comes back otherwise")
        compared += 1
    check(compared > 0 or not ref, f"{label}: no glyph compared")
    return compared


def check_fc_scan(path, label, properties, monospaced):
    line = open(path).read().split("\n")[0]
    check(line.count("|") == 2, f"{label}: fc-scan lists no font: {line!r}")
    family, style, spacing = line.split("|")
    expected_family = properties.get("FAMILY_NAME", "")
    check(expected_family == "" or expected_family in family.split(","),
          f"{label}: fc-scan family {family!r}, not {expected_family!r}")
    expected = expected_style(properties)
    check(expected in style.split(","), f"{label}: fc-scan style {style!r}, not {expected!r}")
    check((spacing == "100") == monospaced, f"{label}: fc-scan spacing {spacing!r}")


def check_woff2(folder, label, font):
    # The tables go into the WOFF2 as they are (no glyph transform): what
    # woff2_decompress unpacks, and what fontTools reads of the WOFF2 itself,
    # is every table of the TrueType byte for byte, but for the head table's
    # whole-font adjustment in the unpacked font, whose tables the decoder
    # lays out in another order.
    for what, unpacked in (("woff2_decompress", TTFont(os.path.join(folder, "unpacked.ttf"))),
                           ("fontTools", TTFont(os.path.join(folder, "w.woff2")))):
        check(sorted(unpacked.reader.keys()) == sorted(font.reader.keys()),
              f"{label}: WOFF2 tables differ ({what})")
        for tag in font.reader.keys():
            a, b = font.reader[tag], unpacked.reader[tag]
            if tag == "head" and what == "woff2_decompress":
                a, b = a[:8] + a[12:], b[:8] + b[12:]
            check(a == b, f"{label}: WOFF2 {tag} differs ({what})")


def main():
    cases, word = sys.argv[1], sys.argv[2]
    fonts = glyphs = 0
    checked = {"ots-sanitize": 0, "fontTools": 0, "FreeType": 0, "fc-scan": 0, "WOFF2": 0,
               "hb-view": 0, "hb-view, left: ink past an em": 0}
    try:
        for line in open(cases):
            label, folder, pixels, woff2, sample = line.rstrip("\n").split("\t")
            pixels = int(pixels)
            properties, ref = read_bdf(os.path.join(folder, "ref.bdf"))
            advances = {a for a, _ in ref.values() if a > 0}
            monospaced = len(advances) == 1
            font = check_truetype(os.path.join(folder, "f.ttf"), label + " TTF", pixels,
                                  properties, monospaced)
            cmap = font.getBestCmap()
            otb = TTFont(os.path.join(folder, "f.otb"), checkChecksums=2)
            for tag in otb.keys():
                otb[tag]
            check("EBLC" in otb and "EBDT" in otb and "glyf" not in otb,
                  f"{label} OTB: not a bitmap-only font")
            check_sfnt_common(otb, label + " OTB", pixels, properties, monospaced)
            strike = otb["EBLC"].strikes[0].bitmapSizeTable
            check(strike.ppemY == pixels, f"{label} OTB: a strike of {strike.ppemY} ppem")
            check(otb.getBestCmap() == cmap, f"{label} OTB: a character map not the TTF's")
            checked["ots-sanitize"] += 1
            checked["fontTools"] += 1
            glyphs += check_glyphs(os.path.join(folder, "back_ttf.bdf"), label + " TTF", ref, cmap)
            check_glyphs(os.path.join(folder, "back_otb.bdf"), label + " OTB", ref, cmap)
            checked["FreeType"] += 1
            check_fc_scan(os.path.join(folder, "fc_ttf"), label + " TTF", properties, monospaced)
            check_fc_scan(os.path.join(folder, "fc_otb"), label + " OTB", properties, monospaced)
            checked["fc-scan"] += 1
            if woff2 == "true":
                check_woff2(folder, label, font)
                checked["WOFF2"] += 1
            # hb-view (HarfBuzz 6) draws nothing of a glyph more than an em
            # above the baseline: fonts whose word reaches higher are left.
            word_glyphs = [ref.get(ord(c)) for c in word]
            reach = max((y + 1 for g in word_glyphs if g for _, y in g[1]), default=0)
            if sample and reach > pixels:
                checked["hb-view, left: ink past an em"] += 1
            elif sample and all(ord(c) in cmap for c in word):
                hb = cropped(read_png(os.path.join(folder, "hb.png")))
                bridge = cropped(read_png(os.path.join(folder, "sample.png")))
                check(hb == bridge, f"{label}: hb-view sets {word!r} otherwise than --sample")
                checked["hb-view"] += 1
            fonts += 1
    except Refused as refused:
        print(f"check-truetype: {refused}", file=sys.stderr)
        sys.exit(1)
    print(f"check-truetype: {fonts} fonts, {glyphs} glyphs read back exactly; fonts checked: " +
          ", ".join(f"{tool} {count}" for tool, count in checked.items()))


main()
