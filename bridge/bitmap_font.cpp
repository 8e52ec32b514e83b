/*
 * Finds the inked part of a glyph and looks up or appends font properties. Bitmaps are scanned as
 * packed rows, leftmost column in the highest bit.
 */
#include "bitmap_font.h"

#include <algorithm>
#include <bit>

namespace glyphmint {

ink_extent ink_of(const bitmap_glyph& glyph) {
    ink_extent ink;
    const std::size_t row_bytes = glyph_row_bytes(glyph.width);
    for (std::int32_t r = 0; r < glyph.height; ++r) {
        const std::uint8_t* row = glyph.bits.data() + static_cast<std::size_t>(r) * row_bytes;
        std::size_t first = 0;
        while (first < row_bytes && row[first] == 0) {
            ++first;
        }
        if (first == row_bytes) {
            continue;
        }
        std::size_t last = row_bytes - 1;
        while (row[last] == 0) {
            --last;
        }
        // For a row 00 3C both indexes are 1, giving left 8 + 2 = 10 and right 8 + 7 - 2 = 13.
        // Padding bits past the width must be zero, or they count as ink.
        const auto left = static_cast<std::int32_t>(8 * first) + std::countl_zero(row[first]);
        const auto right = static_cast<std::int32_t>(8 * last) + 7 - std::countr_zero(row[last]);
        if (!ink.any) {
            ink = {true, r, r, left, right};
        } else {
            ink.bottom = r;
            ink.left = std::min(ink.left, left);
            ink.right = std::max(ink.right, right);
        }
    }
    return ink;
}

const font_property* find_property(const bitmap_font& font, std::string_view name) {
    // Searched from the back, so the latest of several equal names wins. The pointer refers into
    // the vector and may dangle once a property is added.
    for (auto p = font.properties.rbegin(); p != font.properties.rend(); ++p) {
        if (p->name == name) {
            return &*p;
        }
    }
    return nullptr;
}

void add_number_property(bitmap_font& font, std::string_view name, std::int64_t number) {
    font.properties.push_back({std::string(name), false, number, {}});
}

void add_text_property(bitmap_font& font, std::string_view name, std::string_view text) {
    font.properties.push_back({std::string(name), true, 0, std::string(text)});
}

}  // namespace glyphmint
