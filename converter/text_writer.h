#pragma once
// Writes a font as a text font file: the header fields one per line, then
// every present character as rows of "X" and "." cells.

#include <cstdint>
#include <string>

#include "font_record.h"

namespace glyphmint {

// Appends what printf would print for format and its arguments.
void append_field(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The signed header fields print through "%u" after widening with their sign,
// so a negative value shows as a ten-digit number that reads back to the same
// 16 bits.
unsigned widen_signed(std::int16_t value);

// Appends the name's bytes as the text and C writers quote them: up to 32
// bytes, stopping at NUL; printable ASCII but backslash and double quote as
// itself, every other byte as a backslash and three octal digits.
void append_quoted_name(std::string& out, const font_record& font);

// Writes font to filename in text mode. A character whose columns run past the
// form is left out with a warning on standard error. Throws fatal_error on an
// open, write or close failure.
void write_text_font(const font_record& font, const char* filename);

}  // namespace glyphmint
