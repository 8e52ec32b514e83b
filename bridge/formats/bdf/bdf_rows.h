#pragma once
// The BDF reader's bitmap rows: a glyph's rows of hex digits decoded into
// its bits, rows that are exactly their digits and a line end many at a
// time where they stand in the reader's buffer, any other row line by line.

#include <cstddef>
#include <cstdint>

#include "formats/bdf/bdf_lines.h"

namespace glyphmint::bdf {

// The bytes of a row of w pixels.
constexpr std::size_t row_bytes_of(std::int64_t w) {
    return static_cast<std::size_t>((w + 7) / 8);
}

// Reads the h rows of a glyph w pixels wide, from the line after its BITMAP
// line through its ENDCHAR line, into rows (h times row_bytes_of(w) bytes,
// the bits past w cleared); with rows nullptr, only checks them. Fails the
// line ("the file ends inside a bitmap", "N bitmap rows where BBX gives H",
// "bitmap row of N hex digits where BBX needs D", "bad hex digit in a bitmap
// row", "ENDCHAR expected after H bitmap rows").
void read_rows(bdf_lines& lines, std::uint8_t* rows, std::int64_t w, std::int64_t h);

}  // namespace glyphmint::bdf
