#pragma once
// The compressed form of a GDOS font section: a stream of 16-bit words whose
// bits code alternating runs of 0s and 1s, the rows then restored by XOR with
// the row above. The decoder reads only the stream it is given and writes
// only the form it is given, whatever the stream holds.

#include <cstddef>
#include <cstdint>
#include <span>

namespace glyphmint {

// How decoding a stream ended.
enum class gdos_stream_end {
    COMPLETE,      // every bit of the form made
    STREAM_SHORT,  // the stream ran out first; the form is made up to bits
    RUN_PAST_FORM  // a run reached past the form's last bit
};

struct gdos_stream_result {
    gdos_stream_end end = gdos_stream_end::COMPLETE;
    std::size_t bits = 0;  // bits of the form made, from its first on
};

// Decodes stream into form, which holds row_bytes * rows bytes, all zero on
// entry. In a little-endian file (little_endian) each pair of stream bytes is
// swapped before its bits are read, and a lone last byte is not read. On
// COMPLETE and STREAM_SHORT the rows are restored; after STREAM_SHORT every
// bit of the form from bits on is 0. After RUN_PAST_FORM the form's content
// is unspecified.
gdos_stream_result decompress_gdos_form(std::span<const std::uint8_t> stream, bool little_endian,
                                        std::size_t row_bytes, std::size_t rows,
                                        std::span<std::uint8_t> form);

}  // namespace glyphmint
