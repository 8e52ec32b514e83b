// glyphmint-bridge's --charset as a program: a GDOS font to BDF under a set
// and back with or without the option, a Unicode font to a GDOS font of a
// set with its one warning, and the faults of a set, each with its exact
// standard error, status and output.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "test_support.h"

namespace glyphmint_test {
namespace {

// Codes 0x15 and 0xB9 are both U+00A7 in the desktop set, 0x82 is U+00E9,
// 0xDA has no character; the name says Bold.
const std::string SMALL_TXT =
    "GDOSFONT\n"
    "version 1.0\n"
    "font_id 1\n"
    "point 2\n"
    "name \"Small Bold\"\n"
    "first_ade 21\n"
    "last_ade 218\n"
    "top 1\n"
    "ascent 1\n"
    "half 1\n"
    "descent 0\n"
    "bottom 0\n"
    "max_char_width 2\n"
    "max_cell_width 2\n"
    "left_offset 0\n"
    "right_offset 0\n"
    "thicken 1\n"
    "ul_size 1\n"
    "lighten 0x5555\n"
    "skew 0x5555\n"
    "flags 0x08\n"
    "form_height 2\n"
    "char 0x15\n"
    "X.\n"
    ".X\n"
    "endchar\n"
    "char 'A'\n"
    "XX\n"
    "X.\n"
    "endchar\n"
    "char 0x82\n"
    ".X\n"
    "X.\n"
    "endchar\n"
    "char 0xb9\n"
    "X.\n"
    "X.\n"
    "endchar\n"
    "char 0xda\n"
    "XX\n"
    "XX\n"
    "endchar\n"
    "endfont\n";

// SMALL_TXT with --charset desktop: the second U+00A7 and 0xDA unencoded, by
// name.
const std::string SMALL_DESKTOP_BDF =
    "STARTFONT 2.1\n"
    "FONT -GDOS-Small-Bold-R-Normal--2-20-75-75-M-20-ISO10646-1\n"
    "SIZE 2 75 75\n"
    "FONTBOUNDINGBOX 2 2 0 0\n"
    "STARTPROPERTIES 38\n"
    "FOUNDRY \"GDOS\"\n"
    "FAMILY_NAME \"Small\"\n"
    "WEIGHT_NAME \"Bold\"\n"
    "SLANT \"R\"\n"
    "SETWIDTH_NAME \"Normal\"\n"
    "ADD_STYLE_NAME \"\"\n"
    "PIXEL_SIZE 2\n"
    "POINT_SIZE 20\n"
    "RESOLUTION_X 75\n"
    "RESOLUTION_Y 75\n"
    "SPACING \"M\"\n"
    "AVERAGE_WIDTH 20\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "FONT_ASCENT 2\n"
    "FONT_DESCENT 0\n"
    "CAP_HEIGHT 2\n"
    "X_HEIGHT 2\n"
    "GLYPHMINT_FONT_ID 1\n"
    "GLYPHMINT_POINT 2\n"
    "GLYPHMINT_NAME \"Small Bold\"\n"
    "GLYPHMINT_FIRST_ADE 21\n"
    "GLYPHMINT_LAST_ADE 218\n"
    "GLYPHMINT_TOP 1\n"
    "GLYPHMINT_ASCENT 1\n"
    "GLYPHMINT_HALF 1\n"
    "GLYPHMINT_DESCENT 0\n"
    "GLYPHMINT_BOTTOM 0\n"
    "GLYPHMINT_MAX_CHAR_WIDTH 2\n"
    "GLYPHMINT_MAX_CELL_WIDTH 2\n"
    "GLYPHMINT_LEFT_OFFSET 0\n"
    "GLYPHMINT_RIGHT_OFFSET 0\n"
    "GLYPHMINT_THICKEN 1\n"
    "GLYPHMINT_UL_SIZE 1\n"
    "GLYPHMINT_LIGHTEN 21845\n"
    "GLYPHMINT_SKEW 21845\n"
    "GLYPHMINT_FLAGS 8\n"
    "GLYPHMINT_CHARSET \"desktop\"\n"
    "ENDPROPERTIES\n"
    "CHARS 5\n"
    "STARTCHAR uni00A7\n"
    "ENCODING 167\n"
    "SWIDTH 960 0\n"
    "DWIDTH 2 0\n"
    "BBX 2 2 0 0\n"
    "BITMAP\n"
    "80\n"
    "40\n"
    "ENDCHAR\n"
    "STARTCHAR uni0041\n"
    "ENCODING 65\n"
    "SWIDTH 960 0\n"
    "DWIDTH 2 0\n"
    "BBX 2 2 0 0\n"
    "BITMAP\n"
    "C0\n"
    "80\n"
    "ENDCHAR\n"
    "STARTCHAR uni00E9\n"
    "ENCODING 233\n"
    "SWIDTH 960 0\n"
    "DWIDTH 2 0\n"
    "BBX 2 2 0 0\n"
    "BITMAP\n"
    "40\n"
    "80\n"
    "ENDCHAR\n"
    "STARTCHAR code_0xB9\n"
    "ENCODING -1\n"
    "SWIDTH 960 0\n"
    "DWIDTH 2 0\n"
    "BBX 1 2 0 0\n"
    "BITMAP\n"
    "80\n"
    "80\n"
    "ENDCHAR\n"
    "STARTCHAR code_0xDA\n"
    "ENCODING -1\n"
    "SWIDTH 960 0\n"
    "DWIDTH 2 0\n"
    "BBX 2 2 0 0\n"
    "BITMAP\n"
    "C0\n"
    "C0\n"
    "ENDCHAR\n"
    "ENDFONT\n";

// A Unicode BDF of A and U+00E9, and a glyph coded only by ENCODING -1's
// second number: U+00E8.
const std::string UNICODE_BDF =
    "STARTFONT 2.1\n"
    "FONT -Test-Uni-Medium-R-Normal--2-20-75-75-C-20-ISO10646-1\n"
    "SIZE 2 75 75\n"
    "FONTBOUNDINGBOX 2 2 0 0\n"
    "STARTPROPERTIES 4\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "FONT_ASCENT 2\n"
    "FONT_DESCENT 0\n"
    "ENDPROPERTIES\n"
    "CHARS 3\n"
    "STARTCHAR A\nENCODING 65\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\n80\nENDCHAR\n"
    "STARTCHAR eacute\nENCODING 233\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\n40\n80\nENDCHAR\n"
    "STARTCHAR egrave\nENCODING -1 232\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\n80\n40\nENDCHAR\n"
    "ENDFONT\n";

// UNICODE_BDF as a GDOS font of the table MINE_TAB.
const std::string MINE_TAB =
    "# A, e acute, e grave, a dagger no font here has, and Alpha or A\n"
    "0x01\tU+0041\n"
    "0x02\tU+00E9\n"
    "0x03\tU+00E8\n"
    "0x04\tU+2020\n"
    "0x05\tU+0391 U+0041\n";

// What MINE_TAB should pick out of UNICODE_BDF. Code 0x02 takes the glyph encoded 233, whose rows
// 40 and 80 become ".X" and "X.". Code 0x03 gets its picture from the glyph with "ENCODING -1
// 232", so the second number has to count as U+00E8. Code 0x04 has no char block because the font
// lacks U+2020, yet last_ade stays 5, leaving a gap. Code 0x05 lists U+0391 first, which the font
// lacks too, so it falls back to U+0041 and repeats the picture of code 0x01. The form height of 2
// is FONT_ASCENT 2 plus FONT_DESCENT 0.
std::string unicode_txt() {
    return "GDOSFONT\nversion 1.0\nfont_id 1\npoint 2\nname \"Uni\"\nfirst_ade 1\n"
           "last_ade 5\ntop 1\nascent 1\nhalf 1\ndescent 0\nbottom 0\n"
           "max_char_width 2\nmax_cell_width 2\nleft_offset 0\nright_offset 0\n"
           "thicken 1\nul_size 1\nlighten 0x5555\nskew 0x5555\nflags 0x08\n"
           "form_height 2\n"
           "char 0x01\nXX\nX.\nendchar\n"
           "char 0x02\n.X\nX.\nendchar\n"
           "char 0x03\nX.\n.X\nendchar\n"
           "char 0x05\nXX\nX.\nendchar\n"
           "endfont\n";
}

// Names each test after its row instead of its index, so a failure says which case broke. The row
// names are phrases with spaces, commas and apostrophes, which GoogleTest does not accept in a
// test name, hence the pass through test_name. GoogleTest also rejects duplicates within a suite,
// so a new row needs a name that still differs from the others after that conversion.
std::string case_name(const testing::TestParamInfo<cli_case>& row) {
    return test_name(row.param.name);
}

// A fixture without state of its own: all that a test needs comes from its cli_case. The rows
// below fill that in by position: the name, the arguments, the input files with their contents,
// the exit status, the standard error and the output files. Swapping two entries of the same type,
// such as the input and output lists, could still compile, so keep to this order when adding a
// row.
class CharsetCase : public testing::TestWithParam<cli_case> {};

TEST_P(CharsetCase, Run) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

// The line that ends standard error in each failing row, where a successful run ends with "done."
// instead. It follows the specific message, so that message needs its own newline first. Being a
// std::string, it can be joined with + to a literal on its left. It is only the text of the
// message: that no output was left behind is stated separately, by the std::nullopt against the
// output file's name.
const std::string NOTHING_WRITTEN = "aborted.\n";

// The two rows that go back to text start from the same BDF and must both give SMALL_TXT. Codes
// 0x15 and 0xB9 share U+00A7, so only 0x15 gets ENCODING 167, while 0xB9 and 0xDA can be recovered
// only from the glyph names code_0xB9 and code_0xDA. The BBX of 0xB9 is one column wide, so its
// blank second column has to come from DWIDTH 2. A missing glyph is only a warning and keeps
// status 0. The last row has two faults, an absent missing.txt and a repeated U+0041; expecting
// only the table's message pins down that the table is read first.
INSTANTIATE_TEST_SUITE_P(
    Charset, CharsetCase,
    testing::Values(cli_case{"a GDOS font to BDF under a set",
                             {"in.txt", "-o", "out.bdf", "--charset", "desktop"},
                             {{"in.txt", SMALL_TXT}},
                             0,
                             "done.\n",
                             {{"out.bdf", SMALL_DESKTOP_BDF}}},
                    cli_case{"back without the option, every code kept",
                             {"in.bdf", "-o", "out.txt"},
                             {{"in.bdf", SMALL_DESKTOP_BDF}},
                             0,
                             "done.\n",
                             {{"out.txt", SMALL_TXT}}},
                    cli_case{"back with the font's own set, every code kept",
                             {"--charset", "desktop", "-o", "out.txt", "in.bdf"},
                             {{"in.bdf", SMALL_DESKTOP_BDF}},
                             0,
                             "done.\n",
                             {{"out.txt", SMALL_TXT}}},
                    cli_case{"a Unicode font to a GDOS font of a user's table",
                             {"in.bdf", "--charset", "mine.tab", "-o", "out.txt"},
                             {{"in.bdf", UNICODE_BDF}, {"mine.tab", MINE_TAB}},
                             0,
                             "no glyph for 1 character of mine.tab: U+2020\ndone.\n",
                             {{"out.txt", unicode_txt()}}},
                    cli_case{"a font labelled FONTSPECIFIC takes no set",
                             {"in.bdf", "-o", "out.txt", "--charset", "system"},
                             {{"in.bdf",
                               "STARTFONT 2.1\nSTARTPROPERTIES 2\nCHARSET_REGISTRY "
                               "\"FONTSPECIFIC\"\nCHARSET_ENCODING \"0\"\nENDPROPERTIES\n"
                               "CHARS 0\nENDFONT\n"}},
                             1,
                             "in.bdf is labelled FONTSPECIFIC-0, not ISO10646-1 or ISO8859-1: "
                             "--charset system cannot choose its glyphs\n" +
                                 NOTHING_WRITTEN,
                             {{"out.txt", std::nullopt}}},
                    cli_case{
                        "a set that is neither a name nor a file",
                        {"in.txt", "-o", "out.bdf", "--charset", "sytsem"},
                        {{"in.txt", SMALL_TXT}},
                        1,
                        "character set sytsem is not system, desktop, cp437 or latin1, nor a file "
                        "that can be opened\n" +
                            NOTHING_WRITTEN,
                        {{"out.bdf", std::nullopt}}},
                    cli_case{"a table's fault names its file and line",
                             {"in.txt", "-o", "out.bdf", "--charset", "bad.tab"},
                             {{"in.txt", SMALL_TXT}, {"bad.tab", "0x41\tU+0041\n0x4G\tU+0042\n"}},
                             1,
                             "bad.tab line 2: bad code \"0x4G\"\n" + NOTHING_WRITTEN,
                             {{"out.bdf", std::nullopt}}},
                    cli_case{"a table's fault comes before the source's",
                             {"missing.txt", "-o", "out.bdf", "--charset", "bad.tab"},
                             {{"bad.tab", "0x41\tU+0041 U+0041\n"}},
                             1,
                             "bad.tab line 1: U+0041 given twice for code 0x41\n" + NOTHING_WRITTEN,
                             {{"out.bdf", std::nullopt}}}),
    case_name);

}  // namespace
}  // namespace glyphmint_test
