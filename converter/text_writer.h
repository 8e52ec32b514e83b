#pragma once
// Writes a font as a text font file: the header fields one per line, then
// every present character as rows of "X" and "." cells.

#include <cstddef>

#include "font_record.h"
#include "output_file.h"

namespace glyphmint {

// Bytes of the name line the writer writes for font, without its line end.
// The text reader takes the line only when it is at most MAX_ROW_CELLS long.
std::size_t name_line_length(const font_record& font);

// Whether code c (first_ade to last_ade) has a character that lies inside
// the form. A present character whose columns run past the form is reported
// on standard error with "char %d: offset %d + width %d out of range (%d)"
// and counts as absent: every writer of a drawn form leaves it out.
bool character_in_form(const font_record& font, unsigned c);

// Writes font to filename in text mode. A character whose columns run past the
// form is left out with a warning on standard error. Throws fatal_error on an
// open, write or close failure.
void write_text_font(const font_record& font, const char* filename);

// write_text_font to a destination: a file as above, or bytes in memory.
void write_text_font_to(const font_record& font, const font_destination& to);

}  // namespace glyphmint
