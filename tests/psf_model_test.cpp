// Between PSF fonts and the bridge's model: a PSF comes back whole with its
// table, a model's glyphs are placed in one cell by code or in order, and a
// proportional font is set in cells of its widest advance with one warning.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/bitmap_font.h"
#include "failure.h"
#include "formats/psf/psf_model.h"
#include "drawn_glyph.h"
#include "test_support.h"

namespace glyphmint {
namespace {

// Glyph g of a PSF as rows of '#' and '.'.
std::vector<std::string> rows_of(const psf_font& psf, std::size_t g) {
    std::vector<std::string> rows;
    for (std::uint32_t y = 0; y < psf.height; ++y) {
        std::string row;
        for (std::uint32_t x = 0; x < psf.width; ++x) {
            row += psf.pixel(g, x, y) ? '#' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

psf_font three_glyph_psf() {
    psf_font psf;
    psf.width = 3;
    psf.height = 4;
    psf.bitmaps = {0xE0, 0xA0, 0xE0, 0x00, 0x40, 0x40, 0x40, 0x00, 0x00, 0x00, 0x00, 0x20};
    psf.table = {{U"0\u00D8", {U"0\u0338"}}, {U"", {U"l\u0301"}}, {}};
    return psf;
}

TEST(PsfModel, PsfComesBackWithItsWholeTable) {
    const psf_font psf = three_glyph_psf();
    const bitmap_font font = font_from_psf(psf, "dir/Cell-3x4.psfu.gz");
    EXPECT_EQ(font.name, "Cell-3x4");
    EXPECT_EQ(font.metrics.ascent, 3);
    EXPECT_EQ(font.metrics.descent, 1);
    ASSERT_EQ(font.glyphs.size(), 3u);
    EXPECT_EQ(font.glyphs[0].code, 0);
    EXPECT_EQ(font.glyphs[0].unicode, U'0');
    EXPECT_EQ(font.glyphs[0].more_unicode, U"\u00D8");
    EXPECT_EQ(font.glyphs[1].unicode, NO_CODE);
    const psf_sequences* sequences = font.glyphs[1].extras.find<psf_sequences>();
    ASSERT_NE(sequences, nullptr);
    EXPECT_EQ(sequences->sequences, std::vector<std::u32string>{U"l\u0301"});
    EXPECT_EQ(font.glyphs[2].y, -1);
    EXPECT_EQ(font.glyphs[2].advance, 3);

    // Codes below 512: placed by code in 256 cells, the rest blank.
    const psf_font again = psf_from_font(font, "out.psf");
    EXPECT_EQ(again.glyph_count(), 256u);
    EXPECT_EQ(again.width, 3u);
    EXPECT_EQ(again.height, 4u);
    EXPECT_EQ(std::vector<std::uint8_t>(again.bitmaps.begin(), again.bitmaps.begin() + 12),
              psf.bitmaps);
    EXPECT_EQ(std::vector<psf_entry>(again.table.begin(), again.table.begin() + 3), psf.table);
    EXPECT_EQ(again.table[3], psf_entry{});
}

TEST(PsfModel, CodesPast511KeepTheModelsOrder) {
    psf_font psf = three_glyph_psf();
    bitmap_font font = font_from_psf(psf, "f.psf");
    font.glyphs[1].code = 0x2500;
    const psf_font again = psf_from_font(font, "out.psf");
    EXPECT_EQ(again.glyph_count(), 3u);
    EXPECT_EQ(again, psf);
}

TEST(PsfModel, ProportionalFontTakesCellsOfItsWidestAdvanceWithOneWarning) {
    bitmap_font font;
    font.metrics.ascent = 2;
    font.metrics.descent = 1;
    font.glyphs = {drawn_glyph(65, 2, 0, -1, {"#.", ".#", "##"}),
                   // Ink from one column left of the pen to past the advance.
                   drawn_glyph(66, 3, -1, 0, {"#...#", "....."}),
                   // Ink two rows above the ascent.
                   drawn_glyph(300, 1, 0, 3, {"#"})};
    font.glyphs[0].unicode = 0x41;
    testing::internal::CaptureStderr();
    const psf_font psf = psf_from_font(font, "out.psf");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "out.psf: the spacing becomes fixed, every glyph in a cell 5 pixels wide\n");
    EXPECT_EQ(psf.glyph_count(), 301u);
    // Rows 3 down to -1 above the baseline; the pen at column 1.
    EXPECT_EQ(rows_of(psf, 65),
              (std::vector<std::string>{".....", ".....", ".#...", "..#..", ".##.."}));
    EXPECT_EQ(rows_of(psf, 66),
              (std::vector<std::string>{".....", ".....", "#...#", ".....", "....."}));
    EXPECT_EQ(rows_of(psf, 300),
              (std::vector<std::string>{".#...", ".....", ".....", ".....", "....."}));
    ASSERT_TRUE(psf.has_table());
    EXPECT_EQ(psf.table[65].singles, U"A");
    EXPECT_EQ(psf.table[66], psf_entry{});
}

// Boxes wider than a byte, at every kind of distance from the cell's left
// edge: whole bytes, bits within a byte, and a box that begins inside the
// cell's first byte of it; each box whole in the cell, and with blank
// columns that reach out of it.
TEST(PsfModel, WideBoxesGoToTheirColumns) {
    const std::vector<std::string> ink = {"#.#.#..##.#...###..#", "...................#",
                                          "##################.."};
    for (const std::size_t blank : {0u, 5u}) {
        for (const std::int32_t x : {0, 3, 8, 13, 20}) {
            std::vector<std::string> box;
            for (const std::string& row : ink) {
                box.push_back(std::string(blank, '.') + row);
            }
            bitmap_font font;
            font.metrics.ascent = 3;
            font.glyphs = {drawn_glyph(0, 40, 0, 0, {"#"}),
                           drawn_glyph(1, 40, x - static_cast<std::int32_t>(blank), 0, box)};
            const psf_font psf = psf_from_font(font, "out.psf");
            ASSERT_EQ(psf.width, 40u);
            std::vector<std::string> expected;
            for (const std::string& row : ink) {
                expected.push_back(std::string(static_cast<std::size_t>(x), '.') + row +
                                   std::string(static_cast<std::size_t>(20 - x), '.'));
            }
            EXPECT_EQ(rows_of(psf, 1), expected) << x << " " << blank;
        }
    }
}

// A file read straight into the model makes the model font_from_psf makes of
// the file read.
TEST(PsfModel, FileReadsIntoTheModelAsThroughThePsf) {
    glyphmint_test::temp_dir dir;
    psf_font psf = three_glyph_psf();
    psf.table[2].singles = U"xyz";
    const auto path = dir / "three.psf";
    const std::vector<std::uint8_t> bytes = psf_bytes(psf, 2, "three.psf");
    glyphmint_test::write_file(path, std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(read_psf_font(path.c_str()),
              font_from_psf(read_psf_file(path.c_str()), path.c_str()));
}

// Bound for a GDOS form, a font of more than 256 glyphs makes only the
// first 256, the others counted as left out; what is made is what the
// whole font holds of them, their characters included.
TEST(PsfModel, GlyphsPast255AreCountedForAGdosForm) {
    psf_font psf;
    psf.width = 8;
    psf.height = 2;
    for (std::size_t g = 0; g < 300; ++g) {
        psf.bitmaps.push_back(static_cast<std::uint8_t>(g));
        psf.bitmaps.push_back(static_cast<std::uint8_t>(~g));
        psf.table.push_back({std::u32string(1, static_cast<char32_t>(0x100 + g)), {}});
    }
    psf.table[7].sequences = {U"a\u0301"};
    psf.table[299].singles += U"\u2500";
    const std::vector<std::uint8_t> bytes = psf_bytes(psf, 2, "big.psf");
    const bitmap_font all = psf_font_from_bytes(bytes, "big.psf");
    const bitmap_font kept = psf_font_from_bytes(bytes, "big.psf", true);
    ASSERT_EQ(all.glyphs.size(), 300u);
    EXPECT_EQ(all.glyphs_not_held, 0);
    ASSERT_EQ(kept.glyphs.size(), 256u);
    EXPECT_EQ(kept.glyphs_not_held, 44);
    bitmap_font first = all;
    first.glyphs.resize(256);
    first.glyphs_not_held = 44;
    EXPECT_EQ(kept, first);
}

TEST(PsfModel, Refusals) {
    const auto failure = [](const bitmap_font& font) {
        try {
            psf_from_font(font, "out.psf");
        } catch (const fatal_error& e) {
            return std::string(e.what());
        }
        return std::string("(no error)");
    };
    bitmap_font empty;
    EXPECT_EQ(failure(empty), "out.psf: a PSF font needs at least one glyph");
    bitmap_font far;
    far.glyphs = {drawn_glyph(1, 1, 0, 0, {"#"}), drawn_glyph(2, 1, 0, 2000000000, {"#"})};
    EXPECT_EQ(failure(far), "out.psf: 256 glyphs of 1x2000000001 pixels would pass 16777216 bytes");
}

}  // namespace
}  // namespace glyphmint
