/*
 * Checks that 16-bit and 32-bit values are read from and written to bytes correctly in both byte
 * orders. The getters run over tables whose rows hold one byte sequence and the number it gives in
 * each order. The putters write into a buffer filled with a marker byte, and the whole buffer is
 * compared, so a stray write shows as well as a wrong one. Further values then go through a putter
 * and back through the getter of the same order.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

#include "fnt_file.h"

namespace glyphmint {
namespace {

// The same two bytes with both readings: 0x01 0x02 is 1 * 256 + 2 = 258 with the high byte first
// and 2 * 256 + 1 = 513 with the low byte first.
struct u16_case {
    std::string name;
    std::array<std::uint8_t, 2> bytes;
    std::uint16_t big;
    std::uint16_t little;
};

// GoogleTest prints a parameter through this operator, so a failing row is shown by its name.
std::ostream& operator<<(std::ostream& os, const u16_case& c) {
    return os << c.name;
}

class U16Getters : public testing::TestWithParam<u16_case> {};

// The 16-bit getters assemble both orders, every bit of both bytes kept.
TEST_P(U16Getters, AssembleBothOrders) {
    const u16_case& c = GetParam();
    EXPECT_EQ(get_u16_be(c.bytes.data()), c.big);
    EXPECT_EQ(get_u16_le(c.bytes.data()), c.little);
}

// Bytes of 0x80 and above catch sign extension: 0x00 0x90 must give 144, where a signed byte would
// smear ones into the upper half and give 0xFF90. Row names become part of the test names, so they
// keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ByteOrder, U16Getters,
                         testing::Values(u16_case{"zero", {0x00, 0x00}, 0, 0},
                                         u16_case{"ten_point", {0x00, 0x0A}, 10, 2560},
                                         u16_case{"low_byte_high_bit", {0x00, 0x90}, 144, 0x9000},
                                         u16_case{"one_two", {0x01, 0x02}, 258, 513},
                                         u16_case{"high_byte_high_bit", {0x80, 0x01}, 0x8001, 384},
                                         u16_case{"all_ones", {0xFF, 0xFF}, 0xFFFF, 0xFFFF},
                                         u16_case{"max_positive", {0x7F, 0xFF}, 32767, 0xFF7F}),
                         [](const auto& row) { return row.param.name; });

struct u32_case {
    std::string name;
    std::array<std::uint8_t, 4> bytes;
    std::uint32_t big;
    std::uint32_t little;
};

std::ostream& operator<<(std::ostream& os, const u32_case& c) {
    return os << c.name;
}

class U32Getters : public testing::TestWithParam<u32_case> {};

TEST_P(U32Getters, AssembleBothOrders) {
    const u32_case& c = GetParam();
    EXPECT_EQ(get_u32_be(c.bytes.data()), c.big);
    EXPECT_EQ(get_u32_le(c.bytes.data()), c.little);
}

// Four different bytes expose any swapped pair, which all_ones cannot, as it reads the same in
// both orders. The top_bit row puts 0x80 into the highest byte of the big-endian result.
INSTANTIATE_TEST_SUITE_P(
    ByteOrder, U32Getters,
    testing::Values(u32_case{"header_size", {0x00, 0x00, 0x00, 0x58}, 88u, 0x58000000u},
                    u32_case{"distinct_bytes", {0x01, 0x02, 0x03, 0x04}, 0x01020304u, 0x04030201u},
                    u32_case{"top_bit", {0x80, 0x00, 0x00, 0xFF}, 0x800000FFu, 0xFF000080u},
                    u32_case{"all_ones", {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 0xFFFFFFFFu}),
    [](const auto& row) { return row.param.name; });

// The writers set exactly their own bytes, most significant first, and leave
// the neighbours alone.
TEST(ByteOrder, PuttersWriteBigEndianInPlace) {
    std::array<std::uint8_t, 8> buffer{};
    // The marker 0xAA differs from every byte written below, so both a touched neighbour and a
    // byte left unwritten show up.
    buffer.fill(0xAA);
    put_u16_be(&buffer[1], 0x1280);
    EXPECT_EQ(buffer,
              (std::array<std::uint8_t, 8>{0xAA, 0x12, 0x80, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));

    // Without this refill the 0x12 and 0x80 of the first write would remain at indexes 1 and 2,
    // and index 1 would fail the comparison.
    buffer.fill(0xAA);
    put_u32_be(&buffer[2], 0x80FF0102u);
    EXPECT_EQ(buffer,
              (std::array<std::uint8_t, 8>{0xAA, 0xAA, 0x80, 0xFF, 0x01, 0x02, 0xAA, 0xAA}));

    // The buffer is not refilled, since only the round trip counts here. The 32-bit write covers
    // indexes 4 to 7 and so ends exactly at the buffer's last byte.
    put_u16_be(buffer.data(), 0xFFFF);
    EXPECT_EQ(get_u16_be(buffer.data()), 0xFFFF);
    put_u32_be(&buffer[4], 88);
    EXPECT_EQ(get_u32_be(&buffer[4]), 88u);
}

// And the little-endian writers least significant first, each read back by
// its getter.
TEST(ByteOrder, PuttersWriteLittleEndianInPlace) {
    struct put_case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing; each fixes its
        // own offset and value.
        void (*put)(std::uint8_t* buffer);
        std::array<std::uint8_t, 8> expected;
    };
    const put_case cases[] = {
        {"u16 at 1", [](std::uint8_t* b) { put_u16_le(b + 1, 0x1280); },
         {0xAA, 0x80, 0x12, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}},
        {"u32 at 2", [](std::uint8_t* b) { put_u32_le(b + 2, 0x80FF0102u); },
         {0xAA, 0xAA, 0x02, 0x01, 0xFF, 0x80, 0xAA, 0xAA}},
    };
    for (const put_case& c : cases) {
        std::array<std::uint8_t, 8> buffer{};
        buffer.fill(0xAA);
        c.put(buffer.data());
        EXPECT_EQ(buffer, c.expected) << c.name;
    }
    std::array<std::uint8_t, 4> word{};
    put_u32_le(word.data(), 0x80FF0102u);
    EXPECT_EQ(get_u32_le(word.data()), 0x80FF0102u);
    // Replaces only the first two bytes of word, which are all that the 16-bit getter reads back.
    put_u16_le(word.data(), 0xFF7F);
    EXPECT_EQ(get_u16_le(word.data()), 0xFF7F);
}

}  // namespace
}  // namespace glyphmint
