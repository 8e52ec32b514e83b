// The TrueType writer against FreeType: every glyph of the example fonts
// and of fonts drawn here (ink left of the pen and below the baseline,
// holes, pixels that touch only at a corner, characters past U+FFFF) comes
// back from FreeType at the font's pixel size, monochrome and unhinted,
// pixel for pixel with its advance, and at twice the size as 2 x 2 blocks;
// the outlines are closed, rectilinear, holes wound against their outer
// contour; the tables' checksums add up.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/truetype/otb_writer.h"
#include "formats/truetype/pixel_outline.h"
#include "formats/truetype/sfnt_font.h"
#include "formats/truetype/sfnt_tables.h"
#include "formats/truetype/truetype_writer.h"
#if GLYPHMINT_WOFF2
#include "formats/truetype/woff2_writer.h"
#endif
#include "failure.h"
#include "fnt_file.h"
#include "formats/gdos/gdos_reader.h"
#include "model/bitmap_font.h"
#include "model/gdos_model.h"
#include "model/record_model.h"
#include "random_fonts.h"
#include "drawn_glyph.h"
#include "test_support.h"
#include "text_reader.h"

namespace glyphmint {
namespace {

// Inked pixels as (x, y) of their lower left corners from the pen, y up.
using ink_set = std::set<std::pair<long, long>>;

ink_set ink_of_glyph(const bitmap_glyph& g) {
    ink_set ink;
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    for (std::int32_t r = 0; r < g.height; ++r) {
        for (std::int32_t c = 0; c < g.width; ++c) {
            if ((g.bits[static_cast<std::size_t>(r) * row_bytes +
                        static_cast<std::size_t>(c) / 8] >>
                     (7 - c % 8) &
                 1) != 0) {
                ink.insert({long{g.x} + c, long{g.y} + g.height - 1 - r});
            }
        }
    }
    return ink;
}

ink_set ink_of_slot(FT_GlyphSlot slot) {
    ink_set ink;
    const FT_Bitmap& b = slot->bitmap;
    for (unsigned r = 0; r < b.rows; ++r) {
        for (unsigned c = 0; c < b.width; ++c) {
            const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(r) * b.pitch;
            const bool on = b.pixel_mode == FT_PIXEL_MODE_MONO
                                ? (row[c / 8] >> (7 - c % 8) & 1) != 0
                                : row[c] >= 128;
            if (on) {
                ink.insert({long{slot->bitmap_left} + c, long{slot->bitmap_top} - 1 - r});
            }
        }
    }
    return ink;
}

ink_set scaled(const ink_set& ink, long k) {
    ink_set out;
    for (const auto& [x, y] : ink) {
        for (long i = 0; i < k; ++i) {
            for (long j = 0; j < k; ++j) {
                out.insert({x * k + i, y * k + j});
            }
        }
    }
    return out;
}

struct library_closer {
    void operator()(FT_Library l) const { FT_Done_FreeType(l); }
};
struct face_closer {
    void operator()(FT_Face f) const { FT_Done_Face(f); }
};

// FreeType draws every glyph of the font at its pixel size and at twice it
// as the model holds it, with its advance.
// bytes are the TrueType of font, or its WOFF2.
void expect_drawn_exactly(const bitmap_font& font, const std::string& label,
                          const std::vector<std::uint8_t>& bytes) {
    const sfnt_font laid = lay_out_sfnt(font, "t.ttf");
    FT_Library raw_library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&raw_library), 0);
    const std::unique_ptr<FT_LibraryRec_, library_closer> library(raw_library);
    FT_Face raw_face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                                 &raw_face),
              0)
        << label;
    const std::unique_ptr<FT_FaceRec_, face_closer> face(raw_face);
    ASSERT_EQ(face->num_glyphs, static_cast<FT_Long>(laid.glyphs.size())) << label;
    EXPECT_EQ(face->units_per_EM % laid.pixel_size, 0) << label;
    EXPECT_LE(face->units_per_EM, 2048) << label;
    // Unhinted, and hinted as the bridge reads outline fonts: the font asks
    // for no grid-fitting, so that no hinter moves an edge.
    for (const FT_Int32 hinting : {FT_Int32{FT_LOAD_NO_HINTING}, FT_Int32{FT_LOAD_DEFAULT}}) {
        for (const long k : {1L, 2L}) {
            ASSERT_EQ(FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(laid.pixel_size * k)),
                      0);
            for (std::size_t i = 1; i < laid.glyphs.size(); ++i) {
                const bitmap_glyph& g = *laid.glyphs[i].glyph;
                ASSERT_EQ(FT_Load_Glyph(face.get(), static_cast<FT_UInt>(i),
                                        FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | hinting),
                          0);
                EXPECT_EQ(ink_of_slot(face->glyph), scaled(ink_of_glyph(g), k))
                    << label << ": glyph of code " << g.code << " at " << k << " x"
                    << (hinting == FT_LOAD_DEFAULT ? ", hinted" : "");
                EXPECT_EQ(face->glyph->advance.x, g.advance * 64 * k)
                    << label << ": code " << g.code;
            }
        }
    }
}

bitmap_font example(const std::string& name) {
    const std::string path = std::string(GLYPHMINT_SOURCE_DIR) + "/examples/" + name;
    return font_from_record(read_text_font(path.c_str()));
}

// A small proportional font: ink left of the pen and past the advance, below
// the baseline, a hole, diagonal pixels, a blank glyph, no PIXEL_SIZE.
bitmap_font drawn_font() {
    bitmap_font font;
    font.name = "Drawn";
    font.metrics.ascent = 6;
    font.metrics.descent = 2;
    font.glyphs.push_back(drawn_glyph('o', 6, -1, 0, {"######", "#....#", "#.##.#", "#.##.#", "######"}));
    font.glyphs.push_back(drawn_glyph('x', 4, 0, -2, {"#..#", ".##.", ".##.", "#..#", "#.#.", ".#.#"}));
    font.glyphs.push_back(drawn_glyph('j', 3, -2, -2, {"...#", "....", "...#", "...#", "#..#", ".##."}));
    font.glyphs.push_back(drawn_glyph(' ', 3, 0, 0, {}));
    font.glyphs.push_back(drawn_glyph('f', 2, 0, 0, {"..###", ".#...", "####.", ".#...", ".#..."}));
    return font;
}

// FreeType draws every glyph of the font's one strike as the model holds it,
// with its advance, and says the strike is of P pixels per em.
void expect_strike_exact(const bitmap_font& font, const std::string& label) {
    const sfnt_font laid = lay_out_sfnt(font, "t.otb");
    const std::vector<std::uint8_t> bytes = otb_bytes(font, {}, "t.otb");
    FT_Library raw_library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&raw_library), 0);
    const std::unique_ptr<FT_LibraryRec_, library_closer> library(raw_library);
    FT_Face raw_face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                                 &raw_face),
              0)
        << label;
    const std::unique_ptr<FT_FaceRec_, face_closer> face(raw_face);
    EXPECT_FALSE(FT_IS_SCALABLE(face.get())) << label;
    ASSERT_EQ(face->num_fixed_sizes, 1) << label;
    EXPECT_EQ(face->available_sizes[0].y_ppem, laid.pixel_size * 64) << label;
    ASSERT_EQ(FT_Select_Size(face.get(), 0), 0);
    // FreeType takes the ink's extent for a strike of no lines.
    if (laid.ascent + laid.descent > 0) {
        EXPECT_EQ(face->size->metrics.ascender, laid.ascent * 64) << label;
        EXPECT_EQ(face->size->metrics.descender, -laid.descent * 64) << label;
    }
    for (std::size_t i = 1; i < laid.glyphs.size(); ++i) {
        const bitmap_glyph& g = *laid.glyphs[i].glyph;
        ASSERT_EQ(FT_Load_Glyph(face.get(), static_cast<FT_UInt>(i),
                                FT_LOAD_RENDER | FT_LOAD_TARGET_MONO),
                  0)
            << label << ": code " << g.code;
        EXPECT_EQ(ink_of_slot(face->glyph), ink_of_glyph(g)) << label << ": code " << g.code;
        EXPECT_EQ(face->glyph->advance.x, g.advance * 64) << label << ": code " << g.code;
    }
}

TEST(OtbWriter, FreetypeDrawsEveryGlyphOfTheStrikeExactly) {
    expect_strike_exact(example("fixed8x13.txt"), "fixed8x13");
    expect_strike_exact(example("prop9x15.txt"), "prop9x15");
    expect_strike_exact(drawn_font(), "drawn");
}

void expect_drawn_exactly(const bitmap_font& font, const std::string& label) {
    expect_drawn_exactly(font, label, truetype_bytes(font, {}, "t.ttf"));
}

// A font whose lines are taller than its em, as GDOS printer fonts are
// (PIXEL_SIZE 10, 14 rows above the baseline), with letters of the kind
// FreeType's automatic hinter takes its zones from: the hinter, which
// FreeType gives a TrueType font without any program, moves the dot of
// the '!' and rows of 'O' and 'x'.
bitmap_font tall_font() {
    bitmap_font font;
    font.metrics.ascent = 14;
    font.metrics.descent = 3;
    add_number_property(font, "PIXEL_SIZE", 10);
    font.glyphs.push_back(drawn_glyph('!', 5, 2, 0, {"#", "#", "#", "#", "#", "#", "#", ".", "#", "#"}));
    font.glyphs.push_back(drawn_glyph('H', 10, 1, 0,
                                {"#......#", "#......#", "#......#", "#......#", "########",
                                 "#......#", "#......#", "#......#", "#......#", "#......#"}));
    font.glyphs.push_back(drawn_glyph('O', 11, 1, 0,
                                {"..#####..", ".##...##.", "##.....##", "#.......#", "#.......#",
                                 "#.......#", "#.......#", "##.....##", ".##...##.", "..#####.."}));
    font.glyphs.push_back(
        drawn_glyph('o', 8, 1, 0,
              {".####.", "##..##", "#....#", "#....#", "#....#", "#....#", "##..##", ".####."}));
    font.glyphs.push_back(drawn_glyph(
        'x', 7, 0, 0,
        {"##...##", ".##.##.", "..#.#..", "..###..", "..###..", "..#.#..", ".#..##.", "##...##"}));
    return font;
}

TEST(TruetypeWriter, FreetypeDrawsEveryGlyphExactly) {
    expect_drawn_exactly(tall_font(), "tall");
    expect_drawn_exactly(example("fixed8x13.txt"), "fixed8x13");
    expect_drawn_exactly(example("prop9x15.txt"), "prop9x15");
    expect_drawn_exactly(drawn_font(), "drawn");
}

// Fonts of any shape a GDOS file may hold (characters of width 0, blank,
// running past the form; no rows): those the writers take, FreeType draws
// exactly, as TrueType and as OTB.
TEST(TruetypeWriter, RandomGdosFontsAreDrawnExactly) {
    std::mt19937 rng(32);
    int written = 0;
    const glyphmint_test::temp_dir dir;
    const std::string path = (dir / "any.fnt").string();
    for (int i = 0; i < 40; ++i) {
        write_fnt_font(glyphmint_test::any_font(rng), path.c_str());
        bitmap_font font;
        try {
            font = font_from_gdos(read_gdos_font(path.c_str()), path.c_str());
            (void)truetype_bytes(font, {}, "t.ttf");
            (void)otb_bytes(font, {}, "t.otb");
        } catch (const fatal_error&) {
            continue;
        }
        ++written;
        expect_drawn_exactly(font, "random font " + std::to_string(i));
        expect_strike_exact(font, "random font " + std::to_string(i));
    }
    EXPECT_GT(written, 10);
}

#if GLYPHMINT_WOFF2
// FreeType reads WOFF2 itself: the compressed font draws as the TrueType.
TEST(Woff2Writer, FreetypeDrawsEveryGlyphExactly) {
    for (const bitmap_font& font : {example("prop9x15.txt"), drawn_font()}) {
        const std::vector<std::uint8_t> woff2 =
            woff2_of_truetype(truetype_bytes(font, {}, "t.woff2"), "t.woff2");
        ASSERT_GE(woff2.size(), 4u);
        EXPECT_EQ(std::string(woff2.begin(), woff2.begin() + 4), "wOF2");
        expect_drawn_exactly(font, font.name + " as WOFF2", woff2);
    }
}
#endif

// Signed area of a contour, y up: negative when it runs clockwise.
long long area(const std::vector<outline_point>& contour) {
    long long twice = 0;
    for (std::size_t i = 0; i < contour.size(); ++i) {
        const outline_point& a = contour[i];
        const outline_point& b = contour[(i + 1) % contour.size()];
        twice += static_cast<long long>(a.x) * b.y - static_cast<long long>(b.x) * a.y;
    }
    return twice / 2;
}

TEST(PixelOutline, HolesRunAgainstTheirOuterContourAndCornersOnly) {
    // A ring: an outer contour clockwise, the hole counter-clockwise, four
    // corners each.
    const pixel_outline ring = trace_ink(drawn_glyph(0, 3, 1, -1, {"###", "#.#", "###"}));
    ASSERT_EQ(ring.size(), 2u);
    EXPECT_EQ(ring[0], (std::vector<outline_point>{{1, -1}, {1, 2}, {4, 2}, {4, -1}}));
    EXPECT_EQ(area(ring[0]), -9);
    EXPECT_EQ(area(ring[1]), 1);
    EXPECT_EQ(ring[1].size(), 4u);
    // Two pixels touching at a corner: two squares, not one figure eight.
    const pixel_outline diagonal = trace_ink(drawn_glyph(0, 2, 0, 0, {"#.", ".#"}));
    ASSERT_EQ(diagonal.size(), 2u);
    EXPECT_EQ(area(diagonal[0]) + area(diagonal[1]), -2);
    EXPECT_EQ(diagonal[0].size() + diagonal[1].size(), 8u);
    // Adjacent pixels merge into one outline; every step is straight.
    const pixel_outline ell = trace_ink(drawn_glyph(0, 3, 0, 0, {"#..", "#..", "###"}));
    ASSERT_EQ(ell.size(), 1u);
    EXPECT_EQ(ell[0].size(), 6u);
    for (std::size_t i = 0; i < ell[0].size(); ++i) {
        const outline_point& a = ell[0][i];
        const outline_point& b = ell[0][(i + 1) % ell[0].size()];
        EXPECT_TRUE((a.x == b.x) != (a.y == b.y));
    }
    EXPECT_TRUE(trace_ink(drawn_glyph(0, 2, 0, 0, {"..", ".."})).empty());
}

TEST(TruetypeWriter, ChecksumsAddUp) {
    const std::vector<std::uint8_t> bytes = truetype_bytes(drawn_font(), {}, "t.ttf");
    // The whole font sums to the head table's magic sum.
    EXPECT_EQ(sfnt_checksum(bytes.data(), bytes.size()), 0xB1B0AFBAu);
    const auto u32 = [&bytes](std::size_t at) {
        return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
               std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
    };
    const std::size_t tables = std::size_t{bytes[4]} << 8 | bytes[5];
    std::set<std::string> tags;
    for (std::size_t t = 0; t < tables; ++t) {
        const std::size_t record = 12 + 16 * t;
        const std::string tag(bytes.begin() + static_cast<std::ptrdiff_t>(record),
                              bytes.begin() + static_cast<std::ptrdiff_t>(record + 4));
        tags.insert(tag);
        std::vector<std::uint8_t> table(bytes.begin() + u32(record + 8),
                                        bytes.begin() + u32(record + 8) + u32(record + 12));
        if (tag == "head") {
            std::fill_n(table.begin() + 8, 4, std::uint8_t{0});
        }
        EXPECT_EQ(sfnt_checksum(table.data(), table.size()), u32(record + 4)) << tag;
    }
    EXPECT_EQ(tags, (std::set<std::string>{"OS/2", "cmap", "gasp", "glyf", "head", "hhea", "hmtx",
                                           "loca", "maxp", "name", "post", "prep"}));
}

TEST(TruetypeWriter, CharactersPastTheBasicPlaneAreMapped) {
    bitmap_font font = drawn_font();
    font.glyphs[0].unicode = 0x1FB00;
    font.glyphs[1].unicode = 'x';
    const std::vector<std::uint8_t> bytes = truetype_bytes(font, {}, "t.ttf");
    FT_Library raw_library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&raw_library), 0);
    const std::unique_ptr<FT_LibraryRec_, library_closer> library(raw_library);
    FT_Face raw_face = nullptr;
    ASSERT_EQ(FT_New_Memory_Face(library.get(), bytes.data(), static_cast<FT_Long>(bytes.size()), 0,
                                 &raw_face),
              0);
    const std::unique_ptr<FT_FaceRec_, face_closer> face(raw_face);
    ASSERT_EQ(FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE), 0);
    EXPECT_NE(FT_Get_Char_Index(face.get(), 0x1FB00), 0u);
    EXPECT_NE(FT_Get_Char_Index(face.get(), 'x'), 0u);
    // Glyphs carry code points: their codes name no characters.
    EXPECT_EQ(FT_Get_Char_Index(face.get(), 'j'), 0u);
}

}  // namespace
}  // namespace glyphmint
