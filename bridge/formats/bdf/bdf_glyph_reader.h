#pragma once
// The BDF reader's glyphs: a glyph's lines from STARTCHAR to ENDCHAR, each
// checked once whatever its form. Lines in the plain form nearly every file
// has are taken where they stand in the buffer, any other line as a line;
// either way a line gives the same and fails with the same message.

#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/bdf/bdf_font_state.h"
#include "formats/bdf/bdf_lines.h"
#include "formats/bdf/bdf_metrics.h"

namespace glyphmint::bdf {

// The advance of a DWIDTH line (the first of its two numbers), or fails the
// line ("DWIDTH: negative advance N" and those of integers<2>).
std::int64_t advance_value(const bdf_lines& lines, std::string_view keyword, std::string_view text);

// The two whole numbers a metric line gives, or none when it gives other
// text: such a line is read as before, carrying nothing.
std::optional<bdf_pair> metric_pair(std::string_view text);

// Reads one glyph, from the line after its STARTCHAR line through its
// ENDCHAR: name is what follows STARTCHAR (it may stand in the buffer),
// font_dwidth the font's DWIDTH advance, if it has one. A glyph the model
// holds goes into state.font.glyphs, any other is checked and counted in
// glyphs_not_held; a code given twice and every malformed line fail the
// line. What a destination cannot hold (a GDOS cell's 255 pixels) is its
// writer's to check.
void read_glyph(bdf_lines& lines, font_state& state, std::string_view name,
                const std::optional<std::int64_t>& font_dwidth);

}  // namespace glyphmint::bdf
