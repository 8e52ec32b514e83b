// glyphmint-bridge as a program: its command line, the BDF reader's drawing,
// header and warnings as the text font it writes shows them, and every kind
// of malformed BDF refused with its message, status 1 and no output file.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

// Bound by reference, so the text compared against the program's output is the shared constant
// itself and a change to the usage text needs no edit in this table.
const std::string& USAGE = BRIDGE_USAGE;

// A small BDF: A and g on one baseline (g reaches one row below it), and a
// glyph of code 256 that the reader leaves out. The line numbers are the
// ones the failures below refer to.
const std::vector<std::string> BASE_LINES = {
    "STARTFONT 2.1",                                               // 1
    "FONT -Test-Tiny-Medium-R-Normal--6-60-75-75-C-40-ISO8859-1",  // 2
    "SIZE 6 75 75",                                                // 3
    "FONTBOUNDINGBOX 4 6 0 -1",                                    // 4
    "STARTPROPERTIES 4",                                           // 5
    "FAMILY_NAME \"Tiny\"",                                        // 6
    "FONT_ASCENT 5",                                               // 7
    "FONT_DESCENT 1",                                              // 8
    "CAP_HEIGHT 4",                                                // 9
    "ENDPROPERTIES",                                               // 10
    "CHARS 3",                                                     // 11
    "STARTCHAR A",                                                 // 12
    "ENCODING 65",                                                 // 13
    "SWIDTH 666 0",                                                // 14
    "DWIDTH 4 0",                                                  // 15
    "BBX 3 4 0 0",                                                 // 16
    "BITMAP",                                                      // 17
    "40",                                                          // 18
    "A0",                                                          // 19
    "E0",                                                          // 20
    "A0",                                                          // 21
    "ENDCHAR",                                                     // 22
    "STARTCHAR g",                                                 // 23
    "ENCODING 103",                                                // 24
    "SWIDTH 666 0",                                                // 25
    "DWIDTH 4 0",                                                  // 26
    "BBX 3 4 0 -1",                                                // 27
    "BITMAP",                                                      // 28
    "60",                                                          // 29
    "A0",                                                          // 30
    "60",                                                          // 31
    "C0",                                                          // 32
    "ENDCHAR",                                                     // 33
    "STARTCHAR Amacron",                                           // 34
    "ENCODING 256",                                                // 35
    "SWIDTH 666 0",                                                // 36
    "DWIDTH 4 0",                                                  // 37
    "BBX 3 1 0 7",                                                 // 38
    "BITMAP",                                                      // 39
    "E0",                                                          // 40
    "ENDCHAR",                                                     // 41
    "ENDFONT",                                                     // 42
};

// The base font with lines replaced, inserted or removed; line numbers count
// from 1 in the text as it stands after the edits before.
class bdf_font {
  public:
    // Starts as a copy of the 42 base lines, so one case's edits cannot reach another's. The
    // editing methods return the object itself, which lets a table entry chain them and end with
    // text().
    bdf_font() : lines_(BASE_LINES) {}
    bdf_font& set(std::size_t line, const std::string& text) {
        lines_.at(line - 1) = text;
        return *this;
    }
    // The new line takes the number given, and the line that had it moves down with all after it.
    // before may run from 1 to one past the last line, where it appends: after cut(23) leaves 22
    // lines, insert(23, "ENDFONT") adds the 23rd. There is no bounds check here.
    bdf_font& insert(std::size_t before, const std::string& text) {
        lines_.insert(lines_.begin() + static_cast<long>(before - 1), text);
        return *this;
    }
    // Lines after the removed one move up by one, so a chain that drops several base lines works
    // from the bottom: remove(8).remove(7) takes out FONT_DESCENT and then FONT_ASCENT, while the
    // other order would take out FONT_ASCENT and CAP_HEIGHT.
    bdf_font& remove(std::size_t line) {
        lines_.erase(lines_.begin() + static_cast<long>(line - 1));
        return *this;
    }
    // Everything from line on is cut off.
    bdf_font& cut(std::size_t line) {
        // The given line goes too: cut(42) leaves 41 lines and drops ENDFONT, and cut(1) leaves
        // none, which is how a case gets an empty file. A number beyond the end would pad the font
        // with empty lines.
        lines_.resize(line - 1);
        return *this;
    }
    // Adds properties before ENDPROPERTIES and counts them in.
    bdf_font& property(const std::string& text) {
        const auto end = std::find(lines_.begin(), lines_.end(), "ENDPROPERTIES");
        lines_.insert(end, text);
        ++properties_;
        lines_.at(4) = "STARTPROPERTIES " + std::to_string(properties_);
        return *this;
    }
    // The ending follows every line, the last one included. Passing CR LF turns the whole font,
    // blank lines too, into the form with two-byte line ends; with no lines left the result is an
    // empty string.
    std::string text(const std::string& line_end = "\n") const {
        std::string out;
        for (const std::string& line : lines_) {
            out += line + line_end;
        }
        return out;
    }

  private:
    std::vector<std::string> lines_;
    // Begins at the four properties of the base font and grows only through property(). Lines
    // taken out with remove() are not subtracted, so such a case writes the STARTPROPERTIES line
    // itself, as the one without FONT_ASCENT and FONT_DESCENT does with set(5, "STARTPROPERTIES
    // 2").
    int properties_ = 4;
};

// The header lines of a text font, in order, with the base font's values.
struct txt_header {
    // What the reader must make of the base font. FONT_ASCENT 5 and FONT_DESCENT 1 give 6 rows,
    // and top is the distance from the baseline row to the highest one, 5 - 1 = 4; CAP_HEIGHT 4
    // gives ascent 3 in the same way. Without POINT_SIZE the point follows the row count, 6 here
    // and 7 or 9 in cases that add rows. The flags are 0x08 while both glyphs are 4 columns wide
    // and 0x00 in the cases where their widths differ.
    std::map<std::string, std::string> values = {
        {"font_id", "1"},     {"point", "6"},          {"name", "\"Tiny\""},
        {"first_ade", "65"},  {"last_ade", "103"},     {"top", "4"},
        {"ascent", "3"},      {"half", "3"},           {"descent", "1"},
        {"bottom", "1"},      {"max_char_width", "4"}, {"max_cell_width", "4"},
        {"left_offset", "0"}, {"right_offset", "0"},   {"thicken", "1"},
        {"ul_size", "1"},     {"lighten", "0x5555"},   {"skew", "0x5555"},
        {"flags", "0x08"},    {"form_height", "6"},
    };
    // at() throws on a keyword the map does not hold, so a misspelt field stops the test run and
    // cannot slip in as an entry that txt_font would never write.
    txt_header& with(const std::string& keyword, const std::string& value) {
        values.at(keyword) = value;
        return *this;
    }
};

// The map above iterates in alphabetical order, while the expected file is compared as exact text,
// so the order of the header lines is kept here. The two lists must agree: a keyword only in this
// array makes txt_font throw, and one only in the map is left out without notice.
const char* const HEADER_ORDER[] = {
    "font_id",     "point",        "name",    "first_ade", "last_ade",       "top",
    "ascent",      "half",         "descent", "bottom",    "max_char_width", "max_cell_width",
    "left_offset", "right_offset", "thicken", "ul_size",   "lighten",        "skew",
    "flags",       "form_height",
};

// A text font as glyphmint writes it: the header, then each block given as
// its heading and rows.
std::string txt_font(const txt_header& header,
                     const std::vector<std::pair<std::string, std::vector<std::string>>>& chars) {
    // Codes of the range without a character get no block, so the base font's text goes straight
    // from 'A' to 'g'. Headings come with their quotes from the caller, and the caller also has to
    // give each character form_height rows, since nothing here checks that.
    std::string out = "GDOSFONT\nversion 1.0\n";
    for (const char* keyword : HEADER_ORDER) {
        out += std::string(keyword) + " " + header.values.at(keyword) + "\n";
    }
    for (const auto& [heading, rows] : chars) {
        out += "char " + heading + "\n";
        for (const std::string& row : rows) {
            out += row + "\n";
        }
        out += "endchar\n";
    }
    return out + "endfont\n";
}

// The bitmap bytes 40, A0, E0, A0 as pixels: 40 is binary 0100, which gives ".X..". The box is 3
// wide in an advance of 4, so the last column stays blank. It stands on the baseline and is 4 rows
// high, which leaves one blank row of the five above the baseline and the one below it.
const std::vector<std::string> A_ROWS = {"....", ".X..", "X.X.", "XXX.", "X.X.", "...."};
// This box starts one row below the baseline, so its last row, C0, fills the form's bottom row and
// two blank rows remain on top. Together with A_ROWS it shows that glyphs are placed by their
// baseline and not by the top of their boxes.
const std::vector<std::string> G_ROWS = {"....", "....", ".XX.", "X.X.", ".XX.", "XX.."};
// Expected by every case that keeps the base font's third glyph outside the code range. That
// glyph's box lies 7 rows above the baseline, yet the base font stays at 6 rows, so a left-out
// glyph must not enlarge the form; the case that gives it code 67 gets 9 rows.
const std::string SKIPPED_256 = "skipped 1 glyph with codes outside 0..255\n";

// in.bdf -o out.txt, converting to the given text with the given warnings.
cli_case reads_as(const std::string& name, const std::string& bdf, const std::string& warnings,
                  const std::string& txt) {
    // The fields are the case's name, the arguments, the files laid out beforehand, the exit
    // status, the standard error and the files expected afterwards. "done." closes the standard
    // error of a successful run, so a case lists only the warnings before it, each with its line
    // end.
    return {name, {"in.bdf", "-o", "out.txt"}, {{"in.bdf", bdf}},
            0,    warnings + "done.\n",        {{"out.txt", txt}}};
}

// in.bdf -o out.txt refused with the message of a line of in.bdf.
cli_case refused_at(const std::string& name, const bdf_font& bdf, int line,
                    const std::string& what) {
    return {name,
            {"in.bdf", "-o", "out.txt"},
            {{"in.bdf", bdf.text()}},
            1,
            "in.bdf line " + std::to_string(line) + ": " + what + "\naborted.\n",
            {{"out.txt", std::nullopt}}};
}

// What the bridge reads and writes, as a wrong type lists them.
const std::string& READS = BRIDGE_READS;
// These two lists come from the shared strings, so a format added to the bridge changes the
// expected wrong-type messages without an edit to the cases that quote them.
const std::string& WRITES = BRIDGE_WRITES;

// Shared by two cases. One sets GLYPHMINT_FLAGS 2 alone; the other adds a last code of 300, which
// has a refusal of its own, so getting this message there fixes that the flags are checked before
// the code range.
const std::string OFFSETS_FLAG =
    "in.bdf: the flags 0x0002 say the font has a horizontal offset "
    "table, which glyphmint's formats do not hold";

// in.bdf -o out.txt refused with a message about the whole of in.bdf.
cli_case refused(const std::string& name, const bdf_font& bdf, const std::string& message) {
    // Takes the message complete, with the file name and any line number in it, and adds just the
    // closing "aborted.". That suits faults found once the whole font is read, such as a cell too
    // large for the destination, which belong to no single line.
    return {name, {"in.bdf", "-o", "out.txt"}, {{"in.bdf", bdf.text()}},
            1,    message + "\naborted.\n",    {{"out.txt", std::nullopt}}};
}

// GoogleTest accepts only letters, digits and underscores in a parameter name, and each name once
// per instantiation. The tables use plain phrases, so they pass through test_name first, and two
// cases of one table need distinct names.
std::string case_name(const testing::TestParamInfo<cli_case>& row) {
    return test_name(row.param.name);
}

// Holds no state. The same single test body serves the tables below for the command line, reading,
// refusing, empty GDOS fonts and writing, so a new case is a table row and needs no new test.
class BridgeCase : public testing::TestWithParam<cli_case> {};

TEST_P(BridgeCase, Run) {
    // The bridge runs as a program of its own, so the exit status, the standard error and the
    // files left behind are what a user would get, including the order in which warnings and the
    // closing line appear.
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

// Built while the program starts, from A_ROWS, G_ROWS and the header defaults, so it has to stay
// below them: constants of one source file are initialised in the order they are written, and
// above them it would read strings not yet made.
const std::string BASE_TXT = txt_font(txt_header(), {{"'A'", A_ROWS}, {"'g'", G_ROWS}});

// For a wrong command line the usage alone is expected, without "aborted."; in.ttf holds a single
// x in the --size cases, so getting the usage and no complaint about the font shows that the
// arguments are checked first. The -o may stand first or second, with the source in the remaining
// place. An extension counts all in lower or all in upper case, and needs a name before it. The
// last case fixes that a text font's failure keeps its own wording and gets no "aborted." either.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, BridgeCase,
    testing::Values(cli_case{"no arguments", {}, {}, 1, USAGE, {}},
                    cli_case{"--size not a number of pixels",
                             {"in.ttf", "-o", "out.txt", "--size", "12px"},
                             {{"in.ttf", "x"}},
                             1,
                             USAGE,
                             {{"out.txt", std::nullopt}}},
                    cli_case{"--size 0",
                             {"--size", "0", "in.ttf", "-o", "out.txt"},
                             {{"in.ttf", "x"}},
                             1,
                             USAGE,
                             {{"out.txt", std::nullopt}}},
                    cli_case{"two arguments", {"in.bdf", "-o"}, {}, 1, USAGE, {}},
                    cli_case{
                        "four arguments", {"in.bdf", "-o", "a.txt", "b.txt"}, {}, 1, USAGE, {}},
                    cli_case{"no -o in position 1 or 2",
                             {"in.bdf", "out.txt", "-o"},
                             {{"in.bdf", bdf_font().text()}},
                             1,
                             USAGE,
                             {{"out.txt", std::nullopt}}},
                    cli_case{"-o first",
                             {"-o", "out.txt", "in.bdf"},
                             {{"in.bdf", bdf_font().text()}},
                             0,
                             SKIPPED_256 + "done.\n",
                             {{"out.txt", BASE_TXT}}},
                    cli_case{"upper-case extension",
                             {"IN.BDF", "-o", "OUT.TXT"},
                             {{"IN.BDF", bdf_font().text()}},
                             0,
                             SKIPPED_256 + "done.\n",
                             {{"OUT.TXT", BASE_TXT}}},
                    cli_case{"mixed-case extension is no BDF",
                             {"in.Bdf", "-o", "out.txt"},
                             {{"in.Bdf", bdf_font().text()}},
                             1,
                             "in.Bdf: wrong file type; the bridge reads " + READS + " and writes " +
                                 WRITES + "\naborted.\n",
                             {{"out.txt", std::nullopt}}},
                    cli_case{"the bare extension is no BDF",
                             {".bdf", "-o", "out.txt"},
                             {{".bdf", bdf_font().text()}},
                             1,
                             ".bdf: wrong file type; the bridge reads " + READS + " and writes " +
                                 WRITES + "\naborted.\n",
                             {{"out.txt", std::nullopt}}},
                    cli_case{"C source",
                             {"in.c", "-o", "out.bdf"},
                             {{"in.c", "x"}},
                             1,
                             "in.c: the bridge writes C files but does not read them; it reads " +
                                 READS + "\naborted.\n",
                             {{"out.bdf", std::nullopt}}},
                    cli_case{"text to text",
                             {"in.txt", "-o", "out.txt"},
                             {{"in.txt", BASE_TXT}},
                             0,
                             "done.\n",
                             {{"out.txt", BASE_TXT}}},
                    cli_case{"missing source",
                             {"in.bdf", "-o", "out.txt"},
                             {},
                             1,
                             "cannot open in.bdf: No such file or directory\naborted.\n",
                             {{"out.txt", std::nullopt}}},
                    cli_case{"a damaged text source reports its own failure",
                             {"in.txt", "-o", "out.bdf"},
                             {{"in.txt", "GDOSFONT\nversion 2.0\n"}},
                             1,
                             "fatal error file in.txt line 2\n",
                             {{"out.bdf", std::nullopt}}}),
    case_name);

// A cell spans from the origin, or the leftmost ink if that lies further left, to the advance or
// the rightmost ink. With BBX 3 4 2 0 the ink of A ends after column 5, so its advance of 4
// becomes 5; at x -1 it is 4 + 1 = 5. Blank box columns count for nothing: in a box at -3 the byte
// 08 inks column 4 - 3 = 1. GLYPHMINT_POINT 65535 is read as the 16-bit value -1, which the text
// form prints as 4294967295, and FONT_ID -2 as 4294967294.
INSTANTIATE_TEST_SUITE_P(
    Reading, BridgeCase,
    testing::Values(
        reads_as("glyphs on one baseline, header from the properties", bdf_font().text(),
                 SKIPPED_256, BASE_TXT),
        reads_as(
            "CR LF line ends, comments and blank lines",
            [] {
                bdf_font f;
                f.insert(12, "COMMENT a comment").insert(1, "COMMENT before").insert(14, "");
                // With CR LF the blank line is a lone CR, which the reader has to pass over as it
                // would an empty line.
                return f.text("\r\n");
            }(),
            SKIPPED_256, BASE_TXT),
        reads_as("version 2.2", bdf_font().set(1, "STARTFONT 2.2").text(), SKIPPED_256, BASE_TXT),
        reads_as("bitmap rows longer than the box", bdf_font().set(18, "40FF").set(20, "E1").text(),
                 SKIPPED_256, BASE_TXT),
        reads_as("sizes from the bounding box without FONT_ASCENT and FONT_DESCENT",
                 bdf_font().remove(8).remove(7).set(5, "STARTPROPERTIES 2").text(), SKIPPED_256,
                 BASE_TXT),
        reads_as("ascent beyond FONT_ASCENT adds rows", bdf_font().set(16, "BBX 3 4 0 2").text(),
                 SKIPPED_256,
                 txt_font(txt_header().with("point", "7").with("top", "5").with("form_height", "7"),
                          {{"'A'", {".X..", "X.X.", "XXX.", "X.X.", "....", "....", "...."}},
                           {"'g'", {"....", "....", "....", ".XX.", "X.X.", ".XX.", "XX.."}}})),
        reads_as("POINT_SIZE, X_HEIGHT, and FONT when there is no FAMILY_NAME",
                 bdf_font()
                     .set(6, "POINT_SIZE 125")
                     .set(9, "X_HEIGHT 3")
                     .set(2, "FONT -Test-Tiny-Medium-R-Normal--6-60-75-75-C-40-ISO8859-1")
                     .text(),
                 SKIPPED_256,
                 txt_font(txt_header().with("point", "12").with("ascent", "4").with("half", "2"),
                          {{"'A'", A_ROWS}, {"'g'", G_ROWS}})),
        reads_as("a negative left bearing widens the cell",
                 bdf_font().set(16, "BBX 3 4 -1 0").text(),
                 SKIPPED_256 +
                     "the spacing of 1 glyph changes: widened to hold ink outside the advance\n",
                 txt_font(txt_header()
                              .with("max_char_width", "5")
                              .with("max_cell_width", "5")
                              .with("flags", "0x00"),
                          {{"'A'", {".....", ".X...", "X.X..", "XXX..", "X.X..", "....."}},
                           {"'g'", G_ROWS}})),
        reads_as("blank box columns may lie left of the cell",
                 bdf_font()
                     .set(16, "BBX 8 4 -3 0")
                     .set(18, "08")
                     .set(19, "14")
                     .set(20, "1C")
                     .set(21, "14")
                     .text(),
                 SKIPPED_256, BASE_TXT),
        reads_as("rows of eight digits and more, in either case",
                 bdf_font()
                     .set(15, "DWIDTH 40 0")
                     .set(16, "BBX 40 4 0 0")
                     .set(18, "80000000aB")
                     .set(19, "0123456789")
                     .set(20, "abcdefABCD")
                     .set(21, "Ef00000001")
                     .property("GLYPHMINT_MAX_CELL_WIDTH 8")
                     .text(),
                 SKIPPED_256,
                 txt_font(txt_header()
                              .with("max_char_width", "40")
                              .with("max_cell_width", "8")
                              .with("flags", "0x00"),
                          {{"'A'",
                            {std::string(40, '.'), "X...............................X.X.X.XX",
                             ".......X..X...XX.X...X.X.XX..XXXX...X..X",
                             "X.X.X.XXXX..XX.XXXX.XXXXX.X.X.XXXX..XX.X",
                             "XXX.XXXX...............................X", std::string(40, '.')}},
                           {"'g'", G_ROWS}})),
        reads_as("ink past the advance widens the cell",
                 bdf_font().set(16, "BBX 3 4 2 0").set(27, "BBX 3 4 3 -1").text(),
                 SKIPPED_256 +
                     "the spacing of 2 glyphs changes: widened to hold ink outside the advance\n",
                 txt_font(txt_header()
                              .with("max_char_width", "6")
                              .with("max_cell_width", "6")
                              .with("flags", "0x00"),
                          {{"'A'", {".....", "...X.", "..X.X", "..XXX", "..X.X", "....."}},
                           {"'g'", {"......", "......", "....XX", "...X.X", "....XX", "...XX."}}})),
        reads_as("advance 0 without ink gets one blank column",
                 bdf_font()
                     .set(15, "DWIDTH 0 0")
                     .set(16, "BBX 0 0 0 0")
                     .remove(21)
                     .remove(20)
                     .remove(19)
                     .remove(18)
                     .text(),
                 SKIPPED_256 + "gave 1 glyph of advance 0 one blank column\n",
                 txt_font(txt_header().with("flags", "0x00"),
                          {{"'A'", {".", ".", ".", ".", ".", "."}}, {"'g'", G_ROWS}})),
        reads_as("codes below 0 and above 255 are counted together",
                 bdf_font().set(24, "ENCODING -2").text(),
                 "skipped 2 glyphs with codes outside 0..255\n",
                 txt_font(txt_header().with("last_ade", "65"), {{"'A'", A_ROWS}})),
        reads_as("an unencoded glyph is left out without a count",
                 bdf_font().set(24, "ENCODING -1").text(), SKIPPED_256,
                 txt_font(txt_header().with("last_ade", "65"), {{"'A'", A_ROWS}})),
        reads_as("an unencoded glyph keeps the code its second number gives",
                 bdf_font().set(24, "ENCODING -1 300").text(),
                 "skipped 2 glyphs with codes outside 0..255\n",
                 txt_font(txt_header().with("last_ade", "65"), {{"'A'", A_ROWS}})),
        reads_as(
            "an unencoded glyph takes the code of its second number or its name",
            bdf_font()
                .set(24, "ENCODING -1 66")
                .set(34, "STARTCHAR code_0x43")
                .set(35, "ENCODING -1")
                .text(),
            "",
            txt_font(
                txt_header()
                    .with("point", "9")
                    .with("last_ade", "67")
                    .with("top", "7")
                    .with("form_height", "9"),
                {{"'A'", {"....", "....", "....", "....", ".X..", "X.X.", "XXX.", "X.X.", "...."}},
                 {"'B'", {"....", "....", "....", "....", "....", ".XX.", "X.X.", ".XX.", "XX.."}},
                 {"'C'",
                  {"XXX.", "....", "....", "....", "....", "....", "....", "....", "...."}}})),
        reads_as("glyphmint properties give the header fields exactly",
                 bdf_font()
                     .property("GLYPHMINT_FONT_ID -2")
                     .property("GLYPHMINT_POINT 65535")
                     .property("GLYPHMINT_NAME \"\\351t\\042 \\134\"")
                     .property("GLYPHMINT_FIRST_ADE 60")
                     .property("GLYPHMINT_LAST_ADE 70")
                     .property("GLYPHMINT_TOP 1000")
                     .property("GLYPHMINT_MAX_CELL_WIDTH 2")
                     .property("GLYPHMINT_LIGHTEN 4660")
                     .property("GLYPHMINT_FLAGS 1")
                     .text(),
                 "skipped 2 glyphs with codes outside 60..70\n",
                 txt_font(txt_header()
                              .with("font_id", "4294967294")
                              .with("point", "4294967295")
                              .with("name", "\"\\351t\\042 \\134\"")
                              .with("first_ade", "60")
                              .with("last_ade", "70")
                              .with("top", "1000")
                              .with("max_cell_width", "2")
                              .with("lighten", "0x1234")
                              .with("flags", "0x01"),
                          {{"'A'", A_ROWS}})),
        reads_as("an unknown glyphmint property is left alone",
                 bdf_font().property("GLYPHMINT_FUTURE \"x\"").text(), SKIPPED_256, BASE_TXT)),
    case_name);

// Hex digits come in whole bytes, so a box 9 wide needs 4 digits and one of 100000 needs 25000.
// The bad digits ':', '@', '`' and 'g' are the neighbours of 0-9, A-F and a-f, placed in rows of
// eight digits. The huge counts must be compared and not used to reserve memory. A fault of
// absence is reported at the last line: without ENDPROPERTIES that is 41, since one line was
// removed. FONT_ASCENT 39 and FONT_DESCENT 1 make 40 rows, the first height TXT and C refuse.
INSTANTIATE_TEST_SUITE_P(
    Refusing, BridgeCase,
    testing::Values(
        refused("empty file", bdf_font().cut(1), "in.bdf: the file has no STARTFONT"),
        refused_at("no STARTFONT", bdf_font().set(1, "STARTFONTS 2.1"), 1, "STARTFONT expected"),
        refused_at("another version", bdf_font().set(1, "STARTFONT 3.0"), 1,
                   "STARTFONT 2.1 expected"),
        refused_at("letter in a number", bdf_font().set(16, "BBX 3 x 0 0"), 16, "BBX: bad number"),
        refused_at("too few numbers", bdf_font().set(16, "BBX 3 4 0"), 16, "BBX: bad number"),
        refused_at("too many numbers", bdf_font().set(16, "BBX 3 4 0 0 0"), 16,
                   "BBX: 4 numbers expected"),
        refused_at("eleven digits", bdf_font().set(11, "CHARS 10000000000"), 11,
                   "CHARS: bad number"),
        refused_at("a huge glyph count is only compared", bdf_font().set(11, "CHARS 2000000000"),
                   42, "CHARS gives 2000000000 glyphs, the file has 3"),
        refused_at("a huge property count is only compared",
                   bdf_font().set(5, "STARTPROPERTIES 2147483647"), 10,
                   "STARTPROPERTIES gives 2147483647 properties, 4 follow"),
        refused_at("property count too small", bdf_font().set(5, "STARTPROPERTIES 3"), 10,
                   "STARTPROPERTIES gives 3 properties, 4 follow"),
        refused_at("properties never end", bdf_font().remove(10), 41,
                   "the file ends before ENDPROPERTIES"),
        refused_at("string without closing quote", bdf_font().set(6, "FAMILY_NAME \"Tiny"), 6,
                   "FAMILY_NAME: the string has no closing quote"),
        refused_at("text after a string", bdf_font().set(6, "FAMILY_NAME \"Tiny\" x"), 6,
                   "FAMILY_NAME: text after the closing quote"),
        refused_at("number property as words", bdf_font().set(7, "FONT_ASCENT five"), 7,
                   "FONT_ASCENT: bad number"),
        refused_at("glyphmint property beyond 16 bits", bdf_font().property("GLYPHMINT_TOP 65536"),
                   10, "GLYPHMINT_TOP: 65536 does not fit 16 bits"),
        refused_at("name escape without three octal digits",
                   bdf_font().property("GLYPHMINT_NAME \"a\\9\""), 10,
                   "GLYPHMINT_NAME: a backslash takes three octal digits"),
        refused_at("name longer than 32 bytes",
                   bdf_font().property("GLYPHMINT_NAME \"" + std::string(33, 'n') + "\""), 10,
                   "GLYPHMINT_NAME: longer than 32 bytes"),
        refused_at("code given twice", bdf_font().set(24, "ENCODING 65"), 24,
                   "code 65 given twice"),
        refused_at("STARTCHAR before CHARS", bdf_font().remove(11), 11, "STARTCHAR before CHARS"),
        refused_at("no ENCODING", bdf_font().remove(13), 16, "BITMAP before ENCODING"),
        refused_at("no DWIDTH", bdf_font().remove(15), 16, "BITMAP before DWIDTH"),
        refused_at("no BBX", bdf_font().remove(16), 16, "BITMAP before BBX"),
        refused_at("no BITMAP", bdf_font().remove(17).cut(18).insert(18, "ENDCHAR"), 18,
                   "ENDCHAR before BITMAP"),
        refused_at("negative advance", bdf_font().set(15, "DWIDTH -4 0"), 15,
                   "DWIDTH: negative advance -4"),
        refused_at("negative box", bdf_font().set(16, "BBX 3 -4 0 0"), 16, "BBX: negative size"),
        refused_at("a row too few", bdf_font().remove(21), 21, "3 bitmap rows where BBX gives 4"),
        refused_at("a row too many", bdf_font().insert(22, "A0"), 22,
                   "ENDCHAR expected after 4 bitmap rows"),
        refused_at("row shorter than the box", bdf_font().set(16, "BBX 9 4 0 0"), 18,
                   "bitmap row of 2 hex digits where BBX needs 4"),
        refused_at("odd number of hex digits", bdf_font().set(19, "A0F"), 19,
                   "bitmap row of 3 hex digits where BBX needs 2"),
        refused_at("bad hex digit", bdf_font().set(19, "AG"), 19, "bad hex digit in a bitmap row"),
        refused_at("a colon among eight digits",
                   bdf_font().set(16, "BBX 32 4 0 0").set(18, "0000:000"), 18,
                   "bad hex digit in a bitmap row"),
        refused_at("an at sign among eight digits",
                   bdf_font().set(16, "BBX 32 4 0 0").set(18, "00000000").set(19, "@0000000"), 19,
                   "bad hex digit in a bitmap row"),
        refused_at("a g among eight digits", bdf_font().set(16, "BBX 32 4 0 0").set(18, "0000000g"),
                   18, "bad hex digit in a bitmap row"),
        refused_at("a backquote among eight digits",
                   bdf_font().set(16, "BBX 32 4 0 0").set(18, "`0000000"), 18,
                   "bad hex digit in a bitmap row"),
        refused_at("a byte above 127 among eight digits",
                   bdf_font().set(16, "BBX 32 4 0 0").set(18, "000000\xC3\xA9"), 18,
                   "bad hex digit in a bitmap row"),
        refused_at("bad hex in a glyph that is left out", bdf_font().set(40, "EX"), 40,
                   "bad hex digit in a bitmap row"),
        refused_at("a left-out glyph's huge row count is only counted",
                   bdf_font().set(38, "BBX 3 2000000000 0 7"), 41,
                   "1 bitmap rows where BBX gives 2000000000"),
        refused_at("the file ends inside a bitmap", bdf_font().cut(21), 20,
                   "the file ends inside a bitmap"),
        refused_at("the file ends inside a glyph", bdf_font().cut(16), 15,
                   "the file ends inside a glyph"),
        refused_at("no ENDFONT", bdf_font().cut(42), 41, "the file ends before ENDFONT"),
        refused_at("a second glyph starts inside one", bdf_font().set(22, "STARTCHAR B"), 22,
                   "ENDCHAR expected after 4 bitmap rows"),
        refused_at("a glyph's words outside a glyph", bdf_font().insert(11, "BBX 1 1 0 0"), 11,
                   "BBX outside a glyph"),
        refused_at("a line of 70000 bytes",
                   bdf_font().insert(2, "COMMENT " + std::string(70000, 'x')), 2,
                   "line longer than 65536 bytes"),
        // A box past the budget is not held, but its rows are checked all the
        // same; one past a GDOS cell alone is the GDOS writers' to refuse.
        refused("a kept glyph's huge box", bdf_font().set(16, "BBX 100000 4 0 0"),
                "in.bdf line 18: bitmap row of 2 hex digits where BBX needs 25000"),
        refused("a cell 40 wide", bdf_font().set(15, "DWIDTH 40 0"),
                "in.bdf: a font of cells 40 pixels wide and 6 rows: TXT and C hold cells of "
                "under 40 columns and 40 rows; convert it to BDF or FNT"),
        refused("40 rows", bdf_font().set(7, "FONT_ASCENT 39"),
                "in.bdf: a font of cells 4 pixels wide and 40 rows: TXT and C hold cells of "
                "under 40 columns and 40 rows; convert it to BDF or FNT"),
        refused("a million rows", bdf_font().set(7, "FONT_ASCENT 1000000"),
                "in.bdf: a font of cells 4 pixels wide and 1000001 rows: TXT and C hold cells of "
                "under 40 columns and 40 rows; convert it to BDF or FNT"),
        refused("an advance of a million", bdf_font().set(15, "DWIDTH 1000000 0"),
                "in.bdf: a font of cells 1000000 pixels wide and 6 rows: TXT and C hold cells of "
                "under 40 columns and 40 rows; convert it to BDF or FNT"),
        refused("a glyphmint cell width of 40", bdf_font().property("GLYPHMINT_MAX_CELL_WIDTH 40"),
                "in.bdf: a font of cells 40 pixels wide and 6 rows: TXT and C hold cells of "
                "under 40 columns and 40 rows; convert it to BDF or FNT"),
        refused("a cell wider than the offsets hold under a small glyphmint cell width",
                bdf_font().set(15, "DWIDTH 256 0").property("GLYPHMINT_MAX_CELL_WIDTH 8"),
                "in.bdf: a glyph's cell is 256 pixels wide; the widest a GDOS font holds is 255"),
        refused("horizontal offsets flag", bdf_font().property("GLYPHMINT_FLAGS 2"), OFFSETS_FLAG),
        refused("flags before range",
                bdf_font().property("GLYPHMINT_FLAGS 2").property("GLYPHMINT_LAST_ADE 300"),
                OFFSETS_FLAG),
        refused("range above 255", bdf_font().property("GLYPHMINT_LAST_ADE 300"),
                "in.bdf: the font's codes run from 65 to 300; a GDOS font's codes end at 255"),
        refused("range upside down",
                bdf_font().property("GLYPHMINT_FIRST_ADE 70").property("GLYPHMINT_LAST_ADE 60"),
                "in.bdf: the font's first code, 70, is above its last, 60"),
        refused("no glyph in 0..255", bdf_font().set(13, "ENCODING 1000").set(24, "ENCODING 1001"),
                "in.bdf: the font has no glyph with a code from 0 to 255")),
    case_name);

// A GDOS file of no character is no GDOS font: the bridge would not read it
// again, so it does not write one.
INSTANTIATE_TEST_SUITE_P(
    EmptyGdosFonts, BridgeCase,
    testing::Values(
        cli_case{"codes of the range given without a glyph",
                 {"in.bdf", "-o", "out.fnt"},
                 {{"in.bdf", bdf_font()
                                 .property("GLYPHMINT_FIRST_ADE 200")
                                 .property("GLYPHMINT_LAST_ADE 210")
                                 .text()}},
                 1,
                 "skipped 3 glyphs with codes outside 200..210\n"
                 "in.bdf: no code from 200 to 210 has a character of any width, which a GDOS "
                 "font needs\naborted.\n",
                 {{"out.fnt", std::nullopt}}}),
    case_name);

// The text writer's whole-file fixture as BDF: H and I with every header
// field distinct, J absent.
const std::string TINY_BDF =
    "STARTFONT 2.1\n"
    "FONT -GDOS-Tiny 5x5-Medium-R-Normal--9-90-75-75-P-40-FontSpecific-0\n"
    "SIZE 9 75 75\n"
    "FONTBOUNDINGBOX 5 5 0 0\n"
    "STARTPROPERTIES 37\n"
    "FOUNDRY \"GDOS\"\n"
    "FAMILY_NAME \"Tiny 5x5\"\n"
    "WEIGHT_NAME \"Medium\"\n"
    "SLANT \"R\"\n"
    "SETWIDTH_NAME \"Normal\"\n"
    "ADD_STYLE_NAME \"\"\n"
    "PIXEL_SIZE 9\n"
    "POINT_SIZE 90\n"
    "RESOLUTION_X 75\n"
    "RESOLUTION_Y 75\n"
    "SPACING \"P\"\n"
    "AVERAGE_WIDTH 40\n"
    "CHARSET_REGISTRY \"FONTSPECIFIC\"\n"
    "CHARSET_ENCODING \"0\"\n"
    "FONT_ASCENT 5\n"
    "FONT_DESCENT 0\n"
    "CAP_HEIGHT 6\n"
    "X_HEIGHT 4\n"
    "GLYPHMINT_FONT_ID 3\n"
    "GLYPHMINT_POINT 9\n"
    "GLYPHMINT_NAME \"Tiny 5x5\"\n"
    "GLYPHMINT_FIRST_ADE 72\n"
    "GLYPHMINT_LAST_ADE 74\n"
    "GLYPHMINT_TOP 6\n"
    "GLYPHMINT_ASCENT 5\n"
    "GLYPHMINT_HALF 3\n"
    "GLYPHMINT_DESCENT 1\n"
    "GLYPHMINT_BOTTOM 2\n"
    "GLYPHMINT_MAX_CHAR_WIDTH 5\n"
    "GLYPHMINT_MAX_CELL_WIDTH 7\n"
    "GLYPHMINT_LEFT_OFFSET 11\n"
    "GLYPHMINT_RIGHT_OFFSET 12\n"
    "GLYPHMINT_THICKEN 13\n"
    "GLYPHMINT_UL_SIZE 14\n"
    "GLYPHMINT_LIGHTEN 43981\n"
    "GLYPHMINT_SKEW 240\n"
    "GLYPHMINT_FLAGS 12\n"
    "ENDPROPERTIES\n"
    "CHARS 2\n"
    "STARTCHAR char72\n"
    "ENCODING 72\n"
    "SWIDTH 533 0\n"
    "DWIDTH 5 0\n"
    "BBX 5 5 0 0\n"
    "BITMAP\n"
    "88\n"
    "88\n"
    "F8\n"
    "88\n"
    "88\n"
    "ENDCHAR\n"
    "STARTCHAR char73\n"
    "ENCODING 73\n"
    "SWIDTH 320 0\n"
    "DWIDTH 3 0\n"
    "BBX 3 5 0 0\n"
    "BITMAP\n"
    "E0\n"
    "40\n"
    "40\n"
    "40\n"
    "E0\n"
    "ENDCHAR\n"
    "ENDFONT\n";

// text with each (from, to) replaced once, in order; a test fixture that is
// not there is a fault of the test.
std::string edited(std::string text,
                   const std::vector<std::pair<std::string, std::string>>& edits) {
    // The edits run in order, each on the result of those before it, and each search starts at the
    // top and changes the first match alone. A pattern that occurs more than once therefore needs
    // enough text around it, as "-P-40-" has for the FONT line.
    for (const auto& [from, to] : edits) {
        const auto at = text.find(from);
        if (at == std::string::npos) {
            // Without this a pattern that no longer matches would leave the text as it was, and
            // the case would then compare against an expectation nobody meant.
            throw std::logic_error("no " + from + " in the fixture");
        }
        // An empty replacement deletes the text, which is how a case drops the whole block of a
        // character.
        text.replace(at, from.size(), to);
    }
    return text;
}

// Places of the fixture's name, end entry and form in its file.
constexpr std::size_t NAME_AT = 4;
// The offset table follows the 88-byte header with two bytes for each entry. The codes 72 to 74
// take entries 0 to 2, and entry 3, at byte 94, says where the last character ends.
constexpr std::size_t END_ENTRY_AT = 88 + 2 * 3;
constexpr std::size_t FORM_AT = 88 + 2 * 4;

// Overwrites as many bytes as with holds, so the file keeps its length and the offsets in its
// header stay true. A replacement with zero bytes has to be a std::string made with an explicit
// length, because a plain literal would end at the first of them.
std::string patched(std::string bytes, std::size_t at, const std::string& with) {
    return bytes.replace(at, with.size(), with);
}

// in.fnt -o out.bdf, written with the given warnings.
cli_case writes(const std::string& name, const std::string& fnt, const std::string& warnings,
                const std::string& bdf) {
    // The mirror of reads_as, from GDOS file to BDF: the BDF is compared byte for byte, so the
    // order of properties and the derived numbers are part of what a case fixes.
    return {name, {"in.fnt", "-o", "out.bdf"}, {{"in.fnt", fnt}},
            0,    warnings + "done.\n",        {{"out.bdf", bdf}}};
}

// Has to match the block in TINY_BDF exactly, or edited() throws. SWIDTH is the advance in
// thousandths of the point size: 3 pixels at 9 points and 75 dpi give 3 * 72000 / (9 * 75) = 320.
const std::string I_BLOCK =
    "STARTCHAR char73\nENCODING 73\nSWIDTH 320 0\nDWIDTH 3 0\nBBX 3 5 0 0\nBITMAP\n"
    "E0\n40\n40\n40\nE0\nENDCHAR\n";

INSTANTIATE_TEST_SUITE_P(
    Writing, BridgeCase,
    testing::Values(writes("every header field, tight boxes", tiny_5x5_font(), "", TINY_BDF),
                    writes("a character past the form is left out with the text writer's warning",
                           patched(tiny_5x5_font(), END_ENTRY_AT, std::string("\x00\x09", 2)),
                           "char 73: offset 5 + width 4 out of range (8)\n",
                           edited(TINY_BDF, {{"-P-40-", "-M-50-"},
                                             {"SPACING \"P\"", "SPACING \"M\""},
                                             {"AVERAGE_WIDTH 40", "AVERAGE_WIDTH 50"},
                                             {"CHARS 2", "CHARS 1"},
                                             {I_BLOCK, ""}})),
                    writes("a character without ink has an empty box",
                           patched(tiny_5x5_font(), FORM_AT, "\x88\x88\xF8\x88\x88"), "",
                           edited(TINY_BDF, {{I_BLOCK,
                                              "STARTCHAR char73\nENCODING 73\nSWIDTH 320 0\n"
                                              "DWIDTH 3 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"}})),
                    writes("the name stays exact in its own property, plain in the family",
                           patched(tiny_5x5_font(), NAME_AT, std::string("A-\"b\351\0\0\0", 8)), "",
                           edited(TINY_BDF, {{"-GDOS-Tiny 5x5-", "-GDOS-A b-"},
                                             {"FAMILY_NAME \"Tiny 5x5\"", "FAMILY_NAME \"A b\""},
                                             {"GLYPHMINT_NAME \"Tiny 5x5\"",
                                              "GLYPHMINT_NAME \"A-\\042b\\351\""}}))),
    case_name);

// A BDF the bridge wrote comes back from BDF to BDF as it was.
TEST(BridgeBdfToBdf, WrittenFontComesBackAsItWas) {
    // The same text is both source and expectation, so every property the writer puts out must be
    // read back and must win over what the reader would derive. X_HEIGHT 4, CAP_HEIGHT 6 and the
    // GLYPHMINT fields would otherwise drift from one round to the next. No warning is expected
    // either.
    check_program_case(GLYPHMINT_BRIDGE_BINARY, cli_case{"BDF to BDF",
                                                         {"in.bdf", "-o", "out.bdf"},
                                                         {{"in.bdf", TINY_BDF}},
                                                         0,
                                                         "done.\n",
                                                         {{"out.bdf", TINY_BDF}}});
}

// A BDF with the metric lines the model does not hold, in the font's header
// (the glyphs' lines) and in each glyph's lines (glyphs) before BBX.
std::string metric_bdf(const std::string& header, const std::vector<std::string>& glyphs) {
    // The header lines go between FONTBOUNDINGBOX and STARTPROPERTIES, where BDF has its font-wide
    // metrics. CHARS is counted from the list, so a case can give any number of glyphs and the
    // font stays consistent.
    std::string out = "STARTFONT 2.1\nFONT test\nSIZE 10 75 75\nFONTBOUNDINGBOX 2 4 0 0\n" +
                      header +
                      "STARTPROPERTIES 2\nFONT_ASCENT 4\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS " +
                      std::to_string(glyphs.size()) + "\n";
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        // Codes run upward from 65 in list order, so the second glyph is char66; the case that
        // moves a SWIDTH above its ENCODING looks for that name in the text.
        const std::string code = std::to_string(65 + i);
        // The rows C0 and 40 are "XX" and ".X". Ink touches all four sides of the 2 by 2 box, so
        // making the box tight changes nothing and the metric lines are left as the one possible
        // difference between source and result.
        out += "STARTCHAR char" + code + "\nENCODING " + code + "\n" + glyphs[i] +
               "BBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\n";
    }
    return out + "ENDFONT\n";
}

// The lines a glyph of advance 4 gets from the writer where it kept none:
// SWIDTH derived from the advance and SIZE.
const std::string DERIVED_LINES = "SWIDTH 384 0\nDWIDTH 4 0\n";

// Source and written are often the same text; where they differ, the difference is what the writer
// puts into its own form, such as spacing, line ends, signs and the order of the lines.
struct metric_case {
    std::string name;
    std::string source;
    std::string written;  // the exact BDF written from it
};

// Each row of the table goes through both tests below. The second one compares with a plain font
// of two glyphs, so a new row needs two glyphs too, both of advance 4, or it fails there even
// though its metric lines are kept.
class BridgeBdfMetrics : public testing::TestWithParam<metric_case> {};

// BDF to BDF gives back every metric line as it stands; the box is still
// made tight.
TEST_P(BridgeBdfMetrics, BdfToBdfKeepsThem) {
    const metric_case& c = GetParam();
    // No warning is expected for metric lines the font record has no header field for, because in
    // a BDF destination none of them is lost.
    check_program_case(GLYPHMINT_BRIDGE_BINARY, cli_case{c.name,
                                                         {"in.bdf", "-o", "out.bdf"},
                                                         {{"in.bdf", c.source}},
                                                         0,
                                                         "done.\n",
                                                         {{"out.bdf", c.written}}});
}

// Through FNT, which holds no such line, they are derived as from a font that
// never had them.
TEST_P(BridgeBdfMetrics, ThroughFntDerivedAsBefore) {
    const metric_case& c = GetParam();
    const temp_dir dir;
    // Converts in.bdf to mid.fnt and that to out.bdf in the one directory, writing over the files
    // of the call before. The result is an optional, so a missing out.bdf can be told from an
    // empty one.
    const auto through_fnt = [&](const std::string& bdf) {
        write_file(dir / "in.bdf", bdf);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"in.bdf", "-o", "mid.fnt"},
              std::vector<std::string>{"mid.fnt", "-o", "out.bdf"}}) {
            const run_result r = run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
            // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a
            // lambda that returns the file's text does not allow.
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "done.\n");
        }
        return read_file(dir / "out.bdf");
    };
    const std::optional<std::string> kept = through_fnt(c.source);
    // The measure is a font that went the same way with nothing but derived lines, so the test
    // does not spell out the BDF the writer makes from an FNT and stays true when that text
    // changes for other reasons. The parentheses make a vector of two copies.
    const std::optional<std::string> plain =
        through_fnt(metric_bdf("", std::vector<std::string>(2, DERIVED_LINES)));
    // Stops the test if either text is missing, since the next line reads through both optionals.
    ASSERT_TRUE(kept && plain);
    EXPECT_EQ(*kept, *plain);
}

// The values are chosen to differ from what the writer would derive: SWIDTH would come out as 4 *
// 72000 / (10 * 75) = 384 and not 1000, and the second number of DWIDTH is not 0. A line that was
// derived again instead of kept would therefore show.
const std::string GLYPH_METRICS =
    "SWIDTH 1000 0\nDWIDTH 4 1\nSWIDTH1 0 -1000\nDWIDTH1 0 -8\nVVECTOR 2 7\n";
// These stand in the font's header, with numbers unlike those of the glyphs, so a font-wide line
// put into a glyph by mistake would be noticed.
const std::string FONT_METRICS =
    "METRICSSET 2\nSWIDTH 500 0\nDWIDTH 4 0\nSWIDTH1 0 900\nDWIDTH1 0 9\nVVECTOR 2 8\n";

// In any form means that the double space, the CR and the plus sign go and the comment is dropped,
// while the numbers stay. Lines come out in a fixed order after ENCODING, wherever they stood in
// the glyph. In the last case the second glyph gives no SWIDTH: it is written with the derived
// 384, not with the font-wide 500, and its SWIDTH1 moves below DWIDTH.
INSTANTIATE_TEST_SUITE_P(
    Lines, BridgeBdfMetrics,
    testing::Values(
        metric_case{"a glyph's metric lines", metric_bdf("", {GLYPH_METRICS, DERIVED_LINES}),
                    metric_bdf("", {GLYPH_METRICS, DERIVED_LINES})},
        // The second glyph's lines are the first's: read as the same.
        metric_case{"the same lines twice",
                    metric_bdf("", {"SWIDTH 1000 0\nDWIDTH 4 0\n", "SWIDTH 1000 0\nDWIDTH 4 0\n"}),
                    metric_bdf("", {"SWIDTH 1000 0\nDWIDTH 4 0\n", "SWIDTH 1000 0\nDWIDTH 4 0\n"})},
        metric_case{"lines in any form",
                    metric_bdf("", {"COMMENT x\nSWIDTH  1000 0\r\nDWIDTH 4 +1\nVVECTOR -2 7\n",
                                    DERIVED_LINES}),
                    metric_bdf("", {"SWIDTH 1000 0\nDWIDTH 4 1\nVVECTOR -2 7\n", DERIVED_LINES})},
        metric_case{"a SWIDTH before ENCODING",
                    edited(metric_bdf("", {DERIVED_LINES, DERIVED_LINES}),
                           {{"STARTCHAR char66\nENCODING 66\nSWIDTH 384 0\n",
                             "STARTCHAR char66\nSWIDTH 900 0\nENCODING 66\n"}}),
                    metric_bdf("", {DERIVED_LINES, "SWIDTH 900 0\nDWIDTH 4 0\n"})},
        metric_case{"the font's metric lines and METRICSSET",
                    metric_bdf(FONT_METRICS, {DERIVED_LINES, "SWIDTH1 0 1000\nDWIDTH 4 0\n"}),
                    metric_bdf(FONT_METRICS,
                               {DERIVED_LINES, "SWIDTH 384 0\nDWIDTH 4 0\nSWIDTH1 0 1000\n"})}),
    [](const testing::TestParamInfo<metric_case>& row) { return test_name(row.param.name); });

// Fonts of one point size whose pixel sizes differ (X11's 6x12 and 6x13 are
// both 12 points) come back from FNT apart: a pixel size that the point size
// and cell do not give back travels as the GDOS name's last word.
TEST(BridgeNames, PixelSizeTravelsThroughTheGdosName) {
    // pixel_size and ascent go into the source, gdos_name is what the FNT's name field must hold,
    // and font_line is what the second conversion must give back. The expected lines have the
    // family as plain "Tiny", so the word added for the journey has to be taken off again on the
    // way to BDF.
    const struct {
        const char* pixel_size;
        const char* ascent;
        std::string gdos_name;
        const char* font_line;
    } cases[] = {
        // 12 points at 75 dpi are 12 pixels: the name needs no word.
        {"12", "5", "Tiny", "FONT -GDOS-Tiny-Medium-R-Normal--12-120-75-75-M-40-FontSpecific-0"},
        {"6", "5", "Tiny 6px", "FONT -GDOS-Tiny-Medium-R-Normal--6-120-75-75-M-40-FontSpecific-0"},
        {"7", "6", "Tiny 7px", "FONT -GDOS-Tiny-Medium-R-Normal--7-120-75-75-M-40-FontSpecific-0"},
    };
    // All three sources have POINT_SIZE 120 and differ in PIXEL_SIZE and, for the last, in the
    // ascent. The second has 5 + 1 = 6 rows and the third 6 + 1 = 7, each as many as its pixel
    // size, and still both need the word in the name.
    for (const auto& c : cases) {
        const temp_dir dir;
        write_file(dir / "in.bdf", bdf_font()
                                       .set(7, std::string("FONT_ASCENT ") + c.ascent)
                                       .property("POINT_SIZE 120")
                                       .property(std::string("PIXEL_SIZE ") + c.pixel_size)
                                       .text());
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"in.bdf", "-o", "mid.fnt"},
              std::vector<std::string>{"mid.fnt", "-o", "out.bdf"}}) {
            const auto run = run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
            EXPECT_EQ(run.status, 0) << c.gdos_name;
            // Just the source BDF still has the glyph of code 256. The FNT made from it does not,
            // so the second run has nothing to skip and must print no warning.
            EXPECT_EQ(run.err, args[0] == "in.bdf"
                                   ? "skipped 1 glyph with codes outside 0..255\ndone.\n"
                                   : "done.\n")
                << c.gdos_name;
        }
        const auto fnt = read_file(dir / "mid.fnt");
        // The name fills the 32 bytes from 4 to 35, so a file longer than 36 bytes has the whole
        // field and the substr below cannot come up short or throw.
        ASSERT_TRUE(fnt && fnt->size() > 36);
        std::string name = fnt->substr(4, 32);
        // Cuts the field at its first zero byte. That byte has to exist, because find would
        // otherwise give npos and resize would throw; the names here have at most eight
        // characters, so padding is left.
        name.resize(name.find('\0'));
        EXPECT_EQ(name, c.gdos_name);
        const auto bdf = read_file(dir / "out.bdf");
        ASSERT_TRUE(bdf);
        // The line ends on both sides make this a match of a whole line, so a FONT line with
        // anything before or after the expected text does not count.
        EXPECT_NE(bdf->find(std::string("\n") + c.font_line + "\n"), std::string::npos)
            << *bdf;
        // Checked apart from the FONT line because the pixel size stands in both places and the
        // two must agree. The closing line end keeps 6 from matching a longer number such as 60.
        EXPECT_NE(bdf->find(std::string("\nPIXEL_SIZE ") + c.pixel_size + "\n"),
                  std::string::npos)
            << *bdf;
    }
}

// Faults of the source the bridge names as what they are: a read error
// (here a folder given as the source, which every reader takes for a file
// whose reads fail), a file that ends inside a GDOS header, a NUL byte at its
// own line; a UTF-8 byte-order mark is passed over.
TEST(BridgeMessages, SourceFaultsNamedAsWhatTheyAre) {
    // One source for each reader: BDF, text and GDOS. On Linux a folder can be opened for reading
    // and the fault shows at the first read, which is why the message says "cannot read" and not
    // "cannot open", and why no reader may take it for an empty file.
    for (const char* source : {"in.bdf", "in.txt", "in.fnt"}) {
        SCOPED_TRACE(source);
        // The list of input files is empty because it describes files with contents; the folder is
        // made by the function passed last, which gets the directory of the case.
        check_program_case(
            GLYPHMINT_BRIDGE_BINARY,
            cli_case{"a folder as source",
                     {source, "-o", "out.bdf"},
                     {},
                     1,
                     std::string("cannot read ") + source + ": Is a directory\naborted.\n",
                     {{"out.bdf", std::nullopt}}},
            [&](const std::filesystem::path& dir) {
                std::filesystem::create_directory(dir / source);
            });
    }
    // The four bytes at 36 are the first and last code. Written low byte first as 65 and 66 into a
    // file that is otherwise high byte first, they read as 0x4100 = 16640 and 0x4200 = 16896. The
    // strings with a NUL give their length, since a literal alone would stop before it:
    // ENDPROPERTIES has 13 letters, so the NUL is in column 14, and after ENDFONT it is in column
    // 8. That last line has no line end, so its NUL must be found at the end of the file too.
    const cli_case cases[] = {
        {"a short GDOS header",
         {"in.fnt", "-o", "out.bdf"},
         {{"in.fnt", std::string(10, '\1')}},
         1,
         "in.fnt: not a GDOS font: 10 bytes, shorter than a font header (88)\naborted.\n",
         {{"out.bdf", std::nullopt}}},
        {"a GDOS file's code range",
         {"in.fnt", "-o", "out.bdf"},
         {{"in.fnt", tiny_5x5_font().replace(36, 4, std::string("\x41\x00\x42\x00", 4))}},
         1,
         "in.fnt: not a GDOS font: section 1: codes 16640 to 16896, where GDOS codes run upward "
         "from 0 to 255\naborted.\n",
         {{"out.bdf", std::nullopt}}},
        {"a NUL byte",
         {"in.bdf", "-o", "out.txt"},
         {{"in.bdf", bdf_font().set(10, std::string("ENDPROPERTIES\0", 14)).text()}},
         1,
         "in.bdf line 10: a NUL byte in column 14\naborted.\n",
         {{"out.txt", std::nullopt}}},
        {"a NUL byte on the last line, without its line end",
         {"in.bdf", "-o", "out.txt"},
         {{"in.bdf", bdf_font().cut(42).text() + std::string("ENDFONT\0", 8)}},
         1,
         "in.bdf line 42: a NUL byte in column 8\naborted.\n",
         {{"out.txt", std::nullopt}}},
        {"a byte-order mark",
         {"in.bdf", "-o", "out.txt"},
         {{"in.bdf", "\xEF\xBB\xBF" + bdf_font().text()}},
         0,
         SKIPPED_256 + "done.\n",
         {{"out.txt", BASE_TXT}}},
    };
    for (const cli_case& c : cases) {
        // A loop over rows reports each failure from the same source line, so the trace with the
        // case's name is what tells them apart.
        SCOPED_TRACE(c.name);
        check_program_case(GLYPHMINT_BRIDGE_BINARY, c);
    }
}

// Each reader takes the bytes of its file as the file holds them: none is
// inflated but where the format takes gzip data (a GDOS font's id may begin
// with the bytes 1F 8B, a gzip member's first two), and a BDF, text or GDOS
// file of any length reads (a GDOS file piece by piece where its chain
// points).
TEST(BridgeMessages, ReadersTakeTheFileAsItIs) {
    // The ten bytes of a plain gzip header. Its fourth byte is 0, so a BDF reader that takes the
    // file as it stands must stop at a NUL in column 4, while one that inflated it would report
    // something else. The length is given because the text holds zero bytes.
    const std::string gzip_start("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10);
    const std::string tiny = tiny_5x5_font();
    // The id is the first field of the header, two bytes long, so swapping them gives a complete,
    // valid font whose file merely begins like gzip data.
    const std::string gzip_id = std::string("\x1F\x8B", 2) + tiny.substr(2);
    // The font of id 0x1F8B is written as the same font of id 3 is, but for
    // its id.
    const temp_dir dir;
    // The expected files are made by the bridge itself from the untouched fixture. The cases below
    // then ask whether the changed source gives the same result, and the exact output for this
    // fixture is left to the writing cases.
    write_file(dir.path() / "in.fnt", tiny);
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"in.fnt", "-o", "out.fnt"}, dir.path()).status,
              0);
    const std::string tiny_written = read_file(dir.path() / "out.fnt").value_or("");
    // The id must pass through to the written file unchanged, so the expectation is the normal
    // output with the same two bytes put in front.
    const std::string gzip_id_written = std::string("\x1F\x8B", 2) + tiny_written.substr(2);
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"in.fnt", "-o", "out.bdf"}, dir.path()).status,
              0);
    const std::string tiny_bdf = read_file(dir.path() / "out.bdf").value_or("");
    // 16 MiB and one byte, 16777217, counted in std::size_t. The GDOS case is padded to exactly
    // this size; the BDF and text cases add this much after their last line and end up a little
    // longer still.
    const std::size_t past_limit = (std::size_t{16} << 20) + 1;
    const cli_case cases[] = {
        {"a missing text source",
         {"in.txt", "-o", "out.bdf"},
         {},
         1,
         "cannot open in.txt: No such file or directory\naborted.\n",
         {{"out.bdf", std::nullopt}}},
        {"a missing GDOS source",
         {"in.vga", "-o", "out.bdf"},
         {},
         1,
         "cannot open in.vga: No such file or directory\naborted.\n",
         {{"out.bdf", std::nullopt}}},
        {"an empty BDF file",
         {"in.bdf", "-o", "out.txt"},
         {{"in.bdf", ""}},
         1,
         "in.bdf: the file has no STARTFONT\naborted.\n",
         {{"out.txt", std::nullopt}}},
        {"an empty text file",
         {"in.txt", "-o", "out.bdf"},
         {{"in.txt", ""}},
         1,
         "fatal error file in.txt line 0\n",
         {{"out.bdf", std::nullopt}}},
        {"an empty GDOS file",
         {"in.fnt", "-o", "out.bdf"},
         {{"in.fnt", ""}},
         1,
         "in.fnt: not a GDOS font: 0 bytes, shorter than a font header (88)\naborted.\n",
         {{"out.bdf", std::nullopt}}},
        {"gzip data as BDF",
         {"in.bdf", "-o", "out.txt"},
         {{"in.bdf", gzip_start}},
         1,
         "in.bdf line 1: a NUL byte in column 4\naborted.\n",
         {{"out.txt", std::nullopt}}},
        {"gzip data as text",
         {"in.txt", "-o", "out.bdf"},
         {{"in.txt", gzip_start}},
         1,
         "fatal error file in.txt line 0\n",
         {{"out.bdf", std::nullopt}}},
        {"a GDOS font of id 0x1F8B",
         {"in.fnt", "-o", "out.fnt"},
         {{"in.fnt", gzip_id}},
         0,
         "done.\n",
         {{"out.fnt", gzip_id_written}}},
        {"a BDF file past the file limit",
         {"in.bdf", "-o", "out.txt"},
         {{"in.bdf", bdf_font().text() + std::string(past_limit, '\n')}},
         0,
         SKIPPED_256 + "done.\n",
         {{"out.txt", BASE_TXT}}},
        {"a text file past the file limit",
         {"in.txt", "-o", "out.txt"},
         {{"in.txt", BASE_TXT + std::string(past_limit, 'x')}},
         0,
         "done.\n",
         {{"out.txt", BASE_TXT}}},
        {"a GDOS file past the file limit",
         {"in.fnt", "-o", "out.bdf"},
         {{"in.fnt", tiny + std::string(past_limit - tiny.size(), '\0')}},
         0,
         "done.\n",
         {{"out.bdf", tiny_bdf}}},
    };
    for (const cli_case& c : cases) {
        SCOPED_TRACE(c.name);
        check_program_case(GLYPHMINT_BRIDGE_BINARY, c);
    }
}

// Whatever the bridge writes as FNT or TXT with "done." reads back with
// glyphmint; where the bridge changed something to make it so, a warning
// says what and why.
TEST(BridgeReadBack, WrittenFilesReadBackWithGlyphmint) {
    // destination decides by its extension which limits apply: some sources stand in the table
    // twice, once for FNT with a warning and once for TXT without, or the other way round.
    // warnings leaves out the closing "done.".
    struct read_back_case {
        std::string name;
        std::string bdf;
        std::string destination;
        std::string warnings;
    };
    // Keeps the 22 lines up to the ENDCHAR of A and closes the font again, with CHARS corrected so
    // that the count is not what fails. The object is const, so the case that needs another code
    // edits a copy.
    const bdf_font one_glyph = bdf_font().set(11, "CHARS 1").cut(23).insert(23, "ENDFONT");
    // 26 letters and 6 digits, exactly the 32 bytes of the name field. It fits an FNT whole,
    // without room for a closing zero byte, and is one byte more than the text form holds.
    const std::string name_32 = "GLYPHMINT_NAME \"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\"";
    const char* const one_code = "written with the absent code ";
    const std::string holds_two = " beside it: an FNT file holds at least two codes\n";
    const std::string telling =
        ": an FNT file's point field tells its byte order only from 1 to 127\n";
    // The added code is the one above, 66 for 65, except at 255, where 256 would leave the range
    // and 254 is taken. POINT_SIZE counts tenths of a point: 9 becomes 0 and -50 becomes -5, both
    // raised to 1, while 1280 becomes 128 and is lowered to 127. 1270 is exactly 127 and passes
    // without a warning, which fixes the upper edge of the range.
    const read_back_case cases[] = {
        {"one glyph", one_glyph.text(), "out.fnt",
         "the font's one code, 65, " + std::string(one_code) + "66" + holds_two},
        {"one glyph of code 255", bdf_font(one_glyph).set(13, "ENCODING 255").text(), "out.fnt",
         "the font's one code, 255, " + std::string(one_code) + "254" + holds_two},
        {"one glyph as text", one_glyph.text(), "out.txt", ""},
        {"point size under 10", bdf_font().property("POINT_SIZE 9").text(), "out.fnt",
         SKIPPED_256 + "point size 0 written as 1" + telling},
        {"negative point size", bdf_font().property("POINT_SIZE -50").text(), "out.fnt",
         SKIPPED_256 + "point size -5 written as 1" + telling},
        {"point size 1280", bdf_font().property("POINT_SIZE 1280").text(), "out.fnt",
         SKIPPED_256 + "point size 128 written as 127" + telling},
        {"point size 2560", bdf_font().property("POINT_SIZE 2560").text(), "out.fnt",
         SKIPPED_256 + "point size 256 written as 127" + telling},
        {"point size 1270", bdf_font().property("POINT_SIZE 1270").text(), "out.fnt", SKIPPED_256},
        {"point size 1280 as text", bdf_font().property("POINT_SIZE 1280").text(), "out.txt",
         SKIPPED_256},
        {"a name of 32 bytes as text", bdf_font().property(name_32).text(), "out.txt",
         SKIPPED_256 +
             "name cut to its first 31 bytes, \"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234\": the text form "
             "holds no more\n"},
        {"a name of 32 bytes as FNT", bdf_font().property(name_32).text(), "out.fnt", SKIPPED_256},
    };
    for (const read_back_case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so a file left by the case before cannot stand in for one
        // the bridge did not write.
        const temp_dir dir;
        write_file(dir / "in.bdf", c.bdf);
        const run_result written =
            run_program(GLYPHMINT_BRIDGE_BINARY, {"in.bdf", "-o", c.destination}, dir.path());
        EXPECT_EQ(written.status, 0);
        // Compared whole, so a missing warning fails as much as an extra one, and a change made to
        // the font cannot go unreported.
        EXPECT_EQ(written.err, c.warnings + "done.\n");
        // Reading back means converting with glyphmint into both of its forms, so the file has to
        // pass the reader and also the checks of either writer. A bare "done." in each run shows
        // that nothing in it was left to warn about.
        for (const char* back : {"back.fnt", "back.txt"}) {
            const run_result read = run_glyphmint({c.destination, "-o", back}, dir.path());
            EXPECT_EQ(read.err, "done.\n") << back;
        }
    }
}

}  // namespace
}  // namespace glyphmint_test

namespace glyphmint_test {
namespace {

// The bridge's own command line as people expect it: --help prints the
// usage on standard output, --version the version, each with status 0 and
// wherever it stands; an argument --NAME that is no option is named before
// the usage, and nothing is converted.
TEST(BridgeCommandLine, HelpVersionAndUnknownOptions) {
    // The version macro is joined to the literals around it by the compiler, so it has to be a
    // string literal itself.
    const std::string version = "glyphmint-bridge " GLYPHMINT_VERSION_TEXT "\n";
    // --help wins over an unknown option before it, so someone who mistypes still gets the help
    // with status 0, on standard output and with no complaint. An unknown option is reported on
    // standard error with status 1. In the last row --x is taken as the value of --sample and is
    // not named, and of the two unknown options after it just the first, --bogus, is reported.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"--help"}, 0, BRIDGE_USAGE, ""},
        {{"in.bdf", "-o", "out.txt", "--help"}, 0, BRIDGE_USAGE, ""},
        {{"--sacle", "2", "--help"}, 0, BRIDGE_USAGE, ""},
        {{"--version"}, 0, version, ""},
        {{"in.bdf", "--version", "-o", "out.txt"}, 0, version, ""},
        {{"--sacle", "2", "in.bdf", "-o", "out.png"},
         1,
         "",
         "unknown option --sacle\n" + BRIDGE_USAGE},
        {{"in.bdf", "-o", "out.fnt", "--little-endain"},
         1,
         "",
         "unknown option --little-endain\n" + BRIDGE_USAGE},
        {{"--sample", "--x", "--bogus", "--other"},
         1,
         "",
         "unknown option --bogus\n" + BRIDGE_USAGE},
    };
    for (const auto& c : cases) {
        // The rows have no names, so the arguments joined with spaces serve as the label of a
        // failure.
        std::string line;
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        SCOPED_TRACE(line);
        const temp_dir dir;
        // The source is a good font, so a bridge that went on to convert in spite of the option
        // would succeed and leave a file, which the checks at the end would find.
        write_file(dir / "in.bdf", bdf_font().text());
        const run_result run = run_program(GLYPHMINT_BRIDGE_BINARY, c.args, dir.path());
        EXPECT_EQ(run.status, c.status);
        // Both streams are compared in full, so usage text sent to the wrong one, or to both,
        // fails.
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        // The three names are the destinations used in the table. All are checked in each row,
        // whichever it gave; a row with a new destination needs its name added here.
        EXPECT_FALSE(read_file(dir / "out.txt"));
        EXPECT_FALSE(read_file(dir / "out.png"));
        EXPECT_FALSE(read_file(dir / "out.fnt"));
    }
}

}  // namespace
}  // namespace glyphmint_test
