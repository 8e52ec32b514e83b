/*
 * Feeds variations of one small text font to the reader and checks the exact messages, line
 * numbers and output that follow. Most tests are tables of cases built by failing, to_txt and
 * to_fnt, which check_cli_case runs through the built glyphmint on a file named in.txt. The last
 * test calls the reader directly instead, once on a file and once on the same bytes in memory, and
 * compares the two outcomes. Expected line numbers count the lines of the edited text, so a line
 * added to BASE_LINES moves those after it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "test_support.h"
#include "text_reader.h"

namespace glyphmint_test {
namespace {

// A small valid text font, one line per entry; the line numbers in the
// comments are the ones the failures below refer to.
const std::vector<std::string> BASE_LINES = {
    "GDOSFONT",          // 1
    "version 1.0",       // 2
    "font_id 1",         // 3
    "point 10",          // 4
    "name \"Tiny\"",     // 5
    "first_ade 65",      // 6
    "last_ade 66",       // 7
    "top 2",             // 8
    "ascent 2",          // 9
    "half 1",            // 10
    "descent 0",         // 11
    "bottom 0",          // 12
    "max_char_width 3",  // 13
    "max_cell_width 4",  // 14
    "left_offset 0",     // 15
    "right_offset 0",    // 16
    "thicken 1",         // 17
    "ul_size 1",         // 18
    "lighten 0x5555",    // 19
    "skew 0x5555",       // 20
    "flags 0x08",        // 21
    "form_height 2",     // 22
    "char 'A'",          // 23
    "X.X",               // 24
    ".X.",               // 25
    "endchar",           // 26
    "char 'B'",          // 27
    "XX",                // 28
    "X.",                // 29
    "endchar",           // 30
    "endfont",           // 31
};

// The base font, edited line by line by keyword (txt_lines).
txt_lines txt_font() {
    // Gives a new object at each call, so that the edits of one case can't reach another.
    return txt_lines(BASE_LINES);
}

// This line comes last in standard error. Cases where the reader first says more, such as the
// character it refused, put that text in front.
std::string syntax_at(int line) {
    return "fatal error file in.txt line " + std::to_string(line) + "\n";
}

// Cuts one byte without looking at it, so it suits text that ends in a bare line feed; CR LF text
// would keep its CR.
std::string without_last_lf(const std::string& text) {
    return text.substr(0, text.size() - 1);
}

// The text font in.txt converted to out (a .fnt or .txt name), ending with
// status, standard error err and the output bytes, or no output at all.
cli_case conversion(const std::string& name, const std::string& input, const std::string& out,
                    int status, const std::string& err, std::optional<std::string> output) {
    cli_case c;
    c.name = name;
    // The name is relative to the case folder, which is why the messages can be expected to say
    // just "in.txt".
    c.args = {"in.txt", "-o", out};
    c.inputs = {{"in.txt", input}};
    c.status = status;
    c.err = err;
    // An empty optional demands that the file be absent after the run, which is stricter than
    // leaving it out of outputs.
    c.outputs = {{out, std::move(output)}};
    return c;
}

// Expects status 1, the messages alone without "done.", and no out.fnt, so a partly written output
// would be noticed too.
cli_case failing(const std::string& name, const std::string& input, const std::string& err) {
    return conversion(name, input, "out.fnt", 1, err, std::nullopt);
}

// The expected text is in the form the writer gives, not the form of the input. Many ways of
// writing the same font can therefore be held against the one base text. Warnings come before
// "done." and leave the status at 0.
cli_case to_txt(const std::string& name, const std::string& input, const std::string& expected,
                const std::string& warnings = "") {
    return conversion(name, input, "out.txt", 0, warnings + "done.\n", expected);
}

// Used where the text form would hide what matters: the packed form, the offsets and the derived
// form_width.
cli_case to_fnt(const std::string& name, const std::string& input, const std::string& expected) {
    return conversion(name, input, "out.fnt", 0, "done.\n", expected);
}

// The base font as a binary file: A (3 wide) at column 0, B (2 wide) at 3.
fnt_bytes base_fnt() {
    // The rows of A and B lie side by side and are filled up with zero bits. The top row is 101
    // for A and 11 for B, 10111000 or 0xB8; the second is 010 and 10, 01010000 or 0x50. The last
    // entry, 5, is the end of B, and 5 columns fit a form of 1 byte.
    return fnt_bytes()
        .set("font_id", 1)
        .set("point", 10)
        .name("Tiny")
        .set("first_ade", 65)
        .set("last_ade", 66)
        .set("top", 2)
        .set("ascent", 2)
        .set("half", 1)
        .set("descent", 0)
        .set("bottom", 0)
        .set("max_char_width", 3)
        .set("max_cell_width", 4)
        .set("left_offset", 0)
        .set("right_offset", 0)
        .set("thicken", 1)
        .set("ul_size", 1)
        .set("lighten", 0x5555)
        .set("skew", 0x5555)
        .set("flags", 8)
        .set("form_width", 1)
        .set("form_height", 2)
        .entries({0, 3, 5})
        .form("\xb8\x50");
}

TEST(TextReader, HeaderSyntaxFailures) {
    const cli_case cases[] = {
        failing("header line missing", txt_font().remove("ascent").text(), syntax_at(9)),
        failing("header lines swapped",
                txt_font().replace("ascent", "top 2").replace("top", "ascent 2").text(),
                syntax_at(8)),
        failing("wrong first line", txt_font().replace("GDOSFONT", "GDOSFONT2").text(),
                syntax_at(1)),
        failing("first line in lower case", txt_font().replace("GDOSFONT", "gdosfont").text(),
                syntax_at(1)),
        failing("version with two blanks", txt_font().value("version", " 1.0").text(),
                syntax_at(2)),
        failing("version line missing", txt_font().remove("version").text(), syntax_at(2)),
        failing("word for a number", txt_font().value("point", "ten").text(), syntax_at(4)),
        failing("signed number", txt_font().value("point", "-1").text(), syntax_at(4)),
        failing("hex prefix alone", txt_font().value("first_ade", "0x").text(), syntax_at(6)),
        failing("name without quotes", txt_font().value("name", "Tiny").text(),
                "c='T'\n" + syntax_at(5)),
        failing("name unterminated", txt_font().value("name", "\"Tiny").text(),
                std::string("c='\0'\n", 6) + syntax_at(5)),
        failing("text after a number", txt_font().value("point", "10 x").text(), syntax_at(4)),
        failing("letters glued to a number", txt_font().value("point", "10x").text(), syntax_at(4)),
        failing("text after the name", txt_font().value("name", "\"Tiny\" x").text(), syntax_at(5)),
        failing("comment after a value", txt_font().value("form_height", "2 # rows").text(),
                syntax_at(22)),
        failing("keyword with a suffix", txt_font().replace("top", "topx 1").text(), syntax_at(8)),
        failing("value glued to the keyword", txt_font().replace("top", "top1").text(),
                syntax_at(8)),
        failing("keyword without value", txt_font().value("top", "").text(), syntax_at(8)),
        failing("keyword case matters", txt_font().replace("top", "Top 2").text(), syntax_at(8)),
        failing("empty line in the header", txt_font().insert_before("name", "").text(),
                syntax_at(5)),
        failing("cr kept before cr lf", txt_font().value("top", "2\r\r").text(), syntax_at(8)),
        failing("cr cr lf line ends", txt_font().text("\r\r\n"), syntax_at(1)),
        failing("32-byte name",
                txt_font().replace("name", "name \"" + std::string(31, 'a') + "b\"").text(),
                "c='b'\n" + syntax_at(5)),
        // Twenty four-byte escapes make the line 87 bytes long: it is dropped,
        // and "first_ade" then stands where the name should be.
        failing("name line too long",
                txt_font()
                    .replace("name",
                             "name \"\\101\\101\\101\\101\\101\\101\\101\\101\\101\\101"
                             "\\101\\101\\101\\101\\101\\101\\101\\101\\101\\101\"")
                    .text(),
                "file in.txt, line 5 too long\n" + syntax_at(6)),
    };
    // Each case runs in a folder of its own, and a failed comparison does not stop the ones after
    // it.
    for (const cli_case& c : cases) {
        check_cli_case(c);
    }
}

TEST(TextReader, HeaderChecksAfterTheLastHeaderLine) {
    const std::string aborted = "\naborted.\n";
    // Values are cut to 16 bits before they are checked: 65836 is 65536 + 300 and is reported as
    // 300, and 4294967295 becomes 65535, shown without a sign. The flags 0x0a and 2 have the bit
    // 0x02 in common, while the base font's 0x08 passes. For the size, 40 is the first cell width
    // refused: AcceptedForms takes 39.
    const cli_case cases[] = {
        failing("horizontal offsets", txt_font().value("flags", "0x0a").text(),
                "horizontal offsets not handled" + aborted),
        failing("horizontal offsets come before the range",
                txt_font().value("last_ade", "300").value("flags", "2").text(),
                "horizontal offsets not handled" + aborted),
        failing("last above 255", txt_font().value("last_ade", "300").text(),
                "wrong char range : first = 65, last = 300" + aborted),
        failing("first above last", txt_font().value("first_ade", "67").text(),
                "wrong char range : first = 67, last = 66" + aborted),
        failing("low 16 bits of a wide last", txt_font().value("last_ade", "65836").text(),
                "wrong char range : first = 65, last = 300" + aborted),
        failing("low 16 bits shown unsigned", txt_font().value("first_ade", "4294967295").text(),
                "wrong char range : first = 65535, last = 66" + aborted),
        failing("range comes before the size",
                txt_font().value("last_ade", "300").value("max_cell_width", "40").text(),
                "wrong char range : first = 65, last = 300" + aborted),
        failing("cell width 40", txt_font().value("max_cell_width", "40").text(),
                "unreasonable font size 40x2" + aborted),
        failing("form height 40", txt_font().value("form_height", "40").text(),
                "unreasonable font size 4x40" + aborted),
        [&] {
            cli_case c = failing("missing file", "", "fopen" + aborted);
            // With no inputs, in.txt is not written at all, so the run meets a missing file and
            // not an empty one.
            c.inputs.clear();
            return c;
        }(),
        failing("syntax before the checks",
                txt_font().value("last_ade", "300").value("form_height", "two").text(),
                syntax_at(22)),
    };
    for (const cli_case& c : cases) {
        check_cli_case(c);
    }
}

TEST(TextReader, CharacterBlockFailures) {
    // Unlike the header values, the code is not cut to 16 bits: 65601 is 65536 + 65 and would
    // otherwise pass as 'A'. It is printed as a signed number, so 4294967295 appears as -1. The
    // row ".x" is both too short and has a bad cell; that no message about lengths is expected
    // shows that the cells are checked first.
    const cli_case cases[] = {
        failing("code above last", txt_font().replace("char 'A'", "char 'C'").text(),
                "wrong character number 67\n" + syntax_at(23)),
        failing("code below first", txt_font().replace("char 'A'", "char 64").text(),
                "wrong character number 64\n" + syntax_at(23)),
        failing("code of all ones", txt_font().replace("char 'A'", "char 4294967295").text(),
                "wrong character number -1\n" + syntax_at(23)),
        failing("code shown whole", txt_font().replace("char 'A'", "char 65601").text(),
                "wrong character number 65601\n" + syntax_at(23)),
        failing("comment after the code",
                txt_font().replace("char 'A'", "char 'A' # comment").text(), syntax_at(23)),
        failing("char without code", txt_font().replace("char 'A'", "char").text(), syntax_at(23)),
        failing("chars is no char", txt_font().replace("char 'A'", "chars 'A'").text(),
                syntax_at(23)),
        failing("shorter row", txt_font().replace(".X.", ".X").text(),
                "bitmap lines of different lengths\n" + syntax_at(25)),
        failing("longer row", txt_font().replace(".X.", ".X..").text(),
                "bitmap lines of different lengths\n" + syntax_at(25)),
        failing("lower-case x", txt_font().replace("X.X", "x.X").text(), syntax_at(24)),
        failing("blank inside a row", txt_font().replace("X.X", "X X").text(), syntax_at(24)),
        failing("bad cell before the length", txt_font().replace(".X.", ".x").text(),
                syntax_at(25)),
        // The 80-cell row is dropped, ".X." becomes the first row and
        // "endchar" the second.
        failing("row of 80 cells", txt_font().replace("X.X", std::string(80, '.')).text(),
                "file in.txt, line 24 too long\n" + syntax_at(26)),
        failing("empty row", txt_font().insert_before(".X.", "").text(), syntax_at(25)),
        failing("endchar missing", txt_font().remove("endchar").text(), syntax_at(26)),
        failing("one row too many", txt_font().insert_before("endchar", "X.X").text(),
                syntax_at(26)),
        failing("text after endchar", txt_font().value("endchar", "x").text(), syntax_at(26)),
        failing("end of file inside a block", txt_font().keep_through("X.X").text(), syntax_at(24)),
        // Without its line feed the last line is not counted.
        failing("end of file after a row without lf",
                without_last_lf(txt_font().keep_through(".X.").text()), syntax_at(24)),
        failing("endfont missing", txt_font().remove("endfont").text(), syntax_at(30)),
        failing("empty line before endfont", txt_font().insert_before("endfont", "").text(),
                syntax_at(31)),
        failing("blank line before endfont", txt_font().insert_before("endfont", " \t ").text(),
                syntax_at(31)),
        failing("text after endfont", txt_font().value("endfont", "x").text(), syntax_at(31)),
    };
    for (const cli_case& c : cases) {
        check_cli_case(c);
    }
}

// The number in the failure line is the file's own line number: comment
// lines, dropped lines and CR LF line ends all count as lines.
TEST(TextReader, FailureLineNumbersCountEveryLine) {
    const cli_case cases[] = {
        failing("comments before",
                txt_font()
                    .insert_before("GDOSFONT", "# a")
                    .insert_before("font_id", "#b")
                    .value("top", "x")
                    .text(),
                syntax_at(10)),
        failing("dropped line before",
                txt_font().insert_before("font_id", std::string(85, 'z')).value("top", "x").text(),
                "file in.txt, line 3 too long\n" + syntax_at(9)),
        failing("cr lf", txt_font().value("top", "x").text("\r\n"), syntax_at(8)),
        failing("comment between rows",
                txt_font().insert_before(".X.", "# row 2").replace(".X.", ".x.").text(),
                syntax_at(26)),
        failing("comment before an empty line",
                txt_font().insert_before("endfont", "# end").insert_before("endfont", "").text(),
                syntax_at(32)),
    };
    for (const cli_case& c : cases) {
        check_cli_case(c);
    }
}

// Variations the reader must take, most of them compared with the base text itself: comments,
// blanks, number forms and line ends leave no trace in what is written back. The cases that change
// the font spell out the result they expect.
TEST(TextReader, AcceptedForms) {
    // The base text has to be in the writer's own form, down to the hex of lighten, skew and
    // flags, since "base font written back" expects it unchanged.
    const std::string base = txt_font().text();
    // 1 + 77 + 1 is 79 cells, the longest row taken here. A row of 80 is dropped with a warning,
    // as another case below shows.
    const std::string wide_row = "X" + std::string(77, '.') + "X";
    const std::string full_row(79, 'X');
    // Numbers may be decimal, hex, octal with a leading 0, or a character literal: 012 is 10,
    // 052525 is 0x5555 and '\b' is 8. The low 16 bits are kept, so 4294901761 (0xFFFF0001) becomes
    // 1. In the overlaid case the rows' bits run on without a break: 101 010 from the first A and
    // 1000 0001 from the second combine to 10101001, which at the new width of 4 reads 1010 and
    // 1001. Strings with a NUL byte are given a length, as std::string would otherwise end at it.
    const cli_case cases[] = {
        to_fnt("base font packed", base, base_fnt().build()),
        to_txt("base font written back", base, base),
        to_txt("cr lf line ends", txt_font().text("\r\n"), base),
        to_txt("comments anywhere",
               txt_font()
                   .insert_before("GDOSFONT", "# before the first line")
                   .insert_before("GDOSFONT", "#")
                   .insert_before("point", "#between header lines")
                   .insert_before(".X.", "# between two rows")
                   .insert_before("char 'B'", "# between blocks")
                   .text(),
               base),
        to_txt("blanks around lines and between fields",
               txt_font()
                   .replace("GDOSFONT", "  GDOSFONT\t")
                   .replace("top", "top\t \t2")
                   .replace("X.X", "  X.X\t ")
                   .text(),
               base),
        to_txt("every number form",
               txt_font()
                   .value("font_id", "0x1")
                   .value("point", "012")
                   .value("first_ade", "'A'")
                   .value("last_ade", "0x42")
                   .value("top", "'\\2'")
                   .value("ascent", "02")
                   .value("half", "'\\001'")
                   .value("descent", "0x0")
                   .value("bottom", "00")
                   .value("max_cell_width", "0x4")
                   .value("lighten", "21845")
                   .value("skew", "052525")
                   .value("flags", "'\\b'")
                   .value("form_height", "0x2")
                   .replace("char 'A'", "char 65")
                   .replace("char 'B'", "char 0x42")
                   .text(),
               base),
        to_txt("flags as a character literal", txt_font().value("flags", "'A'").text(),
               txt_font().value("flags", "0x41").text()),
        to_txt("ten-digit numbers keep their low 16 bits",
               txt_font().value("font_id", "4294901761").value("point", "4294967286").text(),
               txt_font().value("point", "4294967286").text()),
        to_fnt("last_ade 2^16 + 255", txt_font().value("last_ade", "65791").text(),
               [] {
                   // 65791 is 65536 + 255, so the range kept is 65 to 255. Its 191 codes and the
                   // end make 192 entries: 0 and 3 for A and B, 189 absent ones for 67 to 255, and
                   // the end at column 5. The form itself stays that of the base font.
                   std::vector<std::uint16_t> entries{0, 3};
                   entries.insert(entries.end(), 189, 0xFFFF);
                   entries.push_back(5);
                   return base_fnt().set("last_ade", 255).entries(entries).build();
               }()),
        to_txt("a code given twice is overlaid",
               txt_font()
                   .insert_before("endfont", "char 'A'")
                   .insert_before("endfont", "X...")
                   .insert_before("endfont", "...X")
                   .insert_before("endfont", "endchar")
                   .text(),
               txt_font().replace("X.X", "X.X.").replace(".X.", "X..X").text()),
        to_fnt("one-character font",
               txt_font()
                   .value("first_ade", "32")
                   .value("last_ade", "32")
                   .replace("char 'A'", "char ' '")
                   .remove("char 'B'")
                   .remove("XX")
                   .remove("X.")
                   .remove("endchar")
                   .text(),
               base_fnt()
                   .set("first_ade", 32)
                   .set("last_ade", 32)
                   .entries({0, 3})
                   .form("\xa0\x40")
                   .build()),
        to_fnt("no characters",
               txt_font()
                   .remove("char 'A'")
                   .remove("X.X")
                   .remove(".X.")
                   .remove("endchar")
                   .remove("char 'B'")
                   .remove("XX")
                   .remove("X.")
                   .remove("endchar")
                   .text(),
               base_fnt().entries({0xFFFF, 0xFFFF, 0}).set("form_width", 0).form("").build()),
        to_fnt("form height 0",
               txt_font()
                   .value("form_height", "0")
                   .remove("XX")
                   .remove("X.")
                   .remove("X.X")
                   .remove(".X.")
                   .text(),
               base_fnt()
                   .entries({0, 0, 0})
                   .set("form_width", 0)
                   .set("form_height", 0)
                   .form("")
                   .build()),
        to_txt("cell width 39", txt_font().value("max_cell_width", "39").text(),
               txt_font().value("max_cell_width", "39").text()),
        // Rows are not held to max_cell_width, not even to 0.
        to_txt("rows wider than the cells",
               txt_font()
                   .value("max_cell_width", "0")
                   .replace("X.X", wide_row)
                   .replace(".X.", full_row)
                   .text(),
               txt_font()
                   .value("max_cell_width", "0")
                   .replace("X.X", wide_row)
                   .replace(".X.", full_row)
                   .text()),
        to_txt("a row of 80 cells is replaced by the next line",
               txt_font().insert_before("X.X", std::string(80, 'X')).text(), base,
               "file in.txt, line 24 too long\n"),
        to_txt("lines after endfont are never read",
               base + "garbage\n" + std::string(100, 'q') + "\n\n\xff\n", base),
        to_txt("endfont without line feed", without_last_lf(base), base),
        to_txt("name of 31 bytes",
               txt_font().replace("name", "name \"" + std::string(31, 'n') + "\"").text(),
               txt_font().replace("name", "name \"" + std::string(31, 'n') + "\"").text()),
        to_txt("name escapes", txt_font().value("name", "\"A\\\"B\\n\t\\x\"").text(),
               txt_font().value("name", "\"A\\042B\\012\\011x\"").text()),
        // A NUL byte ends the line for everything that reads it.
        to_txt("nul byte ends a line",
               txt_font()
                   .replace("top", std::string("top 2\0 junk", 12))
                   .replace("X.X", std::string("X.X\0x", 6))
                   .replace("endfont", std::string("endfont\0!", 9))
                   .text(),
               base),
        // A row that begins with a NUL byte has no cells: a character of
        // width 0, which the text form draws as empty lines.
        to_txt("rows that begin with a nul byte",
               txt_font()
                   .replace("X.X", std::string("\0X.X", 4))
                   .replace(".X.", std::string("\0.X.", 4))
                   .text(),
               txt_font().replace("X.X", "").replace(".X.", "").text()),
    };
    for (const cli_case& c : cases) {
        check_cli_case(c);
    }
}


// What a read gave: the record or the failure's text, and the warnings.
struct text_read {
    // Empty when the read failed; failure then holds the text.
    std::optional<glyphmint::font_record> font;
    std::string failure;
    std::string warnings;
    // Compares all three members, so reads that give the same font but warn differently count as
    // different.
    bool operator==(const text_read&) const = default;
};

// Runs read with standard error captured and turns either of the reader's exceptions into text, so
// that two reads can be compared whether they succeed or not. The capture must be ended before the
// next one starts, since gtest allows one at a time. Both catch clauses therefore lead on to the
// line that ends it, and a reader that throws a third type needs a clause here.
text_read outcome(const std::function<glyphmint::font_record()>& read) {
    text_read result;
    testing::internal::CaptureStderr();
    try {
        result.font = read();
    } catch (const glyphmint::fatal_error& failure) {
        // Only the text is kept, not which of the two types was thrown. The font stays empty,
        // because the assignment in the try block was not reached.
        result.failure = failure.what();
    } catch (const glyphmint::syntax_error& failure) {
        result.failure = failure.what();
    }
    result.warnings = testing::internal::GetCapturedStderr();
    return result;
}

// A file's bytes held in memory read as the file itself: the same font, or
// the same failure after the same warnings.
TEST(TextReader, BytesInMemoryReadAsTheFile) {
    struct bytes_case {
        std::string name;
        std::string text;
        // Whether the text is expected to give a font. Without it, two reads that both failed in
        // the same way would pass for a case meant to succeed.
        bool reads;
    };
    // The cases cover the ways a read can end: a font, a font after a warning (the line of 85
    // bytes), a syntax failure, a failed header check (67 is above last_ade 66), and an end of
    // file inside a character or before the first line.
    const bytes_case cases[] = {
        {"an example", source_file("examples/prop9x15.txt"), true},
        {"cr lf line ends and comments",
         txt_font().insert_before("point", "# a comment").text("\r\n"), true},
        {"an overlong line dropped", txt_font().insert_before("point", std::string(85, 'z')).text(),
         true},
        {"a header line missing", txt_font().remove("ascent").text(), false},
        {"a check of the header", txt_font().value("first_ade", "67").text(), false},
        {"cut inside a character", without_last_lf(txt_font().keep_through("X.X").text()), false},
        {"empty", "", false},
    };
    const temp_dir dir;
    // Both reads are given this one path, so messages that contain the file name can be equal. The
    // string is kept in a variable because path.c_str() is used throughout the loop.
    const std::string path = (dir / "in.txt").string();
    for (const bytes_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the file of the case before, as write_file truncates.
        write_file(path, c.text);
        const text_read from_file = outcome([&] { return glyphmint::read_text_font(path.c_str()); });
        const text_read in_memory = outcome([&] {
            // The span covers the bytes of c.text without copying them, and its length comes from
            // size(), so the text needs no terminator. The empty case gives a span of length 0.
            return glyphmint::text_font_from_bytes(
                std::span(reinterpret_cast<const std::uint8_t*>(c.text.data()), c.text.size()),
                path.c_str());
        });
        EXPECT_EQ(in_memory, from_file);
        // Checking the file's read is enough, since the line above has already held the other one
        // equal to it.
        EXPECT_EQ(from_file.font.has_value(), c.reads);
    }
}

}  // namespace
}  // namespace glyphmint_test
