#pragma once
// What the TrueType and the OpenType bitmap writer share: the glyphs in
// their font order with their characters, the grid of font units, and the
// tables both fonts hold alike (head, hhea, hmtx, OS/2, name, cmap, post).
// One font pixel is `unit` font units, a power of two, and the em P pixels
// (P the font's PIXEL_SIZE, else its ascent plus descent): unitsPerEm is
// P x unit, the largest such not above 2048 (1664 for P = 13, 2048 for 16),
// fewer where the glyphs reach further than 16-bit coordinates hold.

#include <cstdint>
#include <memory>
#include <vector>

#include "formats/truetype/sfnt_tables.h"
#include "model/bitmap_font.h"

namespace glyphmint {

// The largest unitsPerEm the writers give a font.
inline constexpr std::int32_t MAX_UNITS_PER_EM = 2048;

// The smallest unitsPerEm a TrueType font may have.
inline constexpr std::int32_t MIN_UNITS_PER_EM = 16;

// Options of the writers of this folder.
struct sfnt_options {
    // The head table's creation and modification dates, in seconds since
    // 1970: SOURCE_DATE_EPOCH where it is set, else 0.
    std::int64_t date = 0;
};

// The options a run's environment gives: SOURCE_DATE_EPOCH, when it holds a
// whole number of seconds from 0, else none.
sfnt_options sfnt_options_from_environment();

// A glyph in font order, its ink box in pixels (empty: all 0), and the
// characters the cmap gives it.
struct sfnt_glyph {
    // The model's glyph; for .notdef, glyph 0, nullptr, or in a font
    // without any ink the box sfnt_font::notdef_box holds.
    const bitmap_glyph* glyph = nullptr;
    std::int32_t advance = 0;
    bool ink = false;
    std::int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

// A font laid out for the sfnt writers.
struct sfnt_font {
    const bitmap_font* font = nullptr;
    // In a font without any ink, .notdef is a box of the advance and the
    // ascent (hollow where both are 3 pixels or more), since neither a
    // glyf table nor its WOFF2 form may be empty.
    std::shared_ptr<const bitmap_glyph> notdef_box;
    std::int32_t pixel_size = 0;  // P
    std::int32_t unit = 1;        // font units a pixel
    std::int32_t ascent = 0;      // pixels
    std::int32_t descent = 0;
    std::vector<sfnt_glyph> glyphs;  // .notdef, the glyphs with characters, the others
    // (character, glyph index) in character order.
    std::vector<std::pair<char32_t, std::uint16_t>> characters;
    bool monospaced = false;  // every glyph of an advance shares one advance
};

// Lays font out. Without characters known (no glyph carries a code point,
// and the font is labelled neither ISO10646 nor ISO8859-1), codes 32 to 126
// stand for their ASCII characters and one warning counts the glyphs left
// without one. Throws fatal_error "FILENAME: ..." (filename the
// destination's) for a font TrueType cannot hold: more than 65,534 glyphs,
// a pixel size above MAX_UNITS_PER_EM, glyphs past 16-bit coordinates at
// an em of MIN_UNITS_PER_EM units or more.
sfnt_font lay_out_sfnt(const bitmap_font& font, const char* filename);

// head, hhea, hmtx, OS/2, name, cmap and post of font; head says
// long_offsets for loca.
std::vector<sfnt_table> shared_tables(const sfnt_font& font, const sfnt_options& options,
                                      bool long_offsets, const char* filename);

}  // namespace glyphmint
