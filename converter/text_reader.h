#pragma once
// Reads a text font file into a font_record: the header lines in their fixed
// order, the range and size checks, one block per character, and at "endfont"
// the characters packed side by side into the form. Whatever the input, the
// glyph store and the form are only ever touched inside their bounds.

#include <cstddef>
#include <cstdint>
#include <span>
#include <tuple>

#include "font_record.h"

namespace glyphmint {

// The capacity every line is taken with: a line holds at most
// TEXT_LINE_CAPACITY - 1 bytes after its leading blanks, and the line reader
// drops a longer one with its warning.
inline constexpr std::size_t TEXT_LINE_CAPACITY = 80;

// The longest line, and so the longest name line, the widest bitmap row and
// the widest character.
inline constexpr int MAX_ROW_CELLS = static_cast<int>(TEXT_LINE_CAPACITY) - 1;

// The capacity the name is scanned with: at most NAME_CAPACITY - 1 bytes and
// a NUL.
inline constexpr std::size_t NAME_CAPACITY = std::tuple_size_v<decltype(font_record::name)>;

// Reads filename; returns a record meeting the font_record invariants, or
// throws fatal_error (open, memory, checks) or syntax_error (anything that
// does not follow the format; warnings come first on standard error).
font_record read_text_font(const char* filename);

// read_text_font of a file's bytes held in memory; name is the file's, for
// the messages.
font_record text_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name);

}  // namespace glyphmint
