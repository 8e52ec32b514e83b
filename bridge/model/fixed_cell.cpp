/*
 * Places glyphs on a fixed pixel grid. cell_baseline() gives the rows to keep under the baseline,
 * and fits_cell() and draw_in_cell() use that number to turn a box measured from the baseline into
 * cell rows. Drawing relies on fits_cell() having held for the same ink and cell, since its writes
 * are indexed straight from those positions.
 */
#include "model/fixed_cell.h"

#include <algorithm>
#include <cstring>

namespace glyphmint {

std::optional<std::int32_t> cell_baseline(const font_metrics& m, std::int32_t rows,
                                          std::int32_t usual) {
    const std::int64_t above = std::max<std::int32_t>(m.ascent, 0);
    const std::int64_t below = std::max<std::int32_t>(m.descent, 0);
    if (above + below > rows) {
        return std::nullopt;
    }
    // The descent raises usual first, then the ascent caps it: ascent 14, descent 2 and usual 3 in
    // 16 rows give min(3, 2) = 2.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(below, usual),
                                                            rows - above));
}

bool fits_cell(const bitmap_glyph& g, const ink_extent& ink, const fixed_cell& cell) {
    if (!ink.any) {
        return true;
    }
    // Columns from the pen, rows above the baseline; 64 bits, as a box may
    // lie anywhere.
    const std::int64_t left = std::int64_t{g.x} + ink.left;
    const std::int64_t right = std::int64_t{g.x} + ink.right;
    const std::int64_t top = std::int64_t{g.y} + g.height - 1 - ink.top;
    const std::int64_t bottom = std::int64_t{g.y} + g.height - 1 - ink.bottom;
    // With 16 rows, 2 of them below, ink may occupy rows -2 to 13.
    return left >= 0 && right < cell.width && bottom >= -cell.below &&
           top < cell.rows - cell.below;
}

void draw_in_cell(const bitmap_glyph& g, const ink_extent& ink, const fixed_cell& cell,
                  std::uint8_t* out) {
    if (!ink.any) {
        return;
    }
    const std::size_t from_bytes = glyph_row_bytes(g.width);
    const std::size_t to_bytes = glyph_row_bytes(cell.width);
    // Box row r lies in cell row r + shift, from the top.
    const std::int64_t shift = std::int64_t{cell.rows} - cell.below - g.y - g.height;
    // Equal row bytes suffice even if the widths differ, because bits past the glyph's width are
    // clear and its ink fits the cell.
    if (g.x == 0 && from_bytes == to_bytes && shift == 0 && g.height == cell.rows) {
        std::memcpy(out, g.bits.data(), to_bytes * static_cast<std::size_t>(cell.rows));
        return;
    }
    // Blank box rows may fall outside the cell, so shift can be negative; for inked rows r + shift
    // stays within it.
    for (std::int32_t r = ink.top; r <= ink.bottom; ++r) {
        const std::uint8_t* from = g.bits.data() + static_cast<std::size_t>(r) * from_bytes;
        std::uint8_t* to = out + static_cast<std::size_t>(r + shift) * to_bytes;
        for (std::int32_t c = ink.left; c <= ink.right; ++c) {
            if ((from[c / 8] >> (7 - c % 8) & 1) != 0) {
                const std::int32_t at = g.x + c;
                to[at / 8] = static_cast<std::uint8_t>(to[at / 8] | 0x80 >> (at % 8));
            }
        }
    }
}

std::string font_name_of_file(std::string_view filename, std::string_view extension) {
    const std::size_t slash = filename.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        filename.remove_prefix(slash + 1);
    }
    // A name no longer than the extension is kept whole, so the result isn't emptied.
    if (filename.size() > extension.size()) {
        filename.remove_suffix(extension.size());
    }
    return std::string(filename);
}

}  // namespace glyphmint
