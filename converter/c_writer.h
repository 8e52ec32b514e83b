#pragma once
// Writes a font as C source: a struct font_head initialiser named THISFONT and
// the two UWORD arrays off_table and dat_table, for code that includes
// "portab.h" and "fontdef.h".

#include "font_record.h"
#include "output_file.h"

namespace glyphmint {

// Writes font to filename in text mode; the path also appears in the opening
// comment exactly as given. Throws fatal_error on an open, write or close
// failure.
void write_c_font(const font_record& font, const char* filename);

// write_c_font to a destination: a file as above, or bytes in memory.
void write_c_font_to(const font_record& font, const font_destination& to);

}  // namespace glyphmint
