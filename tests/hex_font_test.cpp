// The .hex form: every line read to a glyph of its cell or refused with its
// line number, the text written again byte for byte in code order, and a
// font of other cells set on the .hex baseline or refused with its sizes.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include "drawn_glyph.h"
#include "failure.h"
#include "formats/hex/hex_font.h"
#include "model/bitmap_font.h"

namespace glyphmint {
namespace {

// Parses text with font_from_hex, writes it with hex_text, and compares glyph fields, text or
// failure messages exactly. Input strings go through bytes_of, which only views their characters,
// so a string must live until the call that reads it ends. Fonts that .hex text cannot give, of
// other widths, heights or baselines, are built by drawn_font and handed straight to hex_text.
// Calls expected to fail run inside what_refuses, which turns the thrown message into a string
// that one comparison can check.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The rows of an 8-wide and of a 16-wide glyph: a frame, and two bars.
const std::string NARROW = "00007E424242424242424242427E0000";
// Digits by rows of four: 8 zeros are 2 blank rows, 48 F's are 12 full rows and 8 zeros are 2
// blank rows, 16 rows in 64 digits.
const std::string WIDE = std::string(8, '0') + std::string(48, 'F') + std::string(8, '0');

// A step that throws nothing gives a text no expected message equals, so a missing refusal fails
// the same comparison as a wrong one. Only fatal_error is caught; another exception goes on to the
// test framework.
std::string what_refuses(const std::function<void()>& step) {
    try {
        step();
    } catch (const fatal_error& failure) {
        return failure.what();
    }
    return "(nothing refused)";
}

TEST(HexFont, LinesBecomeGlyphsOfTheirCells) {
    // Three ways to end a line stand in one text: CR LF, LF, and the end of the data. The last
    // code is also two lower-case digits, so neither padding nor case is demanded of the input.
    const std::string text = "0041:" + NARROW + "\r\n" + "10FFFD:" + WIDE + "\n" + "e9:" + NARROW;
    const bitmap_font font = font_from_hex(bytes_of(text), "fonts/tiny.hex");
    EXPECT_EQ(font.name, "tiny");
    EXPECT_EQ(font.source, "fonts/tiny.hex");
    EXPECT_EQ(font.metrics.ascent, 14);
    EXPECT_EQ(font.metrics.descent, 2);
    ASSERT_NE(find_property(font, "CHARSET_REGISTRY"), nullptr);
    EXPECT_EQ(find_property(font, "CHARSET_REGISTRY")->text, "ISO10646");
    ASSERT_EQ(font.glyphs.size(), 3u);
    // The order is that of the lines, with 0xE9 last: reading does not sort, only writing does.
    const std::vector<std::int32_t> codes = {0x41, 0x10FFFD, 0xE9};
    const std::vector<std::int32_t> widths = {8, 16, 8};
    for (std::size_t i = 0; i < 3; ++i) {
        const bitmap_glyph& g = font.glyphs[i];
        EXPECT_EQ(g.code, codes[i]);
        EXPECT_EQ(g.width, widths[i]);
        EXPECT_EQ(g.advance, widths[i]);
        EXPECT_EQ(g.height, 16);
        EXPECT_EQ(g.x, 0);
        // The 16 rows run from 13 down to -2, so the cell's bottom edge matches the descent of 2
        // and its top the ascent of 14.
        EXPECT_EQ(g.y, -2);
    }
    // An 8-wide glyph has one byte a row, so bits[2] is row 2, the top of the frame. A 16-wide one
    // has two, so bits[3] ends row 1, still blank, and bits[4] begins row 2, the first full one.
    EXPECT_EQ(font.glyphs[0].bits[1], 0x00);
    EXPECT_EQ(font.glyphs[0].bits[2], 0x7E);
    EXPECT_EQ(font.glyphs[0].bits[3], 0x42);
    EXPECT_EQ(font.glyphs[1].bits[3], 0x00);
    EXPECT_EQ(font.glyphs[1].bits[4], 0xFF);
}

TEST(HexFont, WrittenAgainInCodeOrderWithUpperCaseDigits) {
    std::string lower = NARROW;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The highest code comes first and the lower-case rows second, so both the sorting and the
    // change of case show in the output.
    const std::string text = "1F600:" + WIDE + "\n0041:" + lower + "\n0020:" + NARROW + "\n";
    const std::string written = hex_text(font_from_hex(bytes_of(text), "in.hex"), "out.hex");
    EXPECT_EQ(written, "0020:" + NARROW + "\n0041:" + NARROW + "\n1F600:" + WIDE + "\n");
    // Text already in the written form must come back unchanged, even under another file name.
    EXPECT_EQ(hex_text(font_from_hex(bytes_of(written), "out.hex"), "again.hex"), written);
    // No data at all is a font without glyphs, not a refusal; an empty line between others is
    // refused.
    EXPECT_EQ(font_from_hex({}, "empty.hex").glyphs.size(), 0u);
}

struct refusal_case {
    // Becomes part of the test's name, so it holds only letters, digits and underscores and must
    // be unique in the suite.
    std::string name;
    std::string text;
    std::string message;
};

// GoogleTest prints a parameter through this operator when it finds it in the type's own
// namespace; the short name then stands in for the whole text.
std::ostream& operator<<(std::ostream& os, const refusal_case& c) {
    return os << c.name;
}

class HexLineRefused : public testing::TestWithParam<refusal_case> {};

TEST_P(HexLineRefused, WithItsLineNumber) {
    const refusal_case& c = GetParam();
    EXPECT_EQ(what_refuses([&] { font_from_hex(bytes_of(c.text), "in.hex"); }), c.message);
}

const std::string GOOD = "0041:" + NARROW + "\n";

// Columns count from 1 over the whole line: in 0041:0G the code and colon take columns 1 to 5, so
// G is in column 7. A space after the rows is counted, not trimmed, giving 33 characters. A
// repeated code is refused even when its rows differ or another code stands between, and the
// message names the line that gave it first.
INSTANTIATE_TEST_SUITE_P(
    Cases, HexLineRefused,
    testing::Values(
        refusal_case{"empty_line", GOOD + "\n" + GOOD, "in.hex line 2: an empty line"},
        refusal_case{"no_colon", "0041" + NARROW + "\n",
                     "in.hex line 1: no colon after the code point"},
        refusal_case{"no_code_point", ":" + NARROW + "\n",
                     "in.hex line 1: a code point of 0 hex digits, not 1 to 6"},
        refusal_case{"seven_digit_code_point", GOOD + "0000041:" + NARROW + "\n",
                     "in.hex line 2: a code point of 7 hex digits, not 1 to 6"},
        refusal_case{"bad_digit_in_code_point", "00G1:" + NARROW + "\n",
                     "in.hex line 1: bad hex digit in column 3"},
        refusal_case{"past_unicode", "110000:" + NARROW + "\n",
                     "in.hex line 1: U+110000 is past U+10FFFF"},
        refusal_case{"short_row_digits", GOOD + "0042:" + NARROW.substr(2) + "\n",
                     "in.hex line 2: 30 characters after the colon; a glyph takes 32 hex digits "
                     "(8 pixels wide) or 64 (16 wide)"},
        refusal_case{"space_after_rows", "0042:" + NARROW + " \n",
                     "in.hex line 1: 33 characters after the colon; a glyph takes 32 hex digits "
                     "(8 pixels wide) or 64 (16 wide)"},
        refusal_case{"bad_digit_in_rows", "0041:0G" + NARROW.substr(2) + "\n",
                     "in.hex line 1: bad hex digit in column 7"},
        refusal_case{"code_point_again", GOOD + GOOD,
                     "in.hex line 2: U+0041 given twice, first on line 1"},
        refusal_case{"code_point_again_out_of_order",
                     "0042:" + NARROW + "\n" + GOOD + "0042:" + WIDE,
                     "in.hex line 3: U+0042 given twice, first on line 1"}),
    [](const testing::TestParamInfo<refusal_case>& param) { return param.param.name; });

// Covers both choices of baseline: two rows from the cell's bottom, or higher when the font's
// descent needs more.
TEST(HexFont, OtherCellsAreSetOnTheHexBaseline) {
    // A 6-pixel font of one row below the baseline: its line sits two rows
    // above the cell's bottom, as Unifont's; g reaches one row below it. A
    // glyph 12 pixels wide takes a 16-pixel cell; one without a code is
    // left out with a warning.
    bitmap_font font = drawn_font(5, 1, {drawn_glyph(0x67, 4, 0, -1, {".##", "#.#", ".##", "##."}),
                                      drawn_glyph(0x2014, 12, 1, 2, {"##########"}),
                                      drawn_glyph(NO_CODE, 4, 0, 0, {"#"})});
    // Capturing must begin before hex_text runs, since the warning goes to stderr during that
    // call.
    testing::internal::CaptureStderr();
    const std::string text = hex_text(font, "out.hex");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "out.hex: left out 1 glyph without a code point\n");
    // Row 13 stands on the baseline. The g has its lowest row at -1, which is row 14, so its four
    // rows fill 11 to 14 after 22 zeros and leave row 15 blank. The wide glyph's bar is at height
    // 2, row 11, after 44 zeros; ten pixels from column 1 make 7FE0.
    EXPECT_EQ(text,
              "0067:" + std::string(22, '0') + "60A060C0" + "00\n" +  //
                  "2014:" + std::string(44, '0') + "7FE0" + std::string(16, '0') + "\n");
    // A font taller below its baseline than two rows keeps all of its line.
    font = drawn_font(11, 4, {drawn_glyph(0x79, 8, 0, -4, {"#", ".", ".", "#"})});
    // With a descent of 4 the baseline lies above row 12, so ink from -1 to -4 fills rows 12 to
    // 15. Kept at two rows from the bottom, the lowest pixel would fall on row 17, outside the
    // cell.
    EXPECT_EQ(hex_text(font, "out.hex"), "0079:" + std::string(24, '0') + "80000080\n");
}

// The single pixels sit just past each edge: column -1, column 8 of an 8-wide cell, height 14
// where the top row is 13, and height -3 where the bottom row is -2. The last font's pixel would
// fit, but its lines of 13 + 4 = 17 rows are refused all the same.
TEST(HexFont, FontsOfOtherCellsRefusedWithTheirSizes) {
    const std::vector<std::pair<bitmap_font, std::string>> cases = {
        {drawn_font(14, 2, {drawn_glyph(0x41, 20, 0, 0, {"#"})}),
         "out.hex: glyph U+0041 is 20 pixels wide; .hex holds glyphs 8 or 16 wide"},
        {drawn_font(14, 2, {drawn_glyph(0x41, 8, -1, 0, {"#"})}),
         "out.hex: glyph U+0041 has ink outside its 8x16 cell"},
        {drawn_font(14, 2, {drawn_glyph(0x41, 8, 8, 0, {"#"})}),
         "out.hex: glyph U+0041 has ink outside its 8x16 cell"},
        {drawn_font(14, 2, {drawn_glyph(0x10000, 16, 0, 14, {"#"})}),
         "out.hex: glyph U+10000 has ink outside its 16x16 cell"},
        {drawn_font(14, 2, {drawn_glyph(0x41, 8, 0, -3, {"#"})}),
         "out.hex: glyph U+0041 has ink outside its 8x16 cell"},
        {drawn_font(14, 2, {drawn_glyph(0x42, 8, 0, 0, {"#"}), drawn_glyph(0x42, 8, 0, 0, {"#"})}),
         "out.hex: two glyphs of U+0042; .hex holds one a code point"},
        {drawn_font(13, 4, {drawn_glyph(0x41, 8, 0, 0, {"#"})}),
         "out.hex: the font's lines are 17 rows high (13 above the baseline, 4 below); a .hex "
         "cell has 16"},
    };
    // The expected text differs in nearly every case, so the message itself tells which font
    // failed.
    for (const auto& refused : cases) {
        const bitmap_font& font = refused.first;
        EXPECT_EQ(what_refuses([&] { hex_text(font, "out.hex"); }), refused.second);
    }
}

}  // namespace
}  // namespace glyphmint
