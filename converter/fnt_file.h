#pragma once
// The GDOS binary font file: byte-order helpers, a reader that accepts either
// byte order and a writer that always writes big-endian. The reader follows the
// header's table offsets wherever they point and never reads or allocates
// beyond the header's own form size and the fixed tables; every damaged file
// ends in fatal() with its message.

#include <cstdint>

#include "font_record.h"

namespace glyphmint {

// Fields as unsigned 16-bit or 32-bit values; p points at the first byte.
std::uint16_t get_u16_be(const std::uint8_t* p);
std::uint16_t get_u16_le(const std::uint8_t* p);
std::uint32_t get_u32_be(const std::uint8_t* p);
std::uint32_t get_u32_le(const std::uint8_t* p);
void put_u16_be(std::uint8_t* p, std::uint16_t v);
void put_u32_be(std::uint8_t* p, std::uint32_t v);

// Reads a binary font file; returns a record meeting the font_record
// invariants or throws fatal_error.
font_record read_fnt_font(const char* filename);

// Writes font as a big-endian binary font file; throws fatal_error on an
// open, write or close failure.
void write_fnt_font(const font_record& font, const char* filename);

}  // namespace glyphmint
