#pragma once
// Pictures of a font: the specimen sheet (every glyph in rows of 16 codes,
// each at its own advance on the row's baseline, with its code beside it and
// the font's name, size and cell above) and a text sample set in the font,
// drawn black on white and written as PNG. Every size is computed before the
// picture is made, and a picture too large for the raster is refused.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bridge_options.h"
#include "model/bitmap_font.h"
#include "picture/raster.h"

namespace glyphmint {

// Scales --scale takes.
inline constexpr int MIN_PICTURE_SCALE = 1;
inline constexpr int MAX_PICTURE_SCALE = 64;

struct picture_options {
    // Each font pixel as scale x scale pixels; 0 for the font's default scale.
    int scale = 0;
    // The character a glyph stands for, written beside its code; when empty,
    // a glyph's own Unicode code point, where it has one.
    std::function<std::optional<char32_t>(const bitmap_glyph&)> character;
    // Set for a text sample instead of the sheet: the lines of codes to set.
    std::optional<std::vector<std::vector<std::int32_t>>> sample;
    // The text the sample was made from, for the picture's description.
    std::string sample_text;
};

// The scale that makes a font's cell at least 24 pixels tall: 1 to 8.
int default_picture_scale(const bitmap_font& font);

// The layout of a sheet, in picture pixels: what the tests need to find each
// glyph. Cell (row, column) has its top left corner at grid_left + column *
// cell_pitch_x + 1, grid_top + row * cell_pitch_y + 1; its pen stands at
// pen_x, baseline_y from that corner.
struct sheet_layout {
    int scale = 1;
    int label_scale = 1;
    std::int64_t width = 0, height = 0;
    std::int64_t grid_left = 0, grid_top = 0;
    std::int64_t cell_pitch_x = 0, cell_pitch_y = 0;
    std::int64_t pen_x = 0, baseline_y = 0;
    // Where the glyphs' part of a cell starts, right of its labels, from
    // the cell's corner.
    std::int64_t glyph_left = 0;
    // The rows: the first code of each (a multiple of 16), or NO_CODE for a
    // row of glyphs without a code.
    std::vector<std::int32_t> row_codes;
};

// The layout draw_sheet() gives font.
sheet_layout lay_out_sheet(const bitmap_font& font, const picture_options& options);

// The specimen sheet of font. Throws fatal_error when the picture would be
// too large (raster's message) or "memory".
raster draw_sheet(const bitmap_font& font, const picture_options& options);

// The lines of codes set in font, each glyph at the pen plus its offsets and
// the pen moved on by its advance; codes the font has no glyph for are
// skipped. Line after line, the font's ascent and descent apart; margins of
// 8 pixels round the ink and pens. Throws as draw_sheet() does.
raster draw_sample(const bitmap_font& font, const std::vector<std::vector<std::int32_t>>& lines,
                   int scale);

// The codes a sample text gives: its bytes, each one code, in lines split at
// the byte 0x0A.
std::vector<std::vector<std::int32_t>> sample_codes_of_bytes(std::string_view text);

// The lines of codes a sample of UTF-8 text sets: each character the code
// that code_of gives it (NO_CODE for none), a new line at each line feed.
// Throws fatal_error "--sample TEXT is not UTF-8 text" for bytes that are
// not.
std::vector<std::vector<std::int32_t>> sample_codes_of_text(
    std::string_view text, const std::function<std::optional<std::int32_t>(char32_t)>& code_of);

// A picture and the texts that describe it.
struct described_picture {
    raster picture;
    std::vector<picture_text> texts;
};

// The sheet, or the sample when options.sample is set, with texts naming the
// font ("Title"), the program ("Software") and what the picture shows
// ("Description"). Throws fatal_error as draw_sheet() does.
described_picture draw_picture(const bitmap_font& font, const picture_options& options);

// The picture the run's --scale and --sample ask for, its glyphs labelled
// with the characters of the set --charset names, if any.
picture_options picture_options_of(const run_options& options);

}  // namespace glyphmint
