#pragma once
// The .hex form, in which the Unifont font and the tools that build on it
// keep their glyphs: one line a glyph, its code point in hexadecimal, a colon
// and its 16 rows in hexadecimal from the top, two digits a row for a glyph
// 8 pixels wide, four for one 16 wide. The glyphs are coded by Unicode, and
// the baseline lies two rows above a cell's bottom, as in the BDF and PCF
// forms of the same font. The reader refuses every line of another shape
// with its line number.

#include <cstdint>
#include <span>
#include <string>

#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// The rows of a .hex cell, and those under the baseline.
inline constexpr std::int32_t HEX_ROWS = 16;
inline constexpr std::int32_t HEX_DESCENT = 2;

// The font of the .hex text in bytes; name is the file's, for the messages
// and the font's name. Every glyph is as wide as its cell, its advance the
// cell's, in the order of the lines; the font is labelled ISO10646-1.
// Throws fatal_error "NAME line N: ..." for a line that is not a code point
// up to U+10FFFF, a colon and 32 or 64 hexadecimal digits, or that gives a
// code point again (a CR before a line's end and a last line without one
// are taken).
bitmap_font font_from_hex(std::span<const std::uint8_t> bytes, const char* name);

// The .hex text of font, to be written to filename: each glyph with a code
// under its code (a glyph without one left out, with one warning that counts
// them) in the order of the codes, in a cell 8 pixels wide when its advance
// is 8 or less, else 16, with upper-case digits. The font's lines are set on
// the baseline two rows above the bottom as far as its ascent and descent
// let them. Throws fatal_error "NAME: ..." for a glyph of an advance past
// 16, or with ink outside its cell, or of a code another glyph has, and for
// a font whose ascent and descent are more than 16 rows.
std::string hex_text(const bitmap_font& font, const char* filename);

// Writes hex_text(font, filename) to the destination to through output_file; throws as
// both do.
void write_hex_font(const bitmap_font& font, const font_destination& to);

}  // namespace glyphmint
