#pragma once
// BDF (Glyph Bitmap Distribution Format 2.1) in and out of a font_record. The
// reader draws every glyph of codes 0 to 255 into a cell of its advance on one
// common baseline and packs the cells as the text reader does; the writer
// keeps every header field that BDF has no word for in a GLYPHMINT_ property,
// so a font written here reads back to the same record. Whatever the input,
// the reader bounds every count and size before it allocates, and ends every
// malformed file in fatal() with a message naming the file and line.

#include <string>
#include <string_view>

#include "font_record.h"

namespace glyphmint {

// Widest glyph cell the reader keeps: 256 such cells still fit the 16-bit
// offsets.
inline constexpr int BDF_MAX_CELL = 255;

// Reads a BDF 2.1 or 2.2 file; returns a record meeting the font_record
// invariants, or throws fatal_error ("fopen", "memory", a syntax message
// "file NAME line N: ...", or the converter's own range and size messages).
// Warnings (glyphs left out, cells widened) go to standard error.
font_record read_bdf_font(const char* filename);

// Writes font as a BDF 2.1 file. A character whose columns run past the form
// is left out with the text writer's warning. Throws fatal_error on an open,
// write or close failure.
void write_bdf_font(const font_record& font, const char* filename);

}  // namespace glyphmint
