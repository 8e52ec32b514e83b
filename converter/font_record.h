#pragma once
// The in-memory font that every reader builds and every writer consumes, and
// bit access to bitmaps (most significant bit first). Readers guarantee the
// invariants listed on font_record before they return one.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphmint {

// Marks a character code that has no character in off_table.
inline constexpr std::uint16_t OFF_ABSENT = 0xFFFF;

// A GDOS font. Invariants after any reader: first_ade <= last_ade <= 255,
// max_cell_width < 40, form_height < 40, flags bit 2 clear, and dat_table
// holds exactly form_width * form_height bytes.
struct font_record {
    std::int16_t font_id = 0;
    std::int16_t point = 0;
    std::array<std::uint8_t, 32> name{};  // NUL-terminated unless all 32 are used
    std::uint16_t first_ade = 0;
    std::uint16_t last_ade = 0;
    std::uint16_t top = 0;
    std::uint16_t ascent = 0;
    std::uint16_t half = 0;
    std::uint16_t descent = 0;
    std::uint16_t bottom = 0;
    std::uint16_t max_char_width = 0;
    std::uint16_t max_cell_width = 0;
    std::uint16_t left_offset = 0;
    std::uint16_t right_offset = 0;
    std::uint16_t thicken = 0;
    std::uint16_t ul_size = 0;
    std::uint16_t lighten = 0;
    std::uint16_t skew = 0;
    std::uint16_t flags = 0;
    std::array<std::uint16_t, 256> width_table{};
    std::array<std::uint16_t, 257> off_table{};  // form column of each code; 256 = end
    std::vector<std::uint8_t> dat_table;         // the font form, row after row
    std::uint16_t form_width = 0;                // bytes per form row
    std::uint16_t form_height = 0;               // rows
};

// Bit i of bits, counted from the most significant bit of bits[0]: 0 or 1.
// The caller guarantees i / 8 < bits.size(). Inline, since the readers and
// writers call it once per pixel.
inline int get_bit(const std::uint8_t* bits, std::size_t i) {
    return (bits[i / 8] & (0x80u >> (i % 8))) != 0 ? 1 : 0;
}

// The n bits (1 to 8) from bit i on, left-aligned in one byte: bit i is the
// value 0x80. Reads the byte after bit i's only when those bits reach into it.
inline unsigned get_bits8(const std::uint8_t* bits, std::size_t i, std::size_t n) {
    unsigned pair = unsigned{bits[i / 8]} << 8;
    if (i % 8 + n > 8) {
        pair |= bits[i / 8 + 1];
    }
    return (pair << (i % 8) >> 8) & (0xFF00u >> n) & 0xFFu;
}

// Sets bit i of bits (same numbering); never clears a bit.
inline void set_bit(std::uint8_t* bits, std::size_t i) {
    bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (0x80u >> (i % 8)));
}

}  // namespace glyphmint
