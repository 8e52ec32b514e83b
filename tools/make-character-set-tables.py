#!/usr/bin/env python3
"""Make bridge/characters/character_set_tables.cpp, the built-in character sets of
glyphmint-bridge, from character tables (docs/charsets.md gives their form).

The tables are read by the same rules as the bridge's reader of a user's
table and give the same messages, so a table that this script takes is one
that --charset takes too.

Usage:
  make-character-set-tables.py DIR -o FILE       write the source
  make-character-set-tables.py DIR --check FILE  exit 1 unless FILE is what
                                                 DIR makes; exit 77 (skipped)
                                                 when DIR is absent
DIR holds system.txt, desktop.txt and cp437.txt.
"""

import argparse
import os
import re
import sys

SETS = ["system", "desktop", "cp437"]
SKIPPED = 77
HEX = re.compile(r"[0-9A-Fa-f]+")


class TableError(Exception):
    pass


def shown(token):
    """A token as messages quote it: at most 24 bytes, other than printable
    ASCII as \\xNN."""
    raw = token.encode("utf-8", "surrogateescape")
    text = "".join(chr(b) if 0x20 <= b <= 0x7E and b != 0x22 and b != 0x5C
                   else "\\x%02X" % b for b in raw[:24])
    return text + ("..." if len(raw) > 24 else "")


def parse_table(data, filename):
    """The table's code points per code: a list of 256 lists, empty where
    the table gives no character."""
    points = [None] * 256
    first_line = {}
    text = data.decode("utf-8", "surrogateescape")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    for number, line in enumerate(lines, 1):
        def fail(message):
            raise TableError("file %s line %d: %s" % (filename, number, message))

        line = line.strip(" \t\r")
        if line == "" or line.startswith("#"):
            continue
        # A comment may follow the entry after a blank.
        match = re.search(r"[ \t]#", line)
        if match:
            line = line[:match.start()].rstrip(" \t")
        code_text = re.match(r"[^ \t]*", line).group(0)
        after = line[len(code_text):]
        if not (code_text[:2] in ("0x", "0X") and HEX.fullmatch(code_text[2:])):
            fail('bad code "%s"' % shown(code_text))
        code = int(code_text[2:], 16)
        if code > 0xFF:
            fail("code %s is not from 0x00 to 0xFF" % shown(code_text))
        if after == "":
            fail('code point or "-" expected')
        if not after.startswith("\t"):
            fail("tab expected after the code")
        if points[code] is not None:
            fail("code 0x%02X given twice (first on line %d)" % (code, first_line[code]))
        tokens = re.split(r"[ \t]+", after.strip(" \t"))
        entry = []
        if tokens[0] == "-":
            if len(tokens) > 1:
                fail('"-" stands alone')
        else:
            for token in tokens:
                if not (token[:2] in ("U+", "u+") and HEX.fullmatch(token[2:])):
                    fail('bad code point "%s"' % shown(token))
                value = int(token[2:], 16)
                if value > 0x10FFFF:
                    fail("code point %s is past U+10FFFF" % shown(token))
                if 0xD800 <= value <= 0xDFFF:
                    fail("code point %s is a surrogate" % shown(token))
                if value in entry:
                    fail("U+%04X given twice for code 0x%02X" % (value, code))
                entry.append(value)
        points[code] = entry
        first_line[code] = number
    if not first_line:
        raise TableError("file %s has no code" % filename)
    return [p if p is not None else [] for p in points]


def source(tables):
    out = []
    out.append("// The built-in character sets, made by tools/make-character-set-tables.py\n"
               "// from the tables of docs/charsets.md. Do not edit: run the script.\n")
    out.append('#include "characters/character_set_tables.h"\n\n#include <array>\n#include <cstdint>\n\n'
               'namespace glyphmint {\n\nnamespace {\n\n// clang-format off\n')
    for name in SETS:
        points = tables[name]
        start = [0]
        for entry in points:
            start.append(start[-1] + len(entry))
        flat = [p for entry in points for p in entry]
        upper = name.upper()
        out.append("// %s: where the code points of each code begin, and the code points.\n"
                   % name)
        out.append("constexpr std::array<std::uint16_t, 257> %s_START = {\n" % upper)
        out.extend(wrap(["%d" % s for s in start]))
        out.append("};\n")
        out.append("constexpr std::array<char32_t, %d> %s_POINTS = {\n" % (len(flat), upper))
        out.extend(wrap(["0x%04X" % p for p in flat]))
        out.append("};\n\n")
    out.append("// clang-format on\n\n}  // namespace\n\n")
    out.append("const std::array<builtin_table, %d> BUILTIN_TABLES = {{\n" % len(SETS))
    for name in SETS:
        upper = name.upper()
        out.append('    {"%s", %s_START, %s_POINTS},\n' % (name, upper, upper))
    out.append("}};\n\n}  // namespace glyphmint\n")
    return "".join(out)


def wrap(items):
    lines, line = [], "   "
    for item in items:
        if len(line) + len(item) + 2 > 100:
            lines.append(line + "\n")
            line = "   "
        line += " " + item + ","
    if line.strip():
        lines.append(line + "\n")
    return lines


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("-o", dest="output")
    group.add_argument("--check")
    args = parser.parse_args()
    if args.check and not os.path.isdir(args.dir):
        print("make-character-set-tables: no folder %s, nothing to check" % args.dir)
        return SKIPPED
    tables = {}
    try:
        for name in SETS:
            path = os.path.join(args.dir, name + ".txt")
            with open(path, "rb") as f:
                tables[name] = parse_table(f.read(), path)
    except (OSError, TableError) as e:
        print("make-character-set-tables: %s" % e, file=sys.stderr)
        return 1
    made = source(tables)
    if args.output:
        with open(args.output, "w", encoding="ascii", newline="\n") as f:
            f.write(made)
        return 0
    with open(args.check, encoding="ascii") as f:
        committed = f.read()
    if committed != made:
        print("make-character-set-tables: %s is not what %s makes; run\n"
              "  tools/make-character-set-tables.py %s -o %s"
              % (args.check, args.dir, args.dir, args.check), file=sys.stderr)
        return 1
    print("make-character-set-tables: %s is what %s makes" % (args.check, args.dir))
    return 0


if __name__ == "__main__":
    sys.exit(main())
