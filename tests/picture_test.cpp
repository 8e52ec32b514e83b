// The drawing and writing beneath glyphmint-bridge's PNG pictures: the raster
// and its clipping, bitmaps at a scale, the PNG file as libpng decodes it, and
// the built-in label font against the example font it is compiled from.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "glyphmint.h"
#include "picture/label_font.h"
#include "picture_support.h"
#include "formats/png/png_file.h"
#include "picture/raster.h"
#include "test_support.h"

namespace glyphmint_test {
namespace {

using glyphmint::bitmap_ref;
using glyphmint::INK;
using glyphmint::PAPER;
using glyphmint::raster;

// The picture as rows of X (ink), . (paper) and - (any other shade).
std::vector<std::string> rows_of(const raster& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height(); ++y) {
        std::string row;
        for (int x = 0; x < picture.width(); ++x) {
            const std::uint8_t shade = picture.at(x, y);
            row.push_back(shade == INK ? 'X' : shade == PAPER ? '.' : '-');
        }
        rows.push_back(row);
    }
    return rows;
}

struct fill_case {
    std::string name;
    std::int64_t x, y, w, h;
    std::uint64_t lost;
    std::vector<std::string> rows;
};

TEST(Raster, FillDrawsTheInsideAndCountsTheRest) {
    const std::vector<fill_case> cases = {
        {"inside", 1, 1, 2, 1, 0, {"....", ".XX.", "...."}},
        {"past the right edge", 3, 0, 2, 2, 2, {"...X", "...X", "...."}},
        {"past the top left corner", -1, -1, 2, 2, 3, {"X...", "....", "...."}},
        {"below the bottom", 0, 2, 1, 3, 2, {"....", "....", "X..."}},
        {"wholly outside", 9, 9, 2, 3, 6, {"....", "....", "...."}},
        {"empty", 1, 1, 0, 5, 0, {"....", "....", "...."}},
    };
    for (const fill_case& c : cases) {
        SCOPED_TRACE(c.name);
        raster picture(4, 3);
        picture.fill(c.x, c.y, c.w, c.h, INK);
        EXPECT_EQ(picture.lost(), c.lost);
        EXPECT_EQ(rows_of(picture), c.rows);
    }
}

TEST(Raster, RefusesPicturesPastItsLimits) {
    for (const auto& [w, h] : std::vector<std::pair<std::int64_t, std::int64_t>>{
             {65536, 1}, {1, 65536}, {65535, 65535}, {-1, 4}}) {
        try {
            raster picture(w, h);
            ADD_FAILURE() << w << " x " << h << " was made";
        } catch (const glyphmint::fatal_error& failure) {
            EXPECT_EQ(std::string(failure.what()),
                      "a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels is too large; a side holds at most 65535 and a picture "
                          "268435456 pixels");
        }
    }
}

TEST(Raster, DrawsABitmapFromItsFirstBitAtAScale) {
    // Rows of 10 bits; the bitmap is 3 x 2 from bit 4 on: X.X and .X. .
    const std::vector<std::uint8_t> bits = {0b0000'1010, 0b0000'0001, 0b0000'0000};
    const bitmap_ref bitmap{bits.data(), 10, 4, 3, 2};
    raster picture(8, 5);
    glyphmint::draw_bitmap(picture, bitmap, 1, 0, 2);
    EXPECT_EQ(picture.lost(), 0u);
    EXPECT_EQ(rows_of(picture), (std::vector<std::string>{
                                    ".XX..XX.",
                                    ".XX..XX.",
                                    "...XX...",
                                    "...XX...",
                                    "........",
                                }));
    glyphmint::draw_bitmap(picture, bitmap, 6, 3, 2);
    EXPECT_EQ(picture.lost(), 2u * 4u);
}

// Runs of ink that reach across the bytes of a row, and one cut off by the
// picture's right edge, drawn at a scale.
TEST(Raster, DrawsRunsAcrossBytesAndCountsWhatFallsOutside) {
    // One row of 20 bits from bit 3 on: XXXXXXXXXX.X.......XX (bits 3 to 23).
    const std::vector<std::uint8_t> bits = {0b0001'1111, 0b1111'1010, 0b0000'0011};
    const bitmap_ref bitmap{bits.data(), 24, 3, 21, 1};
    raster picture(22, 2);
    glyphmint::draw_bitmap(picture, bitmap, 1, 0, 1);
    EXPECT_EQ(picture.lost(), 0u);
    EXPECT_EQ(rows_of(picture),
              (std::vector<std::string>{".XXXXXXXXXX.X.......XX", "......................"}));
    raster narrow(12, 4);
    glyphmint::draw_bitmap(narrow, bitmap, 0, 0, 2);
    // 14 of the 26 columns of ink fall outside, in two rows.
    EXPECT_EQ(narrow.lost(), 2u * 14u);
    EXPECT_EQ(rows_of(narrow), (std::vector<std::string>{"XXXXXXXXXXXX", "XXXXXXXXXXXX",
                                                         "............", "............"}));
}

TEST(PngFile, DecodesToTheSamePixelsAndTexts) {
    raster picture(256, 3);
    for (int x = 0; x < 256; ++x) {
        picture.fill(x, 1, 1, 1, static_cast<std::uint8_t>(x));
    }
    picture.fill(7, 2, 100, 1, INK);
    const temp_dir dir;
    const std::string path = (dir / "out.png").string();
    glyphmint::write_png_file(
        picture, {{"Title", "Caf\xE9 font\x01 \x85"}, {"Software", "glyphmint-bridge"}},
        path.c_str());
    const std::optional<grey_picture> decoded = decode_png(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bit_depth, 8);
    EXPECT_EQ(decoded->color_type, 0);
    ASSERT_EQ(decoded->width, 256);
    ASSERT_EQ(decoded->height, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 256; ++x) {
            ASSERT_EQ(decoded->at(x, y), picture.at(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(decoded->texts, (std::map<std::string, std::string>{
                                  {"Title", "Caf\xE9 font? ?"},
                                  {"Software", "glyphmint-bridge"},
                              }));

    // No time or other changing chunk: the same picture gives the same bytes.
    const std::string again = (dir / "again.png").string();
    glyphmint::write_png_file(
        picture, {{"Title", "Caf\xE9 font\x01 \x85"}, {"Software", "glyphmint-bridge"}},
        again.c_str());
    EXPECT_EQ(read_file(path), read_file(again));
}

// A picture of only ink and paper is written as grey at 1 bit a pixel, one
// of four shades or fewer with a palette of them at 2 bits, one of more as
// grey at 8 bits; each decodes to the pixels drawn, whatever the width.
TEST(PngFile, WritesFewShadesInFewBits) {
    struct depth_case {
        std::string name;
        int width;
        std::vector<std::uint8_t> shades;  // one pixel of each in the last row
        int bit_depth;
        int color_type;
    };
    for (const depth_case& c :
         std::vector<depth_case>{{"black and white, 13 wide", 13, {INK}, 1, 0},
                                 {"black and white, 16 wide", 16, {INK}, 1, 0},
                                 {"one grey pixel", 13, {0x80}, 2, 3},
                                 {"four shades, 19 wide", 19, {0x80, 0xC0}, 2, 3},
                                 {"five shades", 13, {0x80, 0xC0, 0x01}, 8, 0}}) {
        SCOPED_TRACE(c.name);
        raster picture(c.width, 4);
        picture.fill(0, 0, 3, 1, INK);
        picture.fill(c.width - 2, 1, 2, 2, INK);
        for (std::size_t i = 0; i < c.shades.size(); ++i) {
            picture.fill(5 + static_cast<int>(i), 3, 1, 1, c.shades[i]);
        }
        const temp_dir dir;
        const std::string path = (dir / "out.png").string();
        glyphmint::write_png_file(picture, {}, path.c_str());
        const std::optional<grey_picture> decoded = decode_png(path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->bit_depth, c.bit_depth);
        EXPECT_EQ(decoded->color_type, c.color_type);
        ASSERT_EQ(decoded->width, c.width);
        ASSERT_EQ(decoded->height, 4);
        EXPECT_EQ(decoded->pixels,
                  std::vector<std::uint8_t>(picture.row(0), picture.row(0) + 4 * c.width));
    }
}

TEST(PngFile, LeavesNothingWhenTheFolderIsMissing) {
    const temp_dir dir;
    const std::string path = (dir / "missing" / "out.png").string();
    try {
        glyphmint::write_png_file(raster(2, 2), {}, path.c_str());
        ADD_FAILURE() << "written";
    } catch (const glyphmint::fatal_error& failure) {
        EXPECT_EQ(std::string(failure.what()), "fopen");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

// Every character of the label font is the example font's, row for row.
TEST(LabelFont, DrawsTheExampleFontItIsMadeFrom) {
    const txt_font example = parse_txt_font(source_file("examples/fixed8x13.txt"));
    ASSERT_EQ(glyphmint::label_height(), example.number("form_height"));
    ASSERT_EQ(glyphmint::label_ascent(), example.number("top") + 1);
    for (unsigned code = 0x20; code <= 0x7E; ++code) {
        SCOPED_TRACE(code);
        const txt_character& expected = example.characters.at(code);
        const std::string text(1, static_cast<char>(code));
        ASSERT_EQ(glyphmint::label_width(text), expected.width());
        // At scale 2, with a margin of one pixel all round.
        raster picture(2 * expected.width() + 2, 2 * glyphmint::label_height() + 2);
        glyphmint::draw_label(picture, text, 1, 1, 2);
        std::vector<std::string> wanted;
        const std::string blank(static_cast<std::size_t>(picture.width()), '.');
        wanted.push_back(blank);
        for (const std::string& row : expected.rows) {
            std::string scaled = ".";
            for (const char cell : row) {
                scaled += std::string(2, cell);
            }
            scaled += ".";
            wanted.push_back(scaled);
            wanted.push_back(scaled);
        }
        wanted.push_back(blank);
        EXPECT_EQ(rows_of(picture), wanted);
    }
}

TEST(LabelFont, DrawsBytesItHasNoCharacterForAsQuestionMarks) {
    const std::string text = "A\xE9\x01";
    EXPECT_EQ(glyphmint::label_width(text), glyphmint::label_width("A??"));
    raster drawn(40, 20);
    raster expected(40, 20);
    glyphmint::draw_label(drawn, text, 2, 3, 1);
    glyphmint::draw_label(expected, "A??", 2, 3, 1);
    EXPECT_EQ(rows_of(drawn), rows_of(expected));
}

}  // namespace
}  // namespace glyphmint_test
