// glyphmint-bridge with console fonts and the FreeType road: PSF to the GDOS
// types by index and back, PSF to PSF keeping the table, PSF1 on request,
// PSF to BDF under the code points, and the refusals, each with its exact
// standard error, status and output bytes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

// Writes the low byte first whatever the host's byte order, so 32 comes out as 20 00 00 00, the
// order in which PSF2 stores its header fields.
void add_u32(std::string& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out += static_cast<char>((v >> shift) & 0xFF);
    }
}

// A PSF2 file of glyphs 8 wide, each given as rows of '#' and '.', and its
// table as UTF-8 bytes (0xFF ends an entry, 0xFE starts a sequence), or none.
std::string psf2(const std::vector<std::vector<std::string>>& glyphs, const std::string& table,
                 std::uint32_t count = 0) {
    // The first glyph sets the height for them all. The loops below index every other glyph
    // without a check, so each needs at least as many rows, and each row at least 8 cells; an
    // empty list throws here.
    const auto height = static_cast<std::uint32_t>(glyphs.at(0).size());
    std::string out = "\x72\xB5\x4A\x86";
    // The order is fixed by the format: version, header size, flags, glyph count, bytes per glyph,
    // height, width. A row of 8 pixels is one byte, so the bytes per glyph equal the height. SMALL
    // gets 0, 32, 1, 3, 4, 4, 8.
    for (const std::uint32_t v :
         {0u, 32u, table.empty() ? 0u : 1u,
          count != 0 ? count : static_cast<std::uint32_t>(glyphs.size()), height, height, 8u}) {
        add_u32(out, v);
    }
    // A count above the number of glyphs given pads the font with blank ones: three glyphs and a
    // count of 256 make 253 glyphs of zero bytes. A count of 0 means just the glyphs given.
    for (std::size_t g = 0; g < (count != 0 ? count : glyphs.size()); ++g) {
        for (std::uint32_t r = 0; r < height; ++r) {
            unsigned byte = 0;
            if (g < glyphs.size()) {
                for (std::size_t c = 0; c < 8; ++c) {
                    // The leftmost cell is the highest bit, so "..#....." becomes 0x20 and
                    // "###....." becomes 0xE0.
                    byte |= glyphs[g][r][c] == '#' ? 0x80u >> c : 0u;
                }
            }
            out += static_cast<char>(byte);
        }
    }
    // The table is appended untouched; the caller has to supply one 0xFF for each glyph, padding
    // glyphs included.
    return out + table;
}

// The same glyphs as PSF1, 256 of them, the table in 16-bit words.
std::string psf1(const std::vector<std::vector<std::string>>& glyphs,
                 const std::vector<unsigned>& table, unsigned mode = 2) {
    // PSF1 glyphs of this width have the same bytes as PSF2 ones, so the bitmaps come from psf2
    // with its 32 header bytes dropped. The empty table passed there keeps anything from following
    // the glyphs.
    std::string out = psf2(glyphs, "", 256).substr(32);
    std::string words;
    for (const unsigned w : table) {
        // Words are stored low byte first: 0x25A1 becomes A1 25.
        words += static_cast<char>(w & 0xFF);
        words += static_cast<char>(w >> 8);
    }
    // Without a table the mode byte must be 0, whatever the caller passed. With one, 2 says that
    // there is a table and 6 adds the bit for sequences.
    mode = table.empty() ? 0 : mode;
    // The braces make a list of four characters, so a mode of 0 stays in the string as a byte; a C
    // string would end there.
    return std::string{'\x36', '\x04', static_cast<char>(mode),
                       static_cast<char>(glyphs.at(0).size())} +
           out + words;
}

// All three glyphs are 4 rows high with an empty last row, which is the one row below the baseline
// in the text and BDF forms. As bytes, BAR is 20 20 20 00 and BOX is E0 A0 E0 00.
const std::vector<std::string> BLANK = {"........", "........", "........", "........"};
const std::vector<std::string> BAR = {"..#.....", "..#.....", "..#.....", "........"};
const std::vector<std::string> BOX = {"###.....", "#.#.....", "###.....", "........"};

// Three glyphs: a blank with no entry; a bar for U+007C; a box for U+25A1
// and U+25A0 and, as a sequence, U+25A1 U+0338.
const std::string TABLE =
    std::string("\xFF|\xFF") + "\xE2\x96\xA1\xE2\x96\xA0" + "\xFE\xE2\x96\xA1\xCC\xB8\xFF";
// Constants at this level are built from top to bottom, so the glyphs and TABLE have to stay above
// the fonts made from them. The file is 60 bytes: 32 of header, 12 of bitmaps and 16 of table.
const std::string SMALL = psf2({BLANK, BAR, BOX}, TABLE);
// TABLE already ends three entries, so 253 empty ones fill it up to 256.
const std::string SMALL_TABLE_256 = TABLE + std::string(253, '\xFF');

// Serves both as the expected output of PSF to TXT and as the input of the way back, so a change
// here alters both directions. The heights agree with each other: 2 rows above the baseline row,
// that row itself and 1 below make form_height 4.
std::string txt_of_small(const std::string& name) {
    return "GDOSFONT\nversion 1.0\nfont_id 1\npoint 4\nname \"" + name +
           "\"\nfirst_ade 0\nlast_ade 2\ntop 2\nascent 2\nhalf 2\ndescent 1\nbottom 1\n"
           "max_char_width 8\nmax_cell_width 8\nleft_offset 0\nright_offset 0\nthicken 1\n"
           "ul_size 1\nlighten 0x5555\nskew 0x5555\nflags 0x08\nform_height 4\n"
           "char 0x00\n........\n........\n........\n........\nendchar\n"
           "char 0x01\n..X.....\n..X.....\n..X.....\n........\nendchar\n"
           "char 0x02\nXXX.....\nX.X.....\nXXX.....\n........\nendchar\nendfont\n";
}

// The small font back from its text form: 256 glyphs, no table.
const std::string SMALL_FROM_TXT = psf2({BLANK, BAR, BOX}, "", 256);

// The small font's table in PSF1 words, for all 256 glyphs.
std::vector<unsigned> small_table_words() {
    // 0xFFFF ends an entry and 0xFFFE starts a sequence. The first word is thus the blank's empty
    // entry, then come the bar's, and the box's with its two single characters and one sequence.
    std::vector<unsigned> words = {0xFFFF, 0x7C,   0xFFFF, 0x25A1, 0x25A0,
                                   0xFFFE, 0x25A1, 0x338,  0xFFFF};
    // Three entries are ended above; PSF1 needs one for each of its 256 glyphs.
    words.resize(words.size() + 253, 0xFFFF);
    return words;
}

// Expected for a font of four glyphs, the last a second bar that also claims U+007C. Only the
// first bar gets that code; the blank and the repeat are written as -1 with their index. Bitmaps
// are trimmed to their ink and start at its left edge, so the bar's rows are 80 with an x offset
// of 2, not 20. SWIDTH is 8 pixels at 4 points and 75 dpi: 8 x 72000 / (4 x 75) = 1920.
const std::string SMALL_BDF =
    "STARTFONT 2.1\nFONT small\nSIZE 4 75 75\nFONTBOUNDINGBOX 8 4 0 -1\nSTARTPROPERTIES 4\n"
    "CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nFONT_ASCENT 3\nFONT_DESCENT 1\n"
    "ENDPROPERTIES\nCHARS 4\n"
    "STARTCHAR glyph0\nENCODING -1 0\nSWIDTH 1920 0\nDWIDTH 8 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
    "STARTCHAR char124\nENCODING 124\nSWIDTH 1920 0\nDWIDTH 8 0\nBBX 1 3 2 0\nBITMAP\n"
    "80\n80\n80\nENDCHAR\n"
    "STARTCHAR char9633\nENCODING 9633\nSWIDTH 1920 0\nDWIDTH 8 0\nBBX 3 3 0 0\nBITMAP\n"
    "E0\nA0\nE0\nENDCHAR\n"
    "STARTCHAR glyph3\nENCODING -1 3\nSWIDTH 1920 0\nDWIDTH 8 0\nBBX 1 3 2 0\nBITMAP\n"
    "80\n80\n80\nENDCHAR\nENDFONT\n";

// The small font under cp437: '|' is U+007C, and 0xFE is U+25A0, the box's
// second character.
const std::string SMALL_BY_CP437 =
    "GDOSFONT\nversion 1.0\nfont_id 1\npoint 4\nname \"small\"\nfirst_ade 124\n"
    "last_ade 254\ntop 2\nascent 2\nhalf 2\ndescent 1\nbottom 1\nmax_char_width 8\n"
    "max_cell_width 8\nleft_offset 0\nright_offset 0\nthicken 1\nul_size 1\nlighten 0x5555\n"
    "skew 0x5555\nflags 0x08\nform_height 4\n"
    "char '|'\n..X.....\n..X.....\n..X.....\n........\nendchar\n"
    "char 0xfe\nXXX.....\nX.X.....\nXXX.....\n........\nendchar\nendfont\n";

// A text font of the bar alone, at code 0x7C.
const std::string BAR_TXT =
    "GDOSFONT\nversion 1.0\nfont_id 1\npoint 4\nname \"bar\"\nfirst_ade 124\nlast_ade 124\n"
    "top 2\nascent 2\nhalf 2\ndescent 1\nbottom 1\nmax_char_width 8\nmax_cell_width 8\n"
    "left_offset 0\nright_offset 0\nthicken 1\nul_size 1\nlighten 0x5555\nskew 0x5555\n"
    "flags 0x08\nform_height 4\nchar 0x7c\n..X.....\n..X.....\n..X.....\n........\n"
    "endchar\nendfont\n";

// The bar in a cell 9 wide, which PSF1 cannot hold.
const std::string BAR_9_WIDE_TXT =
    "GDOSFONT\nversion 1.0\nfont_id 1\npoint 4\nname \"bar\"\nfirst_ade 124\nlast_ade 124\n"
    "top 2\nascent 2\nhalf 2\ndescent 1\nbottom 1\nmax_char_width 9\nmax_cell_width 9\n"
    "left_offset 0\nright_offset 0\nthicken 1\nul_size 1\nlighten 0x5555\nskew 0x5555\n"
    "flags 0x08\nform_height 4\nchar 0x7c\n..X......\n..X......\n..X......\n.........\n"
    "endchar\nendfont\n";

// The bar at place 0x7C of 256, its entry U+007C, every other entry empty.
std::string bar_psf() {
    // 125 glyphs put the bar last, at index 124, which is 0x7C; psf2 adds the remaining blanks up
    // to 256.
    std::vector<std::vector<std::string>> glyphs(125, BLANK);
    glyphs[124] = BAR;
    // One entry per glyph: 124 empty, the bar's, then 131 empty, 256 in all.
    return psf2(glyphs, std::string(124, '\xFF') + "|\xFF" + std::string(131, '\xFF'), 256);
}

// Adds nothing to the base class; it gives the suite a name of its own, which the test and its
// instantiation must both use.
class PsfCliCase : public testing::TestWithParam<cli_case> {};

TEST_P(PsfCliCase, Run) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

// gtest accepts only letters, digits and underscores in the name of a parameterised test, so the
// sentences that name the cases go through test_name first.
std::string case_name(const testing::TestParamInfo<cli_case>& row) {
    return test_name(row.param.name);
}

// A row holds the name, arguments, input files, exit status, exact standard error and output
// files, with nullopt for the output of a refused run. The cp437 case finds a glyph for only two
// of 256 codes, 0x7C and 0xFE, hence 254 in its message, which lists the first five. The damaged
// font keeps 40 bytes: the header and 8 of its 12 bitmap bytes.
INSTANTIATE_TEST_SUITE_P(
    Psf, PsfCliCase,
    testing::Values(
        cli_case{"PSF to TXT by index",
                 {"small.psfu", "-o", "out.txt"},
                 {{"small.psfu", SMALL}},
                 0,
                 "done.\n",
                 {{"out.txt", txt_of_small("small")}}},
        cli_case{"TXT to PSF places each character at its code",
                 {"in.txt", "-o", "out.psf"},
                 {{"in.txt", txt_of_small("small")}},
                 0,
                 "done.\n",
                 {{"out.psf", SMALL_FROM_TXT}}},
        cli_case{"TXT to PSF1 with --psf1 after the files",
                 {"in.txt", "-o", "out.psf", "--psf1"},
                 {{"in.txt", txt_of_small("small")}},
                 0,
                 "done.\n",
                 {{"out.psf", psf1({BLANK, BAR, BOX}, {})}}},
        cli_case{"PSF1 to PSF1 keeps the whole table, its sequences marked",
                 {"--psf1", "-o", "out.psf", "in.psf"},
                 {{"in.psf", psf1({BLANK, BAR, BOX}, small_table_words())}},
                 0,
                 "done.\n",
                 {{"out.psf", psf1({BLANK, BAR, BOX}, small_table_words(), 6)}}},
        cli_case{"PSF2 to PSF2 byte for byte",
                 {"in.psf", "-o", "out.psfu"},
                 {{"in.psf", psf2({BLANK, BAR, BOX}, SMALL_TABLE_256, 256)}},
                 0,
                 "done.\n",
                 {{"out.psfu", psf2({BLANK, BAR, BOX}, SMALL_TABLE_256, 256)}}},
        cli_case{"PSF to BDF under the code points, a repeated one and none as -1 and its place",
                 {"small.psf", "-o", "out.bdf"},
                 {{"small.psf", psf2({BLANK, BAR, BOX, BAR}, TABLE + "|\xFF")}},
                 0,
                 "done.\n",
                 {{"out.bdf", SMALL_BDF}}},
        cli_case{"PSF to TXT by a set: each code takes the glyph whose entry holds its character",
                 {"small.psf", "-o", "out.txt", "--charset", "cp437"},
                 {{"small.psf", SMALL}},
                 0,
                 "no glyph for 254 characters of cp437: U+0000, U+263A, U+263B, U+2665, "
                 "U+2666, ...\ndone.\n",
                 {{"out.txt", SMALL_BY_CP437}}},
        cli_case{"TXT to PSF by a set: the table holds the set's characters",
                 {"--charset", "cp437", "bar.txt", "-o", "out.psf"},
                 {{"bar.txt", BAR_TXT}},
                 0,
                 "done.\n",
                 {{"out.psf", bar_psf()}}},
        cli_case{"--psf1 refuses cells 9 wide and writes nothing",
                 {"in.txt", "-o", "out.psf", "--psf1"},
                 {{"in.txt", BAR_9_WIDE_TXT}},
                 1,
                 "out.psf: PSF1 holds 256 or 512 glyphs 8 pixels wide, not 256 of 9x4 "
                 "pixels\naborted.\n",
                 {{"out.psf", std::nullopt}}},
        cli_case{"gzipped PSF is read only",
                 {"in.txt", "-o", "out.psf.gz"},
                 {{"in.txt", txt_of_small("small")}},
                 1,
                 "out.psf.gz: the bridge reads gzipped PSF files but does not write them; it "
                 "writes " +
                     BRIDGE_WRITES + "\naborted.\n",
                 {{"out.psf.gz", std::nullopt}}},
        cli_case{"damaged PSF",
                 {"in.psf", "-o", "out.txt"},
                 {{"in.psf", SMALL.substr(0, 40)}},
                 1,
                 "in.psf: 3 glyphs of 4 bytes do not fit in the file\naborted.\n",
                 {{"out.txt", std::nullopt}}}),
    case_name);

}  // namespace
}  // namespace glyphmint_test
