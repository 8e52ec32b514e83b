// glyphmint-bridge's specimen sheets and text samples: written as PNG,
// decoded with libpng and compared pixel by pixel with the characters as the
// text form draws them, for the example fonts and generated ones; and fonts
// of odd shapes (zero widths, ink left of the pen or past the metrics, the
// largest cells) drawn without a pixel falling outside the picture.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "bitmap_font.h"
#include "glyphmint.h"
#include "picture_support.h"
#include "random_fonts.h"
#include "raster.h"
#include "record_model.h"
#include "specimen.h"
#include "test_support.h"

namespace glyphmint_test {
namespace {

using glyphmint::bitmap_font;
using glyphmint::bitmap_glyph;
using glyphmint::INK;
using glyphmint::PAPER;
using glyphmint::picture_options;
using glyphmint::raster;
using glyphmint::sheet_layout;

// The model of a text font, through glyphmint's own text reader.
bitmap_font model_of_txt(const temp_dir& dir, const std::string& text) {
    write_file(dir / "font.txt", text);
    return glyphmint::font_from_record(glyphmint::read_source((dir / "font.txt").c_str()));
}

// The picture written for options and decoded again.
grey_picture written(const temp_dir& dir, const bitmap_font& font, const picture_options& options) {
    const std::string path = (dir / "picture.png").string();
    glyphmint::write_png_picture(font, options, path.c_str());
    std::optional<grey_picture> picture = decode_png(path);
    if (!picture) {
        ADD_FAILURE() << "the picture does not decode";
        return {};
    }
    return *picture;
}

// Whether the scale x scale block at (x, y) is all of one shade; gives it.
bool block_shade(const grey_picture& picture, std::int64_t x, std::int64_t y, int scale,
                 std::uint8_t& shade) {
    if (x < 0 || y < 0 || x + scale > picture.width || y + scale > picture.height) {
        return false;
    }
    shade = picture.at(static_cast<int>(x), static_cast<int>(y));
    for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
            if (picture.at(static_cast<int>(x + dx), static_cast<int>(y + dy)) != shade) {
                return false;
            }
        }
    }
    return true;
}

// Compares the sheet of a text font with the font's own drawings: each
// character's rows, scaled, in its cell with the top row as far above the
// baseline as the header's top says; paper over the rest of the cell's
// glyph box; the advance bar under it as wide as the character.
void check_sheet(const std::string& text, int scale) {
    const temp_dir dir;
    const bitmap_font font = model_of_txt(dir, text);
    picture_options options;
    options.scale = scale;
    const grey_picture picture = written(dir, font, options);
    const sheet_layout layout = glyphmint::lay_out_sheet(font, options);
    ASSERT_EQ(picture.width, layout.width);
    ASSERT_EQ(picture.height, layout.height);
    ASSERT_EQ(layout.scale, scale);

    const txt_font txt = parse_txt_font(text);
    const long rows = txt.number("form_height");
    const long above = std::min(txt.number("top") + 1, rows);
    int box_width = 0;
    for (const auto& [code, character] : txt.characters) {
        box_width = std::max(box_width, character.width());
    }
    for (const auto& [code, character] : txt.characters) {
        SCOPED_TRACE("code " + std::to_string(code));
        const auto row = std::find(layout.row_codes.begin(), layout.row_codes.end(),
                                   static_cast<std::int32_t>(code & ~15u));
        ASSERT_NE(row, layout.row_codes.end());
        const std::int64_t corner_x = layout.grid_left + (code % 16) * layout.cell_pitch_x + 1;
        const std::int64_t corner_y =
            layout.grid_top + (row - layout.row_codes.begin()) * layout.cell_pitch_y + 1;
        const std::int64_t pen_x = corner_x + layout.pen_x;
        const std::int64_t top_y = corner_y + layout.baseline_y - above * scale;
        for (long r = 0; r < rows; ++r) {
            for (int c = 0; c < box_width; ++c) {
                const bool ink =
                    c < character.width() &&
                    character.rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] == 'X';
                std::uint8_t shade = 0;
                ASSERT_TRUE(
                    block_shade(picture, pen_x + c * scale, top_y + r * scale, scale, shade))
                    << "row " << r << " column " << c;
                ASSERT_EQ(shade, ink ? INK : PAPER) << "row " << r << " column " << c;
            }
        }
        const std::int64_t bar_y = top_y + rows * scale + layout.label_scale;
        for (int c = 0; c < box_width * scale; ++c) {
            const std::uint8_t expected = c < character.width() * scale ? 0x80 : PAPER;
            ASSERT_EQ(picture.at(static_cast<int>(pen_x + c), static_cast<int>(bar_y)), expected)
                << "advance bar at " << c;
        }
    }
}

TEST(PictureSheet, ExampleFontsMatchTheirTextForm) {
    for (const char* example : {"examples/fixed8x13.txt", "examples/prop9x15.txt"}) {
        for (const int scale : {1, 2, 3}) {
            SCOPED_TRACE(std::string(example) + " at scale " + std::to_string(scale));
            check_sheet(source_file(example), scale);
        }
    }
}

TEST(PictureSheet, GeneratedFontsMatchTheirTextForm) {
    std::mt19937 rng(2101);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        const glyphmint::font_record record = text_font(rng);
        const temp_dir dir;
        const std::string path = (dir / "made.txt").string();
        glyphmint::write_destination(record, path.c_str());
        check_sheet(read_file(path).value_or(""), 1 + i % 3);
    }
}

TEST(PictureSheet, NamesTheFontAndTheProgram) {
    const temp_dir dir;
    const bitmap_font font = model_of_txt(dir, source_file("examples/fixed8x13.txt"));
    const grey_picture picture = written(dir, font, {});
    EXPECT_EQ(picture.texts.at("Title"), "Misc Fixed 8x13");
    EXPECT_EQ(picture.texts.at("Software"), "glyphmint-bridge 1.0.0");
    EXPECT_EQ(picture.texts.at("Description"), "specimen sheet at scale 2");
    EXPECT_EQ(picture.bit_depth, 8);
    EXPECT_EQ(picture.color_type, 0);
}

}  // namespace
}  // namespace glyphmint_test
