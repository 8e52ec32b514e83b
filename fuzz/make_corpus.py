#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses into fuzz/corpus/<harness>/.

Every seed is made here from scratch: small binary fonts in both byte orders
and with their tables in unusual places, small text fonts that use the
format's freedoms, lines for the scanners, and fixed pseudo-random bytes for
the round trip. Run it from anywhere; it replaces the folders' contents.
"""

import os
import random
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

HEADER_FIELDS = [
    "first_ade", "last_ade", "top", "ascent", "half", "descent", "bottom",
    "max_char_width", "max_cell_width", "left_offset", "right_offset",
    "thicken", "ul_size", "lighten", "skew", "flags",
]


def fnt(first=65, last=68, entries=None, form=None, form_width=4,
        form_height=2, little=False, point=10, name=b"seed", flags=0,
        max_cell_width=8, off_at=None, dat_at=None, gap=b"", form_first=False,
        extra=None):
    """A binary font file; tables follow the header unless placed."""
    order = "<" if little else ">"
    if entries is None:
        entries = [8 * i for i in range(last - first + 2)]
    if form is None:
        form = bytes((17 * i + 5) & 0xFF for i in range(form_width * form_height))
    table = b"".join(struct.pack(order + "H", e) for e in entries)
    fields = dict(first_ade=first, last_ade=last, top=7, ascent=6, half=4,
                  descent=1, bottom=2, max_char_width=8,
                  max_cell_width=max_cell_width, flags=flags)
    if extra:
        fields.update(extra)
    if form_first:
        dat = 88 if dat_at is None else dat_at
        off = dat + len(form) + len(gap) if off_at is None else off_at
        body = form + gap + table
    else:
        off = 88 if off_at is None else off_at
        dat = 88 + len(table) + len(gap) if dat_at is None else dat_at
        body = table + gap + form
    header = struct.pack(order + "hh", 3, point) + name.ljust(32, b"\0")[:32]
    header += b"".join(struct.pack(order + "H", fields.get(f, 0)) for f in HEADER_FIELDS)
    header += struct.pack(order + "IIIHHI", off, off, dat, form_width, form_height, 0)
    assert len(header) == 88
    return header + body


def text_font(chars, height=3, first=32, last=126, name='"seed"', mcw=8,
              flags="0x00", header_extra=None, end="\n", comments=False):
    """A text font; chars is a list of (heading value, rows)."""
    lines = ["GDOSFONT", "version 1.0", "font_id 3", "point 10", "name " + name,
             "first_ade %s" % first, "last_ade %s" % last, "top 7", "ascent 6",
             "half 4", "descent 1", "bottom 2", "max_char_width 8",
             "max_cell_width %s" % mcw, "left_offset 0", "right_offset 0",
             "thicken 1", "ul_size 1", "lighten 0x5555", "skew 0x5555",
             "flags " + flags, "form_height %s" % height]
    if header_extra:
        lines = header_extra(lines)
    if comments:
        lines = ["# made by make_corpus.py"] + lines[:5] + ["#comment"] + lines[5:]
    for heading, rows in chars:
        lines.append("char " + heading)
        lines.extend(rows)
        if comments:
            lines.append("# end of " + heading)
        lines.append("endchar")
    lines.append("endfont")
    return (end.join(lines) + end).encode("latin-1")


def fnt_seeds():
    return {
        "big_endian": fnt(),
        "little_endian": fnt(little=True),
        "gap_between_tables": fnt(gap=b"\xAA" * 5),
        "form_before_table": fnt(form_first=True),
        "absent_codes": fnt(entries=[0, 8, 0xFFFF, 16, 24]),
        "absent_end": fnt(entries=[0, 8, 16, 20, 0xFFFF]),
        "empty_form": fnt(form_width=0, form=b""),
        "no_rows": fnt(form_height=0, form=b""),
        "printable_range": fnt(first=32, last=126,
                               entries=[6 * i for i in range(96)],
                               form_width=72, form_height=4),
        "wide_form": fnt(first=0, last=3, entries=[0, 300, 600, 900, 1200],
                         form_width=150, form_height=3),
        "point_144": fnt(point=144),
        "name_full": fnt(name=b"N" * 32),
        "name_escapes": fnt(name=b'A"B\\C\xe9\x01'),
        "runs_past_form": fnt(entries=[0, 8, 16, 24, 40]),
        "short_header": fnt()[:87],
        "short_table": fnt()[:95],
        "short_form": fnt()[:-1],
        "horizontal_offsets": fnt(flags=2),
        "one_code": fnt(first=65, last=65, entries=[0, 8]),
        "cell_40": fnt(max_cell_width=40),
        "seek_negative": fnt(off_at=0x80000000),
    }


def text_seeds():
    a = ("'A'", ["..X..", ".X.X.", "XXXXX"])
    b = ("0x42", ["XXXX.", "XXX..", "XXXX."])
    blank = ("' '", ["...", "...", "..."])
    quote = ("'\\''", ["X", "X", "."])
    slash = ("'\\\\'", ["X..", ".X.", "..X"])
    high = ("0xe9", ["XX", "..", "XX"])
    return {
        "three_chars": text_font([blank, a, b]),
        "crlf": text_font([a, b], end="\r\n"),
        "comments": text_font([a], comments=True),
        "literals": text_font([quote, slash, ("0101", a[1]), ("67", b[1])]),
        "high_codes": text_font([high], first=0, last=255),
        "duplicate_code": text_font([a, ("65", ["X....", ".....", "....X"])]),
        "no_chars": text_font([]),
        "no_rows": text_font([("'A'", []), ("'B'", [])], height=0),
        "one_char": text_font([a], first=65, last=65),
        "name_escapes": text_font([a], name='"A\\042B\\\\\\351\\n\\t"'),
        "numbers_in_every_form": text_font(
            [a], first="040", last="0x7e", mcw="'\\b'", flags="'\\0'"),
        "wide_rows": text_font([("'W'", ["X" * 79, "." * 79, "X." * 39 + "X"])],
                               mcw=1),
        "bad_row_lengths": text_font([("'A'", ["XX", "XXX", "XX"])]),
        "bad_range": text_font([a], first=300, last=20),
        "char_out_of_range": text_font([("4294967295", a[1])]),
        "empty_line": text_font([a]).replace(b"endchar\n", b"endchar\n\n", 1),
        "long_line": text_font([a]).replace(b"top 7", b"top 7" + b" " * 80 + b"#", 1),
    }


def scanner_seeds():
    return {
        "numbers": b"65 0x41 033 0xAb 0X41 0x 0xg 12ab 4294967295 4294967296\n",
        "literals": b"'A' ' ' '\\n' '\\101' '\\777' '\\'' '\\\\' '\\\xe9' '' 'A '\\' '\\x41'\n",
        "strings": b'name "A\\042B" "unterminated\n"0123456789012345678901234567890"\n',
        "string_too_long": b'"01234567890123456789012345678901"\n',
        "escapes": b"\\a\\b\\f\\n\\r\\t\\v\\\\\\'\\\"\\0\\400\\1234\\x\\\xff\\\n",
        "keywords": b"char\tfont_id  name  endchar topx\n",
        "line_ends": b"one\r\ntwo\r\r\nthree\rfour\n\n  \t \nlast\r",
        "comments": b"#" + b"c" * 200 + b"\n #kept\n#\n\x00nul\n",
        "long_lines": b"x" * 79 + b"\n" + b"y" * 80 + b"\n" + b"   " + b"z" * 79 + b"\n",
        "high_bytes": b"\xff\xfe\x80 0x7f \x7f\n",
    }


def round_trip_seeds():
    rng = random.Random(20260101)
    seeds = {}
    for i in range(16):
        size = rng.randrange(32, 400)
        seeds["random_%02d" % i] = bytes(rng.randrange(256) for _ in range(size))
    return seeds


def main():
    for harness, seeds in (("fnt_reader", fnt_seeds()), ("text_reader", text_seeds()),
                           ("scanners", scanner_seeds()), ("round_trip", round_trip_seeds())):
        folder = os.path.join(CORPUS, harness)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        for name, data in sorted(seeds.items()):
            with open(os.path.join(folder, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
