#pragma once
// What the BDF reader collects while it reads a font, besides the model
// itself: what the glyph and property readers and the font's own lines
// share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "font_record.h"
#include "formats/bdf/bdf_metrics.h"
#include "formats/bdf/bdf_reader.h"
#include "model/bitmap_font.h"

namespace glyphmint::bdf {

// The lines after a glyph's first line, ENCODING, through its BITMAP line,
// as they stood in the buffer, and what they gave: in most fonts the next
// glyph's are the same bytes.
struct glyph_tail {
    std::array<char, 96> bytes{};
    std::size_t size = 0;    // 0: none yet
    std::int64_t lines = 0;  // BITMAP counted
    std::optional<std::int64_t> advance;
    std::int64_t dwidth_y = 0;       // with advance
    std::optional<bdf_pair> swidth;  // when the lines have SWIDTH
    std::optional<std::array<std::int64_t, 4>> box;
};

struct font_state {
    bitmap_font font;
    std::optional<std::array<std::int64_t, 4>> bbox;  // FONTBOUNDINGBOX
    std::optional<std::int64_t> font_ascent;
    std::optional<std::int64_t> font_descent;
    std::array<bool, HIGHEST_CODE + 1> seen{};  // codes 0 to 255 met so far
    bdf_glyphs keep = bdf_glyphs::ALL;
    // Whether a glyph of a code past 255 is only checked and counted.
    bool past_gdos_dropped = false;
    std::vector<std::uint8_t> dropped_rows;  // where such a glyph's rows go
    glyph_tail tail;
};

}  // namespace glyphmint::bdf
