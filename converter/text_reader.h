#pragma once
// Reads a text font file into a font_record: the header lines in their fixed
// order, the range and size checks, one block per character, and at "endfont"
// the characters packed side by side into the form. Whatever the input, the
// glyph store and the form are only ever touched inside their bounds.

#include "font_record.h"

namespace glyphmint {

// Longest bitmap row the line reader can deliver, and so the widest character.
inline constexpr int MAX_ROW_CELLS = 79;

// Reads filename; returns a record meeting the font_record invariants, or
// throws fatal_error (open, memory, checks) or syntax_error (anything that
// does not follow the format; warnings come first on standard error).
font_record read_text_font(const char* filename);

}  // namespace glyphmint
