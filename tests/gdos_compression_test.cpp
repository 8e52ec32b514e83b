// The compressed form's decoder: the codes of zero runs and one runs, the
// 65,536 code, the extra first bit, the rows restored by XOR, both byte
// orders, and streams that end early or code a run past the form; then any
// form through the tests' own compressor and back.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "formats/gdos/gdos_compression.h"
#include "gdos_fixture.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using gdos_fixture::bit_writer;

struct decode_case {
    std::string name;
    std::string bits;  // the stream as '0' and '1', padded to whole words
    std::size_t row_bytes;
    std::size_t rows;
    gdos_stream_end end;
    std::size_t bits_made;
    std::string form;  // expected after COMPLETE or STREAM_SHORT
};

std::ostream& operator<<(std::ostream& os, const decode_case& c) {
    return os << c.name;
}

class Decode : public testing::TestWithParam<decode_case> {};

std::string decode(const std::string& stream, bool little_endian, std::size_t row_bytes,
                   std::size_t rows, gdos_stream_result& result) {
    std::vector<std::uint8_t> form(row_bytes * rows);
    const std::vector<std::uint8_t> bytes(stream.begin(), stream.end());
    result = decompress_gdos_form(bytes, little_endian, row_bytes, rows, form);
    return std::string(form.begin(), form.end());
}

TEST_P(Decode, InBothByteOrders) {
    const decode_case& c = GetParam();
    bit_writer bits;
    bits.text(c.bits);
    for (const bool little_endian : {false, true}) {
        SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
        gdos_stream_result result;
        const std::string form =
            decode(bits.words(little_endian), little_endian, c.row_bytes, c.rows, result);
        EXPECT_EQ(result.end, c.end);
        if (c.end != gdos_stream_end::RUN_PAST_FORM) {
            EXPECT_EQ(result.bits, c.bits_made);
            EXPECT_EQ(glyphmint_test::describe_bytes(form), glyphmint_test::describe_bytes(c.form));
        }
    }
}

std::string S(const char* bytes, std::size_t n) {
    return std::string(bytes, n);
}

// 3 zeros, 2 ones, 12 zeros, 1 one, 20 zeros, then 3 ones to fill 40 bits;
// without the extra first 0: 0011 0000 0000 0000 1000 ... 0111.
constexpr const char* WORKED = "1010 10 01011 0 0010011 110";

INSTANTIATE_TEST_SUITE_P(
    Cases, Decode,
    testing::Values(decode_case{"the worked example", WORKED, 5, 1, gdos_stream_end::COMPLETE, 40,
                                S("\x30\x00\x80\x00\x07", 5)},
                    // Rows of 1 byte: 0xF0 and its difference 0xFF give 0xF0, 0x0F.
                    decode_case{"rows restored by XOR with the row above",
                                "1000 1110 1011 11111110", 1, 2, gdos_stream_end::COMPLETE, 16,
                                S("\xF0\x0F", 2)},
                    // Codes 9..16 and 17..32 at the bounds of their ranges.
                    decode_case{"zero runs of 9 and 32", "01000 0 0011111 1111110", 6, 1,
                                gdos_stream_end::COMPLETE, 48, S("\x00\x80\x00\x00\x00\x7F", 6)},
                    decode_case{"a stream that ends before the form", WORKED + std::string(" "), 6,
                                1, gdos_stream_end::STREAM_SHORT, 40,
                                S("\x30\x00\x80\x00\x07\x00", 6)},
                    decode_case{"a zero run past the form", "0001 0000 0", 1, 1,
                                gdos_stream_end::RUN_PAST_FORM, 0, ""},
                    decode_case{"a one run past the form", "1000 111111111110", 1, 1,
                                gdos_stream_end::RUN_PAST_FORM, 0, ""},
                    decode_case{"an empty form takes the extra bit alone", "1000", 0, 0,
                                gdos_stream_end::COMPLETE, 0, ""}),
    [](const testing::TestParamInfo<decode_case>& param) {
        return glyphmint_test::test_name(param.param.name);
    });

// 65,536 stands for 65,535 zeros with no run of ones after it, so the stream
// goes on with zeros: here 65,535 + 1, then a single one as the form's last
// bit, in a form of 8192 bytes (65,536 bits plus the extra one).
TEST(DecodeLongRuns, The65536CodeHasNoOnesAfterIt) {
    bit_writer bits;
    gdos_fixture::zero_run(bits, 65536);
    bits.text("1000 0");
    for (const bool little_endian : {false, true}) {
        gdos_stream_result result;
        const std::string form = decode(bits.words(little_endian), little_endian, 8192, 1, result);
        EXPECT_EQ(result.end, gdos_stream_end::COMPLETE);
        std::string expected(8192, '\0');
        expected.back() = '\x01';
        EXPECT_EQ(form, expected);
    }
}

// 13 zeros and 16 bits code the 65,536 run: the widest code a run of
// 65,535 zeros needs.
TEST(DecodeLongRuns, TheCodeOf65536Is29Bits) {
    bit_writer bits;
    gdos_fixture::zero_run(bits, 65536);
    EXPECT_EQ(bits.words(false), S("\x00\x07\xFF\xF8", 4));
}

// A stream that is cut inside the form: what was decoded stays, restored,
// and every later bit is blank, the rows below included.
TEST(DecodeShortStreams, LeaveTheRestOfTheFormBlank) {
    std::string form;
    for (int i = 0; i < 6 * 4; ++i) {
        form += static_cast<char>(0x5A ^ i);
    }
    const std::string stream = gdos_fixture::compress(form, 6, 4, false);
    const std::string cut = stream.substr(0, stream.size() / 2);
    gdos_stream_result result;
    const std::string got = decode(cut, false, 6, 4, result);
    ASSERT_EQ(result.end, gdos_stream_end::STREAM_SHORT);
    ASSERT_GT(result.bits, 0u);
    ASSERT_LT(result.bits, form.size() * 8);
    for (std::size_t i = 0; i < form.size() * 8; ++i) {
        const int want =
            i < result.bits ? get_bit(reinterpret_cast<const std::uint8_t*>(form.data()), i) : 0;
        ASSERT_EQ(get_bit(reinterpret_cast<const std::uint8_t*>(got.data()), i), want) << i;
    }
}

// Forms of every kind through the compressor and back: blank and full rows,
// rows alike and unlike, long and short runs, either byte order.
TEST(DecodeCompressed, AnyFormComesBack) {
    std::mt19937 rng(18);
    for (int round = 0; round < 60; ++round) {
        const std::size_t row_bytes = std::uniform_int_distribution<std::size_t>(1, 300)(rng);
        const std::size_t rows = std::uniform_int_distribution<std::size_t>(1, 40)(rng);
        const int density = std::uniform_int_distribution<int>(0, 4)(rng);
        std::string form(row_bytes * rows, '\0');
        for (std::size_t r = 0; r < rows; ++r) {
            for (std::size_t i = 0; i < row_bytes; ++i) {
                const unsigned roll = rng() % 8;
                const char byte = density == 0   ? '\0'
                                  : density == 4 ? '\xFF'
                                  : roll < static_cast<unsigned>(density)
                                      ? static_cast<char>(rng())
                                      : (r > 0 ? form[(r - 1) * row_bytes + i] : '\0');
                form[r * row_bytes + i] = byte;
            }
        }
        const bool little_endian = round % 2 == 1;
        gdos_stream_result result;
        const std::string got = decode(gdos_fixture::compress(form, row_bytes, rows, little_endian),
                                       little_endian, row_bytes, rows, result);
        ASSERT_EQ(result.end, gdos_stream_end::COMPLETE) << "round " << round;
        ASSERT_EQ(got, form) << "round " << round;
    }
}

}  // namespace
}  // namespace glyphmint
