#!/usr/bin/env python3
"""Convert every GDOS font file in a folder with glyphmint-bridge and check
that nothing of any glyph is lost.

For each file: to BDF; that BDF to FNT and back to BDF, big-endian and
little-endian (under a device extension); the file straight to FNT and that
to BDF. Every BDF must give the first one's glyphs, code by code, with the
same advance and the same inked pixels relative to the pen. Then to TXT:
where the bridge writes it, glyphmint must read it back; where the bridge
refuses, it must say the text form's limit.

Usage: check-gdos-fonts.py BRIDGE GLYPHMINT FOLDER
Prints one line per font and exits non-zero on the first loss.
"""

import os
import subprocess
import sys
import tempfile

GDOS_EXTENSIONS = {".fnt", ".vga", ".ega", ".cga", ".b30", ".eps", ".elq",
                   ".elo", ".hph", ".x20", ".tjl"}
TEXT_LIMIT = "TXT and C hold cells of under 40 columns and 40 rows"


def run(program, *args):
    done = subprocess.run([program, *args], capture_output=True, text=True)
    return done.returncode, done.stderr


def glyphs_of(path):
    """{code: (advance, frozenset of inked (x, y) from the pen)} of a BDF."""
    glyphs = {}
    code = advance = box = None
    rows = None
    with open(path, encoding="latin-1") as bdf:
        for line in bdf:
            words = line.split()
            if not words:
                continue
            if rows is not None:
                if words[0] == "ENDCHAR":
                    w, h, x, y = box
                    ink = set()
                    for r, text in enumerate(rows):
                        bits = int(text, 16) if text else 0
                        span = 4 * len(text)
                        for c in range(w):
                            if bits >> (span - 1 - c) & 1:
                                ink.add((x + c, y + h - 1 - r))
                    if code in glyphs:
                        raise ValueError(f"{path}: code {code} twice")
                    glyphs[code] = (advance, frozenset(ink))
                    rows = None
                else:
                    rows.append(words[0])
            elif words[0] == "ENCODING":
                code = int(words[1])
            elif words[0] == "DWIDTH":
                advance = int(words[1])
            elif words[0] == "BBX":
                box = tuple(int(v) for v in words[1:5])
            elif words[0] == "BITMAP":
                rows = []
    return glyphs


def compare(name, what, expected, actual):
    if expected == actual:
        return True
    for code in sorted(set(expected) | set(actual)):
        if expected.get(code) != actual.get(code):
            print(f"{name}: {what}: glyph {code} differs", file=sys.stderr)
            return False
    return False


def convert(bridge, name, *args):
    status, err = run(bridge, *args)
    if status != 0:
        print(f"{name}: glyphmint-bridge {' '.join(args)}: {err.strip()}", file=sys.stderr)
        return False
    return True


def check(bridge, glyphmint, path, work):
    name = os.path.basename(path)
    bdf = os.path.join(work, "first.bdf")
    if not convert(bridge, name, path, "-o", bdf):
        return False
    first = glyphs_of(bdf)
    routes = [
        ("BDF to FNT to BDF", [(bdf, "a.fnt", [])]),
        ("BDF to little-endian VGA to BDF", [(bdf, "a.vga", ["--little-endian"])]),
        ("FNT to BDF", [(path, "b.fnt", [])]),
    ]
    for what, steps in routes:
        for source, destination, options in steps:
            target = os.path.join(work, destination)
            if not convert(bridge, name, *options, source, "-o", target):
                return False
        again = os.path.join(work, "again.bdf")
        if not convert(bridge, name, target, "-o", again):
            return False
        if not compare(name, what, first, glyphs_of(again)):
            return False

    txt = os.path.join(work, "font.txt")
    status, err = run(bridge, path, "-o", txt)
    if status == 0:
        status, err = run(glyphmint, txt, "-o", os.path.join(work, "from-txt.fnt"))
        if status != 0:
            print(f"{name}: glyphmint does not read the TXT: {err.strip()}", file=sys.stderr)
            return False
        text = "TXT read back by glyphmint"
    elif TEXT_LIMIT in err:
        text = "TXT refused: cells of 40 and more"
    else:
        print(f"{name}: to TXT: {err.strip()}", file=sys.stderr)
        return False
    print(f"{name}: {len(first)} glyphs kept through FNT both ways; {text}")
    return True


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().splitlines()[-2], file=sys.stderr)
        return 2
    bridge, glyphmint, folder = (os.path.abspath(a) for a in sys.argv[1:])
    fonts = sorted(f for f in os.listdir(folder)
                   if os.path.splitext(f)[1].lower() in GDOS_EXTENSIONS)
    with tempfile.TemporaryDirectory() as work:
        for font in fonts:
            if not check(bridge, glyphmint, os.path.join(folder, font), work):
                return 1
    print(f"{len(fonts)} GDOS fonts checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
