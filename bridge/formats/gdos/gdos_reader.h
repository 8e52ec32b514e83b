#pragma once
// GDOS font files as real systems carry them: chains of sections, horizontal
// offset tables, the extended header and the compressed form, in either byte
// order. Every position and size is checked against what the file holds
// before it is read or allocated; a damaged file ends in fatal() naming it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "font_record.h"
#include "model/run_budget.h"

namespace glyphmint {

// The extended header: 64 bytes after the 88 of the plain header.
inline constexpr std::size_t GDOS_EXTENDED_SIZE = 152;

// Where the extended header holds the next section's offset from the start
// of the file (32 bits), its kept words, and the count of the section's bytes
// after the first GDOS_EXTENDED_SIZE (16 bits).
inline constexpr std::size_t GDOS_AT_NEXT_SECTION = 88;
inline constexpr std::size_t GDOS_AT_EXTENSION = 92;
inline constexpr std::size_t GDOS_AT_STREAM_SIZE = 150;

// Its 16-bit words between the next-section offset (at 88) and the stream
// size (at 150), at bytes 92 to 149: kept, never used.
inline constexpr std::size_t GDOS_EXTENSION_WORDS = 29;

// The longest GDOS file held in memory that is read, whose chain's sections
// all lie within it: the run budget's file limit. GDOS data is never
// inflated (a font's id may begin with the bytes 1F 8B).
inline constexpr std::size_t GDOS_FILE_LIMIT = BUDGET_FILE_BYTES;

// The most form bytes a font's sections may have in all: the run budget's.
inline constexpr std::size_t GDOS_MAX_FORM_BYTES = BUDGET_FORM_BYTES;

// Section flags. A section is compressed when it has flag 0x0020 and its
// offset table and form (or stream) start after the extended header.
inline constexpr std::uint16_t GDOS_HORIZONTAL_OFFSETS = 0x0002;
inline constexpr std::uint16_t GDOS_COMPRESSED = 0x0020;

// One section of a chain. fields holds its header words and name, its
// off_table and width_table (derived as glyphmint's reader derives them) and
// its form, restored when it was compressed; unlike a reader's record it is
// bound by none of glyphmint's size limits, so it never goes to a writer.
struct gdos_section {
    std::uint64_t start = 0;  // first byte in the file
    bool extended = false;    // has the extended header
    bool compressed = false;  // its form was compressed
    font_record fields;
};

// A character of the font: where it lies in its section's form, and its
// horizontal offsets (0 where the section has no table).
struct gdos_glyph {
    std::uint16_t code = 0;
    std::size_t section = 0;   // index in gdos_font::sections
    std::uint16_t column = 0;  // first column of its cell in the form
    std::uint16_t width = 0;   // cell width
    std::int8_t pre = 0;       // pixels the glyph is moved left before drawing
    std::int8_t post = 0;      // pixels the next glyph is pulled left
};

// A whole font file: the first section's header gives the font's fields.
struct gdos_font {
    bool big_endian = true;
    std::vector<gdos_section> sections;  // in chain order
    std::vector<gdos_glyph> glyphs;      // ascending codes, one per code
    // The first section's extension words, when it has the extended header.
    bool extended = false;
    std::array<std::uint16_t, GDOS_EXTENSION_WORDS> extension{};
};

// Reads filename with every section of its chain, each piece where the
// chain points, so that a file of any size is read in no more memory than
// its sections take. Throws fatal_error ("fopen", "memory", or "file NAME:
// ..." saying what is wrong or missing).
// Warns once, with the count, when only the end of the last section's form
// is missing (the rest is left blank), and as glyphmint's writers do for a
// character whose cell runs past its form (it is left out).
gdos_font read_gdos_font(const char* filename);

// read_gdos_font of a file's bytes held in memory; name is the file's, for
// the messages.
gdos_font gdos_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name);

}  // namespace glyphmint
