#pragma once
// The GDOS binary font file: byte-order helpers, a reader that accepts either
// byte order and a writer that always writes big-endian. The reader follows the
// header's table offsets wherever they point and never reads or allocates
// beyond the header's own form size and the fixed tables; every damaged file
// ends in fatal() with its message.

#include <cstdint>

#include "font_record.h"
#include "output_file.h"

namespace glyphmint {

// Fields as unsigned 16-bit or 32-bit values; p points at the first byte.
// Inline: the readers' and writers' loops take one for every word.
inline std::uint16_t get_u16_be(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}

inline std::uint16_t get_u16_le(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[1] << 8 | p[0]);
}

inline std::uint32_t get_u32_be(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
           std::uint32_t{p[3]};
}

inline std::uint32_t get_u32_le(const std::uint8_t* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 |
           std::uint32_t{p[0]};
}

inline void put_u16_be(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}

inline void put_u16_le(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}

inline void put_u32_be(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

inline void put_u32_le(std::uint8_t* p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p[2] = static_cast<std::uint8_t>(v >> 16);
    p[3] = static_cast<std::uint8_t>(v >> 24);
}

// The byte order of a binary font file and its field getters.
struct fnt_byte_order {
    bool big_endian;
    std::uint16_t u16(const std::uint8_t* p) const {
        return static_cast<std::uint16_t>(big_endian ? get_u16_be(p) : get_u16_le(p));
    }
    std::uint32_t u32(const std::uint8_t* p) const {
        return big_endian ? get_u32_be(p) : get_u32_le(p);
    }
};

// The byte order of a file whose HEADER_SIZE header bytes start at header:
// only the point field decides.
fnt_byte_order fnt_byte_order_of(const std::uint8_t* header);

// The header's four file positions as the file gives them.
struct fnt_positions {
    std::uint32_t hor_table = 0;
    std::uint32_t off_table = 0;
    std::uint32_t dat_table = 0;
    std::uint32_t next_font = 0;
};

// Decodes the HEADER_SIZE bytes at header in order into the record's header
// words and name (nothing else of font changes) and returns the positions.
// Checks nothing.
fnt_positions decode_fnt_header(const std::uint8_t* header, fnt_byte_order order,
                                font_record& font);

// Encodes the record's header words and name and the positions at into the
// HEADER_SIZE bytes at header, big-endian, every byte of them set.
void encode_fnt_header(const font_record& font, const fnt_positions& at, std::uint8_t* header);

// The widths of the codes first_ade .. last_ade from off_table, as the
// binary reader derives them: a width reaches from a character's start to
// the next present entry, the first start counting from 0. Widths outside
// the range are left as they are; needs first_ade <= last_ade <= 255.
void derive_widths(font_record& font);

// Reads a binary font file; returns a record meeting the font_record
// invariants or throws fatal_error.
font_record read_fnt_font(const char* filename);

// Writes font as a big-endian binary font file; throws fatal_error on an
// open, write or close failure.
void write_fnt_font(const font_record& font, const char* filename);

// write_fnt_font to a destination: a file as above, or bytes in memory.
void write_fnt_font_to(const font_record& font, const font_destination& to);

}  // namespace glyphmint
