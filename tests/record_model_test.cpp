// The bridge's font model and its conversion from and to the GDOS record: a
// record packed in code order goes through the model and back unchanged, a
// record's glyphs are its whole cells, and a model's glyphs that reach left
// of the pen or past their advance are widened into their cells.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/bitmap_font.h"
#include "font_record.h"
#include "random_fonts.h"
#include "model/record_model.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using glyphmint_test::text_font;

font_record through_model(const font_record& font) {
    return record_from_font(font_from_record(font));
}

// font with the offsets outside its code range as packing leaves them: they
// carry no meaning.
font_record as_packed(font_record font) {
    for (std::size_t c = 0; c <= 256; ++c) {
        if (c < font.first_ade || c > font.last_ade + 1u) {
            font.off_table[c] = c < 256 ? OFF_ABSENT : 0;
        }
    }
    return font;
}

// Packs font's characters in code order again, with the given widths.
void repack(font_record& font, const std::vector<std::pair<unsigned, unsigned>>& widths) {
    font.off_table.fill(OFF_ABSENT);
    font.width_table.fill(0);
    unsigned t = 0;
    for (const auto& [code, width] : widths) {
        font.off_table[code] = static_cast<std::uint16_t>(t);
        font.width_table[code] = static_cast<std::uint16_t>(width);
        t += width;
    }
    font.off_table[font.last_ade + 1u] = static_cast<std::uint16_t>(t);
    font.form_width = static_cast<std::uint16_t>((t + 7) / 8);
    font.dat_table.assign(std::size_t{font.form_width} * font.form_height, 0);
}

TEST(RecordModel, PackedRecordsComeBackUnchanged) {
    std::mt19937 rng(1717);
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        font_record font = text_font(rng);
        // Every name byte is kept, those after a NUL and a full 32 included.
        font.name[31] = static_cast<std::uint8_t>(glyphmint_test::uniform(rng, 0, 255));
        EXPECT_EQ(through_model(font), as_packed(font));
    }
}

// What the text form cannot hold a record still keeps: characters of width
// 0, a font of no rows, a name of all 32 bytes.
TEST(RecordModel, ZeroWidthsAndNoRowsComeBackUnchanged) {
    font_record font;
    font.first_ade = 65;
    font.last_ade = 67;
    font.form_height = 0;
    font.name.fill('n');
    repack(font, {{65, 3}, {66, 0}, {67, 5}});
    EXPECT_EQ(through_model(font), as_packed(font));

    font.form_height = 4;
    font.top = 2;
    repack(font, {{65, 3}, {66, 0}, {67, 5}});
    font.dat_table = {0xE0, 0x1F, 0x80, 0x01};
    EXPECT_EQ(through_model(font), as_packed(font));
}

TEST(RecordModel, GlyphsAreWholeCellsOnTheBaseline) {
    font_record font;
    font.first_ade = 'A';
    font.last_ade = 'B';
    font.top = 1;  // two rows above the baseline, one below
    font.form_height = 3;
    font.point = -3;
    font.name = {'H', 'i', 0, 'x'};
    repack(font, {{'A', 2}, {'B', 9}});
    font.dat_table = {0x40, 0x00, 0xFF, 0x80, 0x00, 0x00};
    testing::internal::CaptureStderr();
    const bitmap_font model = font_from_record(font);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(model.glyphs.size(), 2u);
    const bitmap_glyph& a = model.glyphs[0];
    EXPECT_EQ(a.code, 'A');
    EXPECT_EQ(a.unicode, NO_CODE);
    EXPECT_EQ(a.advance, 2);
    EXPECT_EQ(a.x, 0);
    EXPECT_EQ(a.y, -1);
    EXPECT_EQ(a.width, 2);
    EXPECT_EQ(a.height, 3);
    EXPECT_EQ(a.bits, (std::vector<std::uint8_t>{0x40, 0xC0, 0x00}));
    const bitmap_glyph& b = model.glyphs[1];
    EXPECT_EQ(b.bits, (std::vector<std::uint8_t>{0x00, 0x00, 0xFE, 0x00, 0x00, 0x00}));
    const ink_extent ink = ink_of(b);
    EXPECT_TRUE(ink.any);
    EXPECT_EQ(ink.top, 1);
    EXPECT_EQ(ink.bottom, 1);
    EXPECT_EQ(ink.left, 0);
    EXPECT_EQ(ink.right, 6);
    EXPECT_FALSE(ink_of(bitmap_glyph{}).any);

    EXPECT_EQ(model.metrics, (font_metrics{2, 1, 3, 75, 75}));
    EXPECT_EQ(model.name, "-GDOS-Hi-Medium-R-Normal--3-29-75-75-P-55-FontSpecific-0");
    const font_property* name = find_property(model, "GLYPHMINT_NAME");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text, std::string("Hi\0x", 4));
    const font_property* point = find_property(model, "GLYPHMINT_POINT");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->number, -3);
    EXPECT_EQ(find_property(model, "GLYPHMINT_FORM_HEIGHT"), nullptr);
}

// A glyph with ink left of the pen and past its advance, one of advance 0
// without ink, and glyphs without a code or of a code past 255.
TEST(RecordModel, CellsWidenToHoldTheInk) {
    bitmap_font model;
    model.metrics.ascent = 2;
    model.metrics.descent = 1;
    bitmap_glyph left;  // a 3 x 1 bar from one column left of the pen
    left.code = 'b';
    left.advance = 2;
    left.x = -1;
    left.y = 0;
    left.width = 3;
    left.height = 1;
    left.bits = {0xE0};
    bitmap_glyph empty;
    empty.code = 'a';
    bitmap_glyph far = empty;
    far.code = 300;
    bitmap_glyph unencoded = empty;
    unencoded.code = NO_CODE;
    model.glyphs = {left, empty, far, unencoded};
    add_text_property(model, "FAMILY_NAME", "Bar");

    testing::internal::CaptureStderr();
    const font_record font = record_from_font(model);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "skipped 1 glyph with codes outside 0..255\n"
              "the spacing of 1 glyph changes: widened to hold ink outside the advance\n"
              "gave 1 glyph of advance 0 one blank column\n");
    EXPECT_EQ(font.first_ade, 'a');
    EXPECT_EQ(font.last_ade, 'b');
    EXPECT_EQ(font.form_height, 3);
    EXPECT_EQ(font.top, 1);
    EXPECT_EQ(font.off_table['a'], 0);
    EXPECT_EQ(font.width_table['a'], 1);
    EXPECT_EQ(font.off_table['b'], 1);
    EXPECT_EQ(font.width_table['b'], 3);
    EXPECT_EQ(font.off_table['c'], 4);
    EXPECT_EQ(font.dat_table, (std::vector<std::uint8_t>{0x00, 0x70, 0x00}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(font.name.data())), "Bar");
    EXPECT_EQ(font.flags, 0);
}

}  // namespace
}  // namespace glyphmint
