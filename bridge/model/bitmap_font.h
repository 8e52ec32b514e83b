#pragma once
// The bridge's own font: glyphs each with its own code, advance, ink box and
// bitmap, font-wide metrics and named properties. Every format of the bridge
// reads into it and writes from it; its limits are its own, wider than any
// one format's (codes to 0x10FFFF, glyphs of MAX_GLYPH_SIDE pixels a side).
// What only one format has travels in the extras of a font or a glyph, which
// the model carries without knowing them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/format_extras.h"
#include "model/run_budget.h"
#include "text/utf8.h"

namespace glyphmint {

// A glyph without a code (BDF's ENCODING -1), and a glyph without a Unicode
// code point.
inline constexpr std::int32_t NO_CODE = -1;

// A glyph whose place among its source's glyphs was not counted.
inline constexpr std::int64_t NO_PLACE = -1;

// The highest code and the highest Unicode code point a glyph may have: the
// codes of the model reach as far as Unicode's.
inline constexpr auto MAX_CODE = static_cast<std::int32_t>(LAST_CODE_POINT);

// The widest and the tallest ink box a glyph may have: the run budget's.
inline constexpr std::int32_t MAX_GLYPH_SIDE = BUDGET_GLYPH_SIDE;

// One glyph. The pen stands on the baseline at the glyph's origin and moves
// advance pixels right after it. The ink box is width x height pixels; its
// left column lies x pixels right of the pen (negative: left of it), its
// bottom row y pixels above the baseline (negative: below it). The box may
// reach past the advance on either side, and hold blank rows and columns.
struct bitmap_glyph {
    std::int32_t code = NO_CODE;     // 0 to MAX_CODE, or NO_CODE
    std::int32_t unicode = NO_CODE;  // 0 to MAX_CODE, or NO_CODE
    std::string name;                // the glyph's name, empty when it has none
    // The further characters the glyph stands for after unicode, as a
    // console font's table entry or a character set that gives a code
    // several characters says; empty for most glyphs.
    std::u32string more_unicode;
    format_extras extras;  // what a single format keeps with the glyph
    // For a glyph without a code, the code another encoding gives it (BDF's
    // ENCODING -1 N): 0 to MAX_CODE, or NO_CODE. (Beside the other 32-bit
    // fields, so that a glyph takes no padding: fonts hold thousands.)
    std::int32_t other_code = NO_CODE;
    std::int32_t advance = 0;  // pixels, 0 or more
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;  // 0 to MAX_GLYPH_SIDE
    std::int32_t height = 0;
    // height rows of glyph_row_bytes(width) bytes from the top row down,
    // most significant bit first; the bits past width in each row are clear.
    std::vector<std::uint8_t> bits;
    // The glyph's place (0 on) among the glyphs its source file gave, where
    // they were counted before a conversion recoded them
    // (read_for_destination()), so that a view of the recoded font finds
    // the glyph each of its glyphs came from; copies of a glyph keep it. No
    // format reads or writes it.
    std::int64_t place = NO_PLACE;

    bool operator==(const bitmap_glyph&) const = default;
};

// A named property of a font: a number or a string of any bytes.
struct font_property {
    std::string name;
    bool is_text = false;
    std::int64_t number = 0;  // when !is_text
    std::string text;         // when is_text

    bool operator==(const font_property&) const = default;
};

// What the whole font measures, in pixels and dots per inch; 0 where the
// source did not say.
struct font_metrics {
    std::int32_t ascent = 0;   // rows a line takes above the baseline
    std::int32_t descent = 0;  // rows below it
    std::int32_t point_size = 0;
    std::int32_t resolution_x = 0;
    std::int32_t resolution_y = 0;

    bool operator==(const font_metrics&) const = default;
};

// A font of any format.
struct bitmap_font {
    std::string source;  // the file it was read from, as messages name it
    std::string name;    // the font's full name (BDF's FONT line), empty when none
    font_metrics metrics;
    std::vector<font_property> properties;  // in the order the source gives them
    std::vector<bitmap_glyph> glyphs;       // in the order the source gives them
    // Glyphs the source held but the model cannot (a code below -1 or past
    // MAX_CODE, a box past MAX_GLYPH_SIDE), or that a reader was told the
    // conversion leaves out: counted, so that conversions that report what
    // they leave out count them too.
    std::int64_t glyphs_not_held = 0;
    format_extras extras;  // what a single format keeps with the font

    bool operator==(const bitmap_font&) const = default;
};

// Bytes of one bitmap row of a glyph width pixels wide.
constexpr std::size_t glyph_row_bytes(std::int32_t width) {
    return (static_cast<std::size_t>(width) + 7) / 8;
}

// Where a glyph's ink lies in its box: rows from the top and columns from the
// left, both ends included; any is false for a glyph without ink.
struct ink_extent {
    bool any = false;
    std::int32_t top = 0, bottom = 0, left = 0, right = 0;
};

// The ink of glyph, from its bits.
ink_extent ink_of(const bitmap_glyph& glyph);

// The last property named name, or nullptr.
const font_property* find_property(const bitmap_font& font, std::string_view name);

// The first property named name, to be changed where it stands, or nullptr.
font_property* find_first_property(bitmap_font& font, std::string_view name);

// Appends a number property.
void add_number_property(bitmap_font& font, std::string_view name, std::int64_t number);

// Appends a string property.
void add_text_property(bitmap_font& font, std::string_view name, std::string_view text);

// The string of the last property named name; empty when there is none or
// it is a number.
std::string text_property(const bitmap_font& font, std::string_view name);

// Makes the first property named name the string text where it stands (a
// number property too), or appends one when there is none; later ones of
// that name stay as they are.
void set_text_property_in_place(bitmap_font& font, std::string_view name, std::string_view text);

// Removes every property named name and appends one of string text.
void set_text_property_at_end(bitmap_font& font, std::string_view name, std::string_view text);

}  // namespace glyphmint
