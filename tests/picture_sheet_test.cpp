// glyphmint-bridge's specimen sheets and text samples: written as PNG,
// decoded with libpng and compared pixel by pixel with the characters as the
// text form draws them, for the example fonts and generated ones; and fonts
// of odd shapes (zero widths, ink left of the pen or past the metrics, the
// largest cells) drawn without a pixel falling outside the picture.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_set.h"
#include "formats/bdf/bdf_reader.h"
#include "model/bitmap_font.h"
#include "bridge.h"
#include "glyphmint.h"
#include "picture/label_font.h"
#include "picture_support.h"
#include "random_fonts.h"
#include "picture/raster.h"
#include "model/record_model.h"
#include "formats/png/png_driver.h"
#include "picture/font_picture.h"
#include "test_support.h"
#include "text_reader.h"
#include "text_writer.h"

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
    return glyphmint::font_from_record(glyphmint::read_text_font((dir / "font.txt").c_str()));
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
        glyphmint::write_text_font(record, path.c_str());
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
    // Ink, paper, the grid and the bars: four shades, two bits a pixel.
    EXPECT_EQ(picture.bit_depth, 2);
    EXPECT_EQ(picture.color_type, 3);
}

TEST(PictureSample, KnownLinesEqualTheirCharactersSideBySide) {
    struct sample_case {
        const char* font;
        std::string text;
        std::vector<std::string> lines;
        int scale;
    };
    const std::vector<sample_case> cases = {
        {"examples/fixed8x13.txt", "Hi!\nA", {"Hi!", "A"}, 1},
        {"examples/prop9x15.txt", "Wil\n\nl ()", {"Wil", "", "l ()"}, 2},
    };
    for (const sample_case& c : cases) {
        SCOPED_TRACE(c.font);
        const temp_dir dir;
        const std::string text = source_file(c.font);
        const bitmap_font font = model_of_txt(dir, text);
        picture_options options;
        options.scale = c.scale;
        options.sample = glyphmint::sample_codes_of_bytes(c.text);
        options.sample_text = c.text;
        const grey_picture picture = written(dir, font, options);
        EXPECT_EQ(rows_of(picture), expected_sample(parse_txt_font(text), c.lines, c.scale));
        EXPECT_EQ(picture.texts.at("Description"),
                  "text sample at scale " + std::to_string(c.scale) + ": " + c.text);
    }
}

// A glyph of width x height with every pixel ink.
bitmap_glyph solid_glyph(std::int32_t code, std::int32_t advance, std::int32_t x, std::int32_t y,
                         std::int32_t width, std::int32_t height) {
    bitmap_glyph g;
    g.code = code;
    g.advance = advance;
    g.x = x;
    g.y = y;
    g.width = width;
    g.height = height;
    const std::size_t row_bytes = glyphmint::glyph_row_bytes(width);
    g.bits.assign(row_bytes * static_cast<std::size_t>(height), 0);
    for (std::int32_t r = 0; r < height; ++r) {
        for (std::int32_t k = 0; k < width; ++k) {
            g.bits[static_cast<std::size_t>(r) * row_bytes + static_cast<std::size_t>(k) / 8] |=
                static_cast<std::uint8_t>(0x80u >> (k % 8));
        }
    }
    return g;
}

// Ink pixels in a rectangle of the picture; fails where it leaves the picture.
std::int64_t ink_in(const raster& picture, std::int64_t x, std::int64_t y, std::int64_t w,
                    std::int64_t h) {
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= picture.width() && y + h <= picture.height())
        << "rectangle " << x << ", " << y << ", " << w << " x " << h;
    std::int64_t count = 0;
    for (std::int64_t r = std::max<std::int64_t>(y, 0);
         r < std::min<std::int64_t>(y + h, picture.height()); ++r) {
        for (std::int64_t k = std::max<std::int64_t>(x, 0);
             k < std::min<std::int64_t>(x + w, picture.width()); ++k) {
            count += picture.at(static_cast<int>(k), static_cast<int>(r)) == INK ? 1 : 0;
        }
    }
    return count;
}

struct odd_font_case {
    std::string name;
    bitmap_font font;
    std::vector<int> scales;
};

std::vector<odd_font_case> odd_font_cases() {
    std::vector<odd_font_case> cases;
    {
        bitmap_font font;
        font.metrics = {4, 1, 5, 75, 75};
        font.glyphs = {
            solid_glyph(0x20, 0, 0, 0, 0, 0),      // no width, no ink
            solid_glyph(0x21, 0, -2, 1, 3, 2),     // a mark left of a pen that does not move
            solid_glyph(0x41, 4, -5, -6, 10, 20),  // left of the pen, past both metrics
            solid_glyph(0x42, 2, 3, 5, 2, 2),      // right of its advance, above the ascent
            solid_glyph(glyphmint::MAX_CODE, 3, 0, 0, 3, 3),
            solid_glyph(glyphmint::NO_CODE, 5, 1, -1, 4, 6),
        };
        cases.push_back({"zero widths and offsets", font, {1, 3}});
    }
    {
        bitmap_font font;
        font.metrics = {0, 0, 0, 0, 0};
        font.glyphs = {solid_glyph(7, 255, -40, -100, 300, 255)};
        cases.push_back({"a large glyph and no metrics", font, {1, 2}});
    }
    {
        // The largest GDOS font: 256 characters of the widest and tallest cell.
        glyphmint::font_record record;
        record.first_ade = 0;
        record.last_ade = 255;
        record.top = 30;
        record.form_height = 39;
        record.max_cell_width = 39;
        record.max_char_width = 39;
        record.form_width = 256 * 39 / 8 + 1;
        for (unsigned c = 0; c <= 256; ++c) {
            record.off_table[c] = static_cast<std::uint16_t>(c * 39);
        }
        for (unsigned c = 0; c < 256; ++c) {
            record.width_table[c] = 39;
        }
        record.dat_table.assign(std::size_t{record.form_width} * 39, 0xFF);
        cases.push_back({"the largest GDOS cells", glyphmint::font_from_record(record), {0, 4}});
    }
    return cases;
}

TEST(PictureSheet, OddShapesDrawInsideThePicture) {
    for (const odd_font_case& c : odd_font_cases()) {
        for (const int scale : c.scales) {
            SCOPED_TRACE(c.name + " at scale " + std::to_string(scale));
            picture_options options;
            options.scale = scale;
            const raster picture = glyphmint::draw_sheet(c.font, options);
            EXPECT_EQ(picture.lost(), 0u);
            const sheet_layout layout = glyphmint::lay_out_sheet(c.font, options);
            const std::int64_t s = layout.scale;
            std::size_t uncoded = 0;
            for (const bitmap_glyph& g : c.font.glyphs) {
                std::int64_t row = 0;
                std::int64_t column = 0;
                if (g.code == glyphmint::NO_CODE) {
                    const auto first = std::find(layout.row_codes.begin(), layout.row_codes.end(),
                                                 glyphmint::NO_CODE);
                    row = (first - layout.row_codes.begin()) +
                          static_cast<std::int64_t>(uncoded / 16);
                    column = static_cast<std::int64_t>(uncoded++ % 16);
                } else {
                    const auto found = std::find(layout.row_codes.begin(), layout.row_codes.end(),
                                                 g.code / 16 * 16);
                    ASSERT_NE(found, layout.row_codes.end());
                    row = found - layout.row_codes.begin();
                    column = g.code % 16;
                }
                const std::int64_t pen_x =
                    layout.grid_left + column * layout.cell_pitch_x + 1 + layout.pen_x;
                const std::int64_t baseline_y =
                    layout.grid_top + row * layout.cell_pitch_y + 1 + layout.baseline_y;
                // Inside its cell, right of the labels.
                const std::int64_t corner_x = pen_x - layout.pen_x;
                const std::int64_t corner_y = baseline_y - layout.baseline_y;
                EXPECT_GE(pen_x + g.x * s, corner_x + layout.glyph_left) << "code " << g.code;
                EXPECT_LE(pen_x + (g.x + g.width) * s, corner_x + layout.cell_pitch_x - 1);
                EXPECT_GE(baseline_y - (g.y + g.height) * s, corner_y);
                EXPECT_LE(baseline_y - g.y * s, corner_y + layout.cell_pitch_y - 1);
                EXPECT_EQ(ink_in(picture, pen_x + g.x * s, baseline_y - (g.y + g.height) * s,
                                 g.width * s, g.height * s),
                          std::int64_t{g.width} * g.height * s * s)
                    << "code " << g.code;
            }
        }
    }
}

TEST(PictureSample, OddShapesDrawInsideThePicture) {
    for (const odd_font_case& c : odd_font_cases()) {
        std::vector<std::int32_t> codes;
        std::int64_t ink = 0;
        for (const bitmap_glyph& g : c.font.glyphs) {
            if (g.code != glyphmint::NO_CODE && g.code < 256) {
                codes.push_back(g.code);
                ink += std::int64_t{g.width} * g.height;
            }
        }
        for (const int scale : {1, 2}) {
            SCOPED_TRACE(c.name + " at scale " + std::to_string(scale));
            // Each line starts and ends with the glyphs that reach farthest.
            const std::vector<std::vector<std::int32_t>> lines = {codes, codes, {}};
            const raster picture = glyphmint::draw_sample(c.font, lines, scale);
            EXPECT_EQ(picture.lost(), 0u);
            const std::int64_t covered = ink_in(picture, 0, 0, picture.width(), picture.height());
            // Overlapping glyphs share pixels: at most, and at least the
            // widest glyph's, ink.
            EXPECT_LE(covered, 2 * ink * scale * scale);
            EXPECT_GT(covered, 0);
        }
    }
}

TEST(PictureSheet, RefusesAPictureTooLargeToMake) {
    bitmap_font font;
    font.glyphs = {solid_glyph(0, 4096, 0, 0, 4096, 8)};
    picture_options options;
    options.scale = 2;
    try {
        (void)glyphmint::draw_sheet(font, options);
        ADD_FAILURE() << "drawn";
    } catch (const glyphmint::fatal_error& failure) {
        const sheet_layout layout = glyphmint::lay_out_sheet(font, options);
        EXPECT_EQ(std::string(failure.what()),
                  "a picture of " + std::to_string(layout.width) + " x " +
                      std::to_string(layout.height) +
                      " pixels is too large; a side holds at most 65535 and a picture 268435456 "
                      "pixels");
    }
}

TEST(PictureSheet, WritesTheCharacterBesideTheCode) {
    const temp_dir dir;
    bitmap_font font = model_of_txt(dir, source_file("examples/fixed8x13.txt"));
    picture_options plain;
    plain.scale = 1;
    picture_options with_set = plain;
    with_set.character = [](const bitmap_glyph& g) -> std::optional<char32_t> {
        return g.code == 0x41 ? std::optional<char32_t>(0x391) : std::nullopt;
    };
    const sheet_layout one_line = glyphmint::lay_out_sheet(font, plain);
    const sheet_layout two_lines = glyphmint::lay_out_sheet(font, with_set);
    // "U+0391" is six characters: the label column widens by four, and a
    // second label line fits in the cell's height as it is.
    EXPECT_EQ(two_lines.cell_pitch_x, one_line.cell_pitch_x + 4 * 8);
    const raster picture = glyphmint::draw_sheet(font, with_set);
    // Cell 0x41 is in the third row (0x20, 0x30, 0x40), second column.
    const std::int64_t x = two_lines.grid_left + two_lines.cell_pitch_x + 1 + 2;
    const std::int64_t y = two_lines.grid_top + 2 * two_lines.cell_pitch_y + 1 + 2;
    raster expected(6 * 8, 2 * 13);
    glyphmint::draw_label(expected, "41", 0, 0, 1);
    glyphmint::draw_label(expected, "U+0391", 0, 13, 1);
    for (int r = 0; r < expected.height(); ++r) {
        for (int k = 0; k < expected.width(); ++k) {
            ASSERT_EQ(picture.at(static_cast<int>(x + k), static_cast<int>(y + r)),
                      expected.at(k, r))
                << k << ", " << r;
        }
    }
    // A glyph's own code point is the character where no set gives one.
    font.glyphs[0].unicode = 0x20;
    EXPECT_EQ(glyphmint::lay_out_sheet(font, plain).cell_pitch_x, two_lines.cell_pitch_x);
}

// A BDF glyph's offsets reach the sheet as they are: ink left of the pen and
// below the baseline, a glyph of advance 0 without ink, and one without a
// code; the sheet the program writes holds each glyph's rows where its
// offsets put them.
TEST(PictureSheet, BdfOffsetsAsTheFileGivesThem) {
    const std::string bdf =
        "STARTFONT 2.1\nFONT offsets\nSIZE 8 75 75\nFONTBOUNDINGBOX 4 6 -1 -2\n"
        "STARTPROPERTIES 2\nFONT_ASCENT 4\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 3\n"
        "STARTCHAR left\nENCODING 65\nSWIDTH 250 0\nDWIDTH 2 0\nBBX 3 4 -1 -2\nBITMAP\n"
        "E0\n80\nA0\n60\nENDCHAR\n"
        "STARTCHAR empty\nENCODING 32\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n"
        "STARTCHAR nameless\nENCODING -1\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 2 2 1 3\nBITMAP\n"
        "C0\n40\nENDCHAR\nENDFONT\n";
    const temp_dir dir;
    write_file(dir / "in.bdf", bdf);
    const run_result result = run_program(GLYPHMINT_BRIDGE_BINARY,
                                          {"in.bdf", "-o", "out.png", "--scale", "3"}, dir.path());
    ASSERT_EQ(result.err, "done.\n");
    const std::optional<grey_picture> picture = decode_png(dir / "out.png");
    ASSERT_TRUE(picture);
    const bitmap_font font = glyphmint::read_bdf_font((dir / "in.bdf").c_str());
    picture_options options;
    options.scale = 3;
    const sheet_layout layout = glyphmint::lay_out_sheet(font, options);
    ASSERT_EQ(layout.row_codes, (std::vector<std::int32_t>{0x20, 0x40, glyphmint::NO_CODE}));
    struct expected_glyph {
        std::int64_t row, column;
        int x, top;  // left column from the pen, top row above the baseline
        std::vector<std::string> rows;
    };
    for (const expected_glyph& g : std::vector<expected_glyph>{
             {1, 1, -1, 2, {"XXX", "X..", "X.X", ".XX"}},
             {2, 0, 1, 5, {"XX", ".X"}},
         }) {
        const std::int64_t pen_x =
            layout.grid_left + g.column * layout.cell_pitch_x + 1 + layout.pen_x;
        const std::int64_t baseline_y =
            layout.grid_top + g.row * layout.cell_pitch_y + 1 + layout.baseline_y;
        for (std::size_t r = 0; r < g.rows.size(); ++r) {
            for (std::size_t k = 0; k < g.rows[r].size(); ++k) {
                std::uint8_t shade = 0;
                ASSERT_TRUE(block_shade(*picture, pen_x + (g.x + static_cast<int>(k)) * 3,
                                        baseline_y - (g.top - static_cast<int>(r)) * 3, 3, shade));
                EXPECT_EQ(shade, g.rows[r][k] == 'X' ? INK : PAPER)
                    << "glyph in row " << g.row << ", " << r << ", " << k;
            }
        }
    }
}

// Every real font at hand that the bridge reads draws as a sheet and as a
// sample of all its codes without a pixel outside the picture.
TEST(PictureSheet, RealFontsDrawInsideThePicture) {
    const std::filesystem::path folder = GLYPHMINT_SHARED_FONTS;
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << folder << " is absent";
    }
    int drawn = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".md") {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        const temp_dir dir;
        std::filesystem::copy_file(entry.path(), dir / "font.fnt");
        bitmap_font font;
        try {
            font =
                glyphmint::read_font(glyphmint::bridge_formats(), (dir / "font.fnt").c_str(), {});
        } catch (const glyphmint::fatal_error&) {
            continue;  // not a font the binary reader takes
        }
        EXPECT_EQ(glyphmint::draw_sheet(font, {}).lost(), 0u);
        std::vector<std::int32_t> codes;
        for (const bitmap_glyph& g : font.glyphs) {
            codes.push_back(g.code);
        }
        EXPECT_EQ(glyphmint::draw_sample(font, {codes, codes}, 2).lost(), 0u);
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
}


// 'A', 'e' with an acute accent and the euro sign, numbered by Unicode: cp437
// holds the first two under 0x41 and 0x82 and lacks the third. Its PSF keeps
// the glyphs in this order (the euro sign lies past a console font's
// codes), with a table of their characters.
const std::string THREE_BDF =
    "STARTFONT 2.1\n"
    "FONT -Test-Three-Medium-R-Normal--4-40-75-75-C-40-ISO10646-1\n"
    "SIZE 4 75 75\n"
    "FONTBOUNDINGBOX 2 2 0 0\n"
    "STARTPROPERTIES 4\n"
    "FONT_ASCENT 2\n"
    "FONT_DESCENT 0\n"
    "CHARSET_REGISTRY \"ISO10646\"\n"
    "CHARSET_ENCODING \"1\"\n"
    "ENDPROPERTIES\n"
    "CHARS 3\n"
    "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\n40\nC0\nENDCHAR\n"
    "STARTCHAR eacute\nENCODING 233\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\n80\n40\n"
    "ENDCHAR\n"
    "STARTCHAR Euro\nENCODING 8364\nSWIDTH 500 0\nDWIDTH 2 0\nBBX 2 2 0 0\nBITMAP\nC0\n80\n"
    "ENDCHAR\n"
    "ENDFONT\n";

// A sheet under a set numbers a Unicode or console font's glyphs by the
// set's codes; each keeps the place among the file's glyphs of the one it
// was recoded from, by which the page finds the glyph drawn in a cell.
TEST(SheetLayout, GlyphsKeepThePlacesOfTheFilesGlyphs) {
    const temp_dir dir;
    write_file(dir / "three.bdf", THREE_BDF);
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"three.bdf", "-o", "three.psf"}, dir.path())
                  .status,
              0);
    using codes_and_places = std::vector<std::pair<std::int32_t, std::int64_t>>;
    const struct {
        const char* file;
        const char* charset;  // empty for none
        codes_and_places expected;
    } cases[] = {
        {"three.bdf", "cp437", {{0x41, 0}, {0x82, 1}}},
        {"three.bdf", "", {{65, 0}, {233, 1}, {8364, 2}}},
        {"three.psf", "cp437", {{0x41, 0}, {0x82, 1}}},
        {"three.psf", "", {{0, 0}, {1, 1}, {2, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " --charset " + c.charset);
        glyphmint::run_options options;
        std::optional<glyphmint::character_set> set;
        if (*c.charset != '\0') {
            options.charset = c.charset;
            set = glyphmint::resolve_character_set(c.charset);
            options.set = &*set;
        }
        const bitmap_font font = glyphmint::read_for_destination(
            glyphmint::bridge_formats(), (dir / c.file).c_str(), (dir / "sheet.png").c_str(),
            options);
        codes_and_places got;
        for (const bitmap_glyph& g : font.glyphs) {
            got.emplace_back(g.code, g.place);
        }
        EXPECT_EQ(got, c.expected);
    }
}

}  // namespace
}  // namespace glyphmint_test
