#pragma once
// The model's glyphs set in cells of one size, as the formats that keep
// nothing but a grid of pixels per glyph (.hex, ROM fonts) hold them: where
// a font's baseline goes in such a cell, whether a glyph's ink fits it, and
// the cell's bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "model/bitmap_font.h"

namespace glyphmint {

// A cell of width x rows pixels, the pen at its left column and its bottom
// row below rows under the baseline.
struct fixed_cell {
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t below = 0;
};

// The rows under the baseline of a cell rows high for a font of metrics m:
// the format's usual number, moved as little as the font's own ascent and
// descent need to fit; none when they are more than rows together.
std::optional<std::int32_t> cell_baseline(const font_metrics& m, std::int32_t rows,
                                          std::int32_t usual);

// Whether every inked pixel of the glyph (ink: ink_of(glyph)) lies in cell.
bool fits_cell(const bitmap_glyph& glyph, const ink_extent& ink, const fixed_cell& cell);

// Draws the glyph's ink into out, the cell's rows from the top down, each of
// glyph_row_bytes(cell.width) bytes, blank before; the glyph fits_cell.
void draw_in_cell(const bitmap_glyph& glyph, const ink_extent& ink, const fixed_cell& cell,
                  std::uint8_t* out);

// The file's name without its folders and the extension given.
std::string font_name_of_file(std::string_view filename, std::string_view extension);

}  // namespace glyphmint
