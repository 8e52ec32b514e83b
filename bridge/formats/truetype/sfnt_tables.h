#pragma once
// The container of TrueType and OpenType fonts: tables of big-endian bytes
// under four-letter tags, put together with their directory, each table's
// checksum and the head table's whole-font adjustment.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "output_file.h"

namespace glyphmint {

// Bytes appended in the font's byte order, most significant first.
class big_endian_bytes {
  public:
    void u8(std::uint32_t v) { bytes_.push_back(static_cast<std::uint8_t>(v)); }
    void u16(std::uint32_t v) {
        u8(v >> 8);
        u8(v);
    }
    void u32(std::uint32_t v) {
        u16(v >> 16);
        u16(v);
    }
    void i16(std::int32_t v) { u16(static_cast<std::uint32_t>(v) & 0xFFFFu); }
    void i8(std::int32_t v) { u8(static_cast<std::uint32_t>(v) & 0xFFu); }
    void tag(std::string_view four) {
        for (const char c : four) {
            u8(static_cast<unsigned char>(c));
        }
    }
    void append(const std::vector<std::uint8_t>& more) {
        bytes_.insert(bytes_.end(), more.begin(), more.end());
    }
    // Overwrites the two or four bytes at at.
    void put_u16(std::size_t at, std::uint32_t v) {
        bytes_[at] = static_cast<std::uint8_t>(v >> 8);
        bytes_[at + 1] = static_cast<std::uint8_t>(v);
    }
    void put_u32(std::size_t at, std::uint32_t v) {
        put_u16(at, v >> 16);
        put_u16(at + 2, v & 0xFFFFu);
    }
    std::size_t size() const { return bytes_.size(); }
    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

  private:
    std::vector<std::uint8_t> bytes_;
};

// One table: its tag and its bytes.
struct sfnt_table {
    std::array<char, 4> tag{};
    std::vector<std::uint8_t> bytes;
};

// The fields of a binary search over count entries that a directory and a
// character map give: the largest power of two not above count (at least
// one) and its base-2 logarithm.
struct binary_search {
    std::uint32_t power = 1;
    std::uint32_t selector = 0;
};
binary_search binary_search_of(std::size_t count);

// Writes a made font's bytes to the destination to; throws fatal_error as
// output_file does.
void write_font_bytes(const std::vector<std::uint8_t>& bytes, const font_destination& to);

// The sum of bytes as big-endian 32-bit words, the last one padded with zero
// bytes.
std::uint32_t sfnt_checksum(const std::uint8_t* bytes, std::size_t size);

// The font of tables (any order; at most one head, whose checkSumAdjustment
// at byte 8 is filled in): the TrueType header, the directory in tag order,
// and the tables each padded to four bytes.
std::vector<std::uint8_t> sfnt_bytes(std::vector<sfnt_table> tables);

// A table of tag ("glyf") and bytes.
sfnt_table make_table(std::string_view tag, std::vector<std::uint8_t> bytes);

}  // namespace glyphmint
