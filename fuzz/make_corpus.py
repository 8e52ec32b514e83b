#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz harnesses into fuzz/corpus/<harness>/.

Every seed is made from scratch: the fonts of the two reader harnesses by
make_seeds.cpp and make_gdos_seeds.cpp (small binary fonts in both byte orders and with their tables
in unusual places, small text fonts that use the format's freedoms), built
with the test suite's fixture fonts and compiled here with the C++ compiler
($CXX, else c++); lines for the scanners, fixed pseudo-random bytes for the
round trip and small tables for the character table reader here. Run it from
anywhere; it replaces the named seeds and leaves the inputs kept from fuzzing
runs (files named by the SHA-1 of their bytes, as libFuzzer names what it
finds).
"""

import hashlib
import os
import random
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")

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


def character_table_seeds():
    return {
        "plain": b"# a set\n0x00\tU+0000\n0x41\tU+0041\n0x82\tU+00E9\n0xFF\tU+10FFFF\n",
        "alternates": b"0x41\tU+0041 U+0391 U+FF21\n0xC0\tU+0391\n0x42\tU+0042\tu+0392\n",
        "no_character": b"0xDA\t-\n0xdb\t- # none\n\n  # comment\n0x15\tU+00A7\n0xB9\tU+00A7\n",
        "line_ends": b"0x41\tU+0041\r\n0x42\tU+0042 \t\r\n0x43\tU+0043",
        "faults": b"0x41\tU+0041\n0x141\tU+0041\n0x42 U+0042\n0x43\tU+D800\n0x41\t-\n",
    }


def round_trip_seeds():
    rng = random.Random(20260101)
    seeds = {}
    for i in range(16):
        size = rng.randrange(32, 400)
        seeds["random_%02d" % i] = bytes(rng.randrange(256) for _ in range(size))
    return seeds


def write_font_seeds():
    """Compiles make_seeds.cpp and make_gdos_seeds.cpp and lets them fill
    fnt_reader/, text_reader/ and gdos_reader/."""
    with tempfile.TemporaryDirectory() as work:
        program = os.path.join(work, "make_seeds")
        subprocess.run([os.environ.get("CXX", "c++"), "-std=c++20", "-O1", "-o", program,
                        os.path.join(HERE, "make_seeds.cpp")], check=True)
        subprocess.run([program, CORPUS], check=True)
        program = os.path.join(work, "make_gdos_seeds")
        subprocess.run([os.environ.get("CXX", "c++"), "-std=c++20", "-O1", "-o", program,
                        os.path.join(HERE, "make_gdos_seeds.cpp")], check=True)
        subprocess.run([program, CORPUS], check=True)


def found_by_fuzzing(path):
    with open(path, "rb") as f:
        return os.path.basename(path) == hashlib.sha1(f.read()).hexdigest()


def main():
    for harness in ("fnt_reader", "text_reader", "scanners", "round_trip", "character_table",
                    "gdos_reader"):
        folder = os.path.join(CORPUS, harness)
        os.makedirs(folder, exist_ok=True)
        for name in os.listdir(folder):
            path = os.path.join(folder, name)
            if os.path.isfile(path) and not found_by_fuzzing(path):
                os.remove(path)
    write_font_seeds()
    for harness, seeds in (("scanners", scanner_seeds()), ("round_trip", round_trip_seeds()),
                           ("character_table", character_table_seeds())):
        for name, data in sorted(seeds.items()):
            with open(os.path.join(CORPUS, harness, name), "wb") as out:
                out.write(data)


if __name__ == "__main__":
    main()
