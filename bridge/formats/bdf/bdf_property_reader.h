#pragma once
// The BDF reader's properties: the lines from STARTPROPERTIES to
// ENDPROPERTIES into the model's properties, the ones the reader examines
// (the font's ascent and descent, sizes, family, and glyphmint's own header
// fields) checked, every other kept as a number, a string or its text.

#include <cstdint>

#include "formats/bdf/bdf_font_state.h"
#include "formats/bdf/bdf_lines.h"

namespace glyphmint::bdf {

// Reads the property lines after a STARTPROPERTIES line that announced
// count, through ENDPROPERTIES, into state.font.properties (FONT_ASCENT and
// FONT_DESCENT into state too). Fails the line for a malformed property, a
// count that does not match, or the end of the file.
void read_properties(bdf_lines& lines, font_state& state, std::int64_t count);

}  // namespace glyphmint::bdf
