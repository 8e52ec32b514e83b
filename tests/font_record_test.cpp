#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "font_record.h"

namespace glyphmint {
namespace {

TEST(FontRecord, NewRecordIsAllZero) {
    const font_record font;
    EXPECT_EQ(font.font_id, 0);
    EXPECT_EQ(font.point, 0);
    EXPECT_EQ(font.name, (std::array<std::uint8_t, 32>{}));
    EXPECT_EQ(font.first_ade, 0);
    EXPECT_EQ(font.last_ade, 0);
    EXPECT_EQ(font.flags, 0);
    EXPECT_EQ(font.width_table, (std::array<std::uint16_t, 256>{}));
    EXPECT_EQ(font.off_table, (std::array<std::uint16_t, 257>{}));
    EXPECT_TRUE(font.dat_table.empty());
    EXPECT_EQ(font.form_width, 0);
    EXPECT_EQ(font.form_height, 0);
}

// Bits count from the most significant bit of the first byte.
TEST(FontRecord, GetBitReadsMostSignificantFirst) {
    const std::array<std::uint8_t, 3> bits{0x80, 0x40, 0x01};
    struct probe {
        std::size_t index;
        int expected;
    };
    for (const probe p : {probe{0, 1}, probe{1, 0}, probe{7, 0}, probe{8, 0}, probe{9, 1},
                          probe{15, 0}, probe{16, 0}, probe{23, 1}}) {
        EXPECT_EQ(get_bit(bits.data(), p.index), p.expected) << "bit " << p.index;
    }
    const std::array<std::uint8_t, 1> full{0xFF};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(get_bit(full.data(), i), 1) << "bit " << i;
    }
}

TEST(FontRecord, SetBitOnlySets) {
    std::array<std::uint8_t, 2> bits{};
    set_bit(bits.data(), 7);
    set_bit(bits.data(), 0);
    EXPECT_EQ(bits, (std::array<std::uint8_t, 2>{0x81, 0x00}));
    set_bit(bits.data(), 0);
    EXPECT_EQ(bits, (std::array<std::uint8_t, 2>{0x81, 0x00}));
    set_bit(bits.data(), 9);
    EXPECT_EQ(bits, (std::array<std::uint8_t, 2>{0x81, 0x40}));

    std::array<std::uint8_t, 2> neighbours{0x7F, 0xFE};
    set_bit(neighbours.data(), 0);
    set_bit(neighbours.data(), 15);
    EXPECT_EQ(neighbours, (std::array<std::uint8_t, 2>{0xFF, 0xFF}));
}

// Runs of bits across a byte boundary, of every length the readers and
// writers take; the last byte of the buffer is read only when the run reaches
// into it (a sanitizer build catches a read past a one-byte buffer).
TEST(FontRecord, GetBits8TakesRunsAcrossBytes) {
    const std::array<std::uint8_t, 2> bits{0xA5, 0x3C};  // 10100101 00111100
    struct run {
        std::size_t from;
        std::size_t n;
        unsigned expected;
    };
    for (const run r : {run{0, 8, 0xA5}, run{8, 8, 0x3C}, run{4, 8, 0x53}, run{7, 8, 0x9E},
                        run{1, 3, 0x40}, run{6, 4, 0x40}, run{13, 3, 0x80}, run{15, 1, 0x00}}) {
        EXPECT_EQ(get_bits8(bits.data(), r.from, r.n), r.expected)
            << "bits " << r.from << " + " << r.n;
    }
    const std::array<std::uint8_t, 1> last{0x0F};
    EXPECT_EQ(get_bits8(last.data(), 4, 4), 0xF0u);
}

}  // namespace
}  // namespace glyphmint
