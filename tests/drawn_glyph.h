#pragma once
// Glyphs and fonts of the bridge's model drawn in the tests as rows of '#'
// (ink) and '.'.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/bitmap_font.h"

namespace glyphmint {

// A glyph of code and advance whose box, as wide as the rows and as high as
// there are rows, stands x pixels right of the pen with its bottom row y
// pixels above the baseline.
inline bitmap_glyph drawn_glyph(std::int32_t code, std::int32_t advance, std::int32_t x,
                                std::int32_t y, const std::vector<std::string>& rows) {
    bitmap_glyph g;
    g.code = code;
    g.advance = advance;
    g.x = x;
    g.y = y;
    g.height = static_cast<std::int32_t>(rows.size());
    g.width = rows.empty() ? 0 : static_cast<std::int32_t>(rows[0].size());
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    g.bits.assign(row_bytes * rows.size(), 0);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            if (rows[r][c] == '#') {
                g.bits[r * row_bytes + c / 8] |= static_cast<std::uint8_t>(0x80u >> (c % 8));
            }
        }
    }
    return g;
}

// A font of glyphs with its lines ascent rows above the baseline and descent
// below it.
inline bitmap_font drawn_font(std::int32_t ascent, std::int32_t descent,
                              std::vector<bitmap_glyph> glyphs) {
    bitmap_font font;
    font.metrics.ascent = ascent;
    font.metrics.descent = descent;
    font.glyphs = std::move(glyphs);
    return font;
}

}  // namespace glyphmint
