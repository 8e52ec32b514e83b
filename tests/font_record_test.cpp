/*
 * Pins down the packed-bit helpers, the equality, the header printing and the header check of a
 * font_record, with small values worked out by hand. Apart from the test of a new record, the
 * tests share no state and mostly run a table: a loop takes one row, calls the function under
 * test, and streams the row's label so that a failure names its row. The bit helpers and the
 * printer are judged by the bytes or text they produce. check_header gives no result, so its
 * outcome is read from whether it throws fatal_error and with which message.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "failure.h"
#include "font_record.h"

namespace glyphmint {
namespace {

// The record is declared with no initialiser, so the zeros must come from the type itself. The
// tests further down lean on this: they set a few members and take the rest as zero.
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
    // One bit is set per byte, at index 0 (0x80), 8 + 1 = 9 (0x40) and 16 + 7 = 23 (0x01). The
    // probes at 7, 8, 15 and 16 sit on either side of the byte boundaries, where a wrong shift or
    // byte index would show.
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
    // With every bit set the result must still be exactly 1, so returning the masked value, such
    // as 0x80 for bit 0, would fail.
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(get_bit(full.data(), i), 1) << "bit " << i;
    }
}

// Bits 7 and 0 give 0x01 | 0x80 = 0x81. Setting bit 0 again must leave 0x81, which rules out a
// toggle, and bit 9 lands in the second byte as 0x40.
TEST(FontRecord, SetBitOnlySets) {
    std::array<std::uint8_t, 2> bits{};
    set_bit(bits.data(), 7);
    set_bit(bits.data(), 0);
    EXPECT_EQ(bits, (std::array<std::uint8_t, 2>{0x81, 0x00}));
    set_bit(bits.data(), 0);
    EXPECT_EQ(bits, (std::array<std::uint8_t, 2>{0x81, 0x00}));
    set_bit(bits.data(), 9);
    EXPECT_EQ(bits, (std::array<std::uint8_t, 2>{0x81, 0x40}));

    // Every bit but the target is already 1, so a helper that stored its mask instead of merging
    // it would lose the neighbours.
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
    // The result is left-aligned, with zeros below a run shorter than 8. Bits 4 to 11 are 0101
    // 0011, giving 0x53; bits 1 to 3 are 010, giving 0100 0000 = 0x40, not 0x02.
    for (const run r : {run{0, 8, 0xA5}, run{8, 8, 0x3C}, run{4, 8, 0x53}, run{7, 8, 0x9E},
                        run{1, 3, 0x40}, run{6, 4, 0x40}, run{13, 3, 0x80}, run{15, 1, 0x00}}) {
        EXPECT_EQ(get_bits8(bits.data(), r.from, r.n), r.expected)
            << "bits " << r.from << " + " << r.n;
    }
    const std::array<std::uint8_t, 1> last{0x0F};
    EXPECT_EQ(get_bits8(last.data(), 4, 4), 0xF0u);
}

// A record that differs from another in any byte is unequal, even where no
// writer looks (after the name's NUL, outside the code range).
TEST(FontRecord, EqualityTakesEveryMember) {
    font_record a;
    a.name[0] = 'A';
    // Two elements are needed because one change below writes dat_table[1], which must exist and
    // hold something other than 0.
    a.dat_table = {1, 2};
    const std::function<void(font_record&)> changes[] = {
        [](font_record& f) { f.point = 1; },
        [](font_record& f) { f.name[5] = 'x'; },
        [](font_record& f) { f.flags = 8; },
        [](font_record& f) { f.width_table[255] = 1; },
        [](font_record& f) { f.off_table[256] = 1; },
        [](font_record& f) { f.dat_table[1] = 0; },
        [](font_record& f) { f.form_height = 1; },
    };
    EXPECT_EQ(a, font_record(a));
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // A fresh copy for each change keeps the differences from adding up, so one ignored member
        // cannot hide behind another.
        font_record b = a;
        changes[i](b);
        EXPECT_FALSE(a == b) << "change " << i;
    }
}

TEST(FontRecord, HeaderValuesPrintAsBothWritersPrintThem) {
    font_record font;
    // Negative values print as unsigned 32-bit numbers: -1 gives 4294967295, and -32768 gives
    // 4294967296 - 32768 = 4294934528.
    font.font_id = -1;
    font.point = -32768;
    font.top = 65535;
    font.lighten = 0xABC;
    font.flags = 8;
    font.form_height = 39;
    struct probe {
        const char* keyword;
        const char* text;
    };
    for (const probe p :
         {probe{"font_id", "4294967295"}, probe{"point", "4294934528"}, probe{"top", "65535"},
          probe{"lighten", "0x0abc"}, probe{"skew", "0x0000"}, probe{"flags", "0x08"},
          probe{"form_height", "39"}}) {
        std::string text;
        // The lookup returns null for a keyword it does not know, so the probes may name only
        // known fields before this dereference.
        append_header_value(text, font, *find_header_field(p.keyword));
        EXPECT_EQ(text, p.text) << p.keyword;
    }
    // Two hex digits are a minimum for flags, not a limit: 8 prints as 0x08, while this value
    // needs four.
    font.flags = 0x1234;
    std::string flags;
    append_header_value(flags, font, *find_header_field("flags"));
    EXPECT_EQ(flags, "0x1234");
    EXPECT_EQ(find_header_field("next_seg"), nullptr);
}

// One edit to a passing header, the rule for a range where first equals last, and the message
// expected.
struct header_check_case {
    const char* name;
    std::function<void(font_record&)> change;
    code_range_rule rule;
    const char* failure;  // nullptr: passes
};

// Starts from a header that passes: codes 65..66, 8 x 8 cells.
TEST(FontRecord, CheckHeaderInOrder) {
    const header_check_case cases[] = {
        {"passes", [](font_record&) {}, ONE_CODE_REFUSED, nullptr},
        {"flags bit of value 2", [](font_record& f) { f.flags = 2; }, ONE_CODE_ALLOWED,
         "horizontal offsets not handled"},
        {"flags bit of value 2 before the range",
         [](font_record& f) {
             // Both the flags and the range are wrong here, and the flags message must win.
             f.flags = 0xFFFF;
             f.last_ade = 300;
         },
         ONE_CODE_ALLOWED, "horizontal offsets not handled"},
        {"other flags", [](font_record& f) { f.flags = 0xFFFD; }, ONE_CODE_REFUSED, nullptr},
        {"one code allowed", [](font_record& f) { f.last_ade = 65; }, ONE_CODE_ALLOWED, nullptr},
        {"one code refused", [](font_record& f) { f.last_ade = 65; }, ONE_CODE_REFUSED,
         "wrong char range : first = 65, last = 65"},
        {"range reversed", [](font_record& f) { f.first_ade = 67; }, ONE_CODE_ALLOWED,
         "wrong char range : first = 67, last = 66"},
        {"last above 255", [](font_record& f) { f.last_ade = 256; }, ONE_CODE_ALLOWED,
         "wrong char range : first = 65, last = 256"},
        {"range shown unsigned",
         [](font_record& f) {
             // One code is allowed under this rule, so the refusal comes from the limit of 255,
             // and the text must show 65535 rather than -1.
             f.first_ade = 65535;
             f.last_ade = 65535;
         },
         ONE_CODE_ALLOWED, "wrong char range : first = 65535, last = 65535"},
        {"range before the size",
         [](font_record& f) {
             f.last_ade = 256;
             f.form_height = 40;
         },
         ONE_CODE_ALLOWED, "wrong char range : first = 65, last = 256"},
        {"cells of 39", [](font_record& f) { f.max_cell_width = 39; }, ONE_CODE_REFUSED, nullptr},
        {"cells of 40", [](font_record& f) { f.max_cell_width = 40; }, ONE_CODE_REFUSED,
         "unreasonable font size 40x8"},
        {"rows of 39", [](font_record& f) { f.form_height = 39; }, ONE_CODE_REFUSED, nullptr},
        {"rows of 40", [](font_record& f) { f.form_height = 40; }, ONE_CODE_ALLOWED,
         "unreasonable font size 8x40"},
    };
    for (const header_check_case& c : cases) {
        font_record font;
        font.first_ade = 65;
        font.last_ade = 66;
        font.max_cell_width = 8;
        font.form_height = 8;
        c.change(font);
        try {
            check_header(font, c.rule);
            // Reached only when check_header returned, so a row that expects a message fails here.
            EXPECT_EQ(c.failure, nullptr) << c.name << " passed";
        } catch (const fatal_error& failure) {
            EXPECT_EQ(std::string(failure.what()), c.failure ? c.failure : "(passes)") << c.name;
        }
    }
}

}  // namespace
}  // namespace glyphmint
