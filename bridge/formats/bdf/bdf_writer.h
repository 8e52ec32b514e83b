#pragma once
// Writes the bridge's font model as BDF 2.1: the FONT name, SIZE, a bounding
// box over every glyph and the lines the metrics give, every property in
// order, and every glyph with a tight box around its ink.

#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// Writes font to the destination to as a BDF 2.1 file. FONT_ASCENT and
// FONT_DESCENT come from the metrics (added after the other properties when the font has none);
// GLYPHMINT_NAME is written with its bytes quoted as the text form quotes a
// name. A font without glyphs gets one blank unencoded glyph, since BDF
// tools take no font without any. Throws fatal_error on an open, write or
// close failure.
void write_bdf_font(const bitmap_font& font, const font_destination& to);

}  // namespace glyphmint
