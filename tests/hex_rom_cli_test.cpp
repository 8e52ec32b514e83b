// glyphmint-bridge with .hex and raw ROM fonts: each read and written through
// its row of the table, a ROM font the same cells as its PSF, a GDOS-coded
// ROM font to .hex under the characters --charset gives and back, and every
// refusal naming the file (and for .hex the line), with status 1 and no
// output file.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

// Runs the built glyphmint-bridge program on small files in a temporary directory and compares its
// exit status, its stderr and the bytes it writes. The table of cases covers single conversions
// and refusals, while the test at the end chains two runs, the second reading what the first
// wrote. The ROM images are computed by made_rom, and psf_of_rom wraps the same cells in a PSF2
// header, so expected files are built here apart from the program's own writers.
const std::string NARROW = "00007E424242424242424242427E0000";
const std::string WIDE = std::string(8, '0') + std::string(48, 'F') + std::string(8, '0');

// 256 cells rows high, their bytes from a small linear congruential sequence.
std::string made_rom(int rows) {
    // An 8-pixel row is one byte, so 14 rows give 3584 bytes and 16 rows give 4096.
    std::string rom(256 * static_cast<std::size_t>(rows), '\0');
    // The fixed start makes each run produce the same bytes. It also makes the 14-row image equal
    // to the first 3584 bytes of the 16-row one.
    std::uint32_t state = 99;
    for (char& byte : rom) {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the state; the lowest bits of such a sequence repeat after very
        // few steps.
        byte = static_cast<char>(state >> 16);
    }
    return rom;
}

// The PSF2 file without a table that holds the cells of rom, 8 x rows.
std::string psf_of_rom(const std::string& rom, std::uint32_t rows) {
    // The four bytes that mark a PSF2 file; with the seven numbers that follow they make up the 32
    // bytes given as the header's size.
    std::string out = "\x72\xB5\x4A\x86";
    // In order: version, header size, flags, glyph count, bytes a glyph, height and width. Flags
    // of 0 say that no Unicode table follows, and a width of 8 makes the bytes of a glyph equal to
    // its rows.
    for (const std::uint32_t v : {0u, 32u, 0u, 256u, rows, rows, 8u}) {
        // The lowest byte goes first whatever the host's byte order: 256 becomes 00 01 00 00.
        for (int shift = 0; shift < 32; shift += 8) {
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    }
    // The cells need no rearranging, as both formats hold them one after another, a byte a row
    // from the top.
    return out + rom;
}

// A BDF font of one glyph 20 pixels wide.
const std::string WIDE_BDF =
    "STARTFONT 2.1\nFONT wide\nSIZE 16 75 75\nFONTBOUNDINGBOX 20 1 0 0\n"
    "STARTPROPERTIES 2\nFONT_ASCENT 14\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\n"
    "STARTCHAR w\nENCODING 65\nSWIDTH 1000 0\nDWIDTH 20 0\nBBX 20 1 0 0\nBITMAP\nFFFFF0\n"
    "ENDCHAR\nENDFONT\n";

const std::string ROM14 = made_rom(14);
const std::string ROM16 = made_rom(16);

// Each case brings its own arguments and input files, so none relies on a file that another case
// wrote.
class HexRomCliCase : public testing::TestWithParam<cli_case> {};

TEST_P(HexRomCliCase, Run) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

// A case lists its arguments, input files, exit status, stderr and expected files, where
// std::nullopt means that the file must not exist. The 14-row image fails as .f08 because 256 x 8
// = 2048 does not divide 3584. The BDF font's lines are 14 + 2 = 16 rows, which fit a .hex cell,
// so its width of 20 is what gets refused. Case names hold spaces and dots, which GoogleTest names
// may not, so test_name converts them.
INSTANTIATE_TEST_SUITE_P(
    HexRom, HexRomCliCase,
    testing::Values(
        cli_case{".hex to .hex in the order of the code points",
                 {"in.hex", "-o", "out.hex"},
                 {{"in.hex", "4E00:" + WIDE + "\r\n0041:" + NARROW + "\n"}},
                 0,
                 "done.\n",
                 {{"out.hex", "0041:" + NARROW + "\n4E00:" + WIDE + "\n"}}},
        cli_case{".hex refused at the line that gives a code point again",
                 {"in.hex", "-o", "out.bdf"},
                 {{"in.hex", "0041:" + NARROW + "\n0042:" + NARROW + "\n0041:" + WIDE + "\n"}},
                 1,
                 "in.hex line 3: U+0041 given twice, first on line 1\naborted.\n",
                 {{"out.bdf", std::nullopt}}},
        cli_case{".hex written from a font of wider cells refused with the sizes",
                 {"in.bdf", "-o", "out.hex"},
                 {{"in.bdf", WIDE_BDF}},
                 1,
                 "out.hex: glyph U+0041 is 20 pixels wide; .hex holds glyphs 8 or 16 wide\n"
                 "aborted.\n",
                 {{"out.hex", std::nullopt}}},
        cli_case{".rom with --height to .f14 byte for byte",
                 {"in.rom", "--height", "14", "-o", "out.f14"},
                 {{"in.rom", ROM14}},
                 0,
                 "done.\n",
                 {{"out.f14", ROM14}}},
        cli_case{".f16 to PSF holds the same cells",
                 {"in.f16", "-o", "out.psf"},
                 {{"in.f16", ROM16}},
                 0,
                 "done.\n",
                 {{"out.psf", psf_of_rom(ROM16, 16)}}},
        cli_case{"PSF to .F16 gives the cells back",
                 {"IN.PSF", "-o", "OUT.F16"},
                 {{"IN.PSF", psf_of_rom(ROM16, 16)}},
                 0,
                 "done.\n",
                 {{"OUT.F16", ROM16}}},
        cli_case{".rom without --height refused",
                 {"in.rom", "-o", "out.psf"},
                 {{"in.rom", ROM14}},
                 1,
                 "in.rom: a .rom font needs --height N, the rows of its cells\naborted.\n",
                 {{"out.psf", std::nullopt}}},
        cli_case{".f08 of another size refused with both figures",
                 {"in.f08", "-o", "out.psf"},
                 {{"in.f08", ROM14}},
                 1,
                 "in.f08: 3584 bytes, not a multiple of the 2048 bytes of 256 glyphs 8 rows "
                 "high\naborted.\n",
                 {{"out.psf", std::nullopt}}},
        cli_case{"a ROM font written from cells of 16 rows into cells of 14 refused",
                 {"in.f16", "-o", "out.f14"},
                 {{"in.f16", ROM16}},
                 1,
                 "out.f14: the font's lines are 16 rows high (12 above the baseline, 4 below); "
                 "a cell of this ROM font has 14\naborted.\n",
                 {{"out.f14", std::nullopt}}},
        cli_case{"--height past 32 gives the usage",
                 {"in.rom", "--height", "33", "-o", "out.psf"},
                 {{"in.rom", ROM14}},
                 1,
                 BRIDGE_USAGE,
                 {{"out.psf", std::nullopt}}}),
    [](const testing::TestParamInfo<cli_case>& param) { return test_name(param.param.name); });

// The lines of text.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A newline at the end of the text adds no empty line, so the count equals the number of glyph
    // lines; empty text gives none.
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Two hex digits a byte, upper case.
std::string hex_of(const std::string& bytes) {
    std::string out;
    const char digits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
        // Without the cast, a byte above 0x7F would be a negative index where char is signed. The
        // high half comes first: 0xA7 gives A, then 7.
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

// A ROM font has only positions and .hex only code points, so the same --charset must be given
// both ways for each cell to find its place again.
TEST(HexRomCli, RomCodesGoToHexUnderTheirCharactersAndBack) {
    temp_dir dir;
    write_file(dir / "vga.f16", ROM16);
    run_result run = run_program(GLYPHMINT_BRIDGE_BINARY,
                                 {"vga.f16", "--charset", "cp437", "-o", "vga.hex"}, dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "done.\n");
    const std::vector<std::string> lines = lines_of(read_file(dir / "vga.hex").value_or(""));
    // All 256 codes must give a line of their own, so no cell is dropped or merged. A file that
    // was not written reads as empty text and stops the test here.
    ASSERT_EQ(lines.size(), 256u);
    // Code 0x41 is A, code 1 the white smiling face, in the order of the
    // code points.
    const auto line_of = [&](const std::string& code_point) {
        std::size_t i = 0;
        // The bound is tested before the line is read, and the colon makes the whole code point
        // match, not just its first digits. With no match the result is lines.size().
        while (i < lines.size() && !lines[i].starts_with(code_point + ":")) {
            ++i;
        }
        return i;
    };
    const std::size_t a = line_of("0041");
    const std::size_t face = line_of("263A");
    // Has to hold before lines[face] is read, since a code point not found gives an index past the
    // end.
    ASSERT_LT(face, lines.size());
    EXPECT_LT(a, face);
    // Cells are 16 bytes, so code 0x41 starts at byte 65 x 16 = 1040 and its 16 bytes make the 32
    // digits of an 8-wide glyph.
    EXPECT_EQ(lines[a], "0041:" + hex_of(ROM16.substr(0x41 * 16, 16)));
    EXPECT_EQ(lines[face], "263A:" + hex_of(ROM16.substr(16, 16)));

    // The .hex file is in code point order, not ROM order: the face of code 1 comes after A there
    // and must return to the second cell.
    run = run_program(GLYPHMINT_BRIDGE_BINARY, {"vga.hex", "--charset", "cp437", "-o", "back.f16"},
                      dir.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "done.\n");
    // Equality of the whole image checks all 256 cells, where the lines above looked at two.
    EXPECT_EQ(read_file(dir / "back.f16"), ROM16);
}

}  // namespace
}  // namespace glyphmint_test
