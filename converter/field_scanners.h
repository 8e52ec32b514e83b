#pragma once
// Scanners that take apart one NUL-terminated line of a text font file. Each
// takes a mark (a position in the line) by reference: on success it moves the
// mark past what it consumed and returns 1; on failure it returns 0 and leaves
// the mark and the value alone. Numbers wrap modulo 2^32.

#include <cstdint>
#include <span>

namespace glyphmint {

// The text at mark begins with keyword (byte for byte).
int scan_keyword(const char*& mark, const char* keyword);

// At least one space or tab; moves past all of them.
int scan_blanks(const char*& mark);

// The mark stands on the terminating NUL.
int scan_end(const char*& mark);

// A hexadecimal (0x...), octal (0...), decimal or character-literal number.
int scan_number(const char*& mark, std::int32_t& val);

// One backslash escape.
int scan_escape(const char*& mark, std::int32_t& val);

// One double-quoted string into dest (at most dest.size() - 1 bytes, then
// NUL). Its failures print "c='%c'\n" with the offending byte to standard
// error; dest may then hold part of the string.
int scan_string(const char*& mark, std::span<std::uint8_t> dest);

}  // namespace glyphmint
