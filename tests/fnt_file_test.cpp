/*
 * Checks the binary font reader and writer on files whose bytes are built in code. read_bytes puts
 * bytes in a file and reads the font, written does the reverse, and failure_of turns the reader's
 * fatal_error into text that can be compared. The reader tests cover byte order, widths, table
 * positions and refusals; the writer tests compare output with fixture files and with literal
 * bytes; the round trip joins the two. A record keeps neither the byte order nor the table
 * positions of its file, so differently laid out files can read as equal records and come out as
 * the same bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "fnt_file.h"
#include "font_record.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using glyphmint_test::fnt_bytes;
using glyphmint_test::read_file;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// The file name is fixed, so a test that reads several fonts through one directory replaces the
// file each time. The record must not depend on the file afterwards.
font_record read_bytes(const temp_dir& dir, const std::string& bytes) {
    const std::string path = (dir / "in.fnt").string();
    write_file(path, bytes);
    return read_fnt_font(path.c_str());
}

// The fatal message reading bytes gives, or nullopt when the read succeeds.
std::optional<std::string> failure_of(const std::string& bytes) {
    // A directory of its own for each call, so callers need none.
    const temp_dir dir;
    try {
        read_bytes(dir, bytes);
    } catch (const fatal_error& failure) {
        return std::string(failure.what());
    }
    // Kept apart from an empty message: comparing nullopt with any expected text fails, so a read
    // that wrongly succeeds is reported.
    return std::nullopt;
}

// The bytes the writer produces for font. A fatal_error from the writer passes through to the
// test.
std::string written(const font_record& font) {
    const temp_dir dir;
    const std::string path = (dir / "out.fnt").string();
    write_fnt_font(font, path.c_str());
    // A missing file becomes a text that no font file matches, so the comparison fails with a
    // readable message.
    return read_file(path).value_or("(not written)");
}

// Turns table bytes into a string, so they can be compared with literals and file contents.
std::string bytes_of(const std::vector<std::uint8_t>& v) {
    return std::string(v.begin(), v.end());
}

// A font whose every header field holds a value of its own.
fnt_bytes every_field_set() {
    // The name fills its 32 bytes without a NUL. first_ade, last_ade, the form sizes and the two
    // table positions keep the fixture's defaults, because the tables must still fit them.
    // hor_table and next_font get values that the writer does not carry over, as the last test
    // shows.
    return fnt_bytes()
        .set("font_id", 0xFFFE)
        .set("point", 12)
        .name("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345")
        .set("top", 0x0101)
        .set("ascent", 0x0202)
        .set("half", 0x0303)
        .set("descent", 0x0404)
        .set("bottom", 0x0505)
        .set("max_char_width", 0x8006)
        .set("max_cell_width", 39)
        .set("left_offset", 0x0707)
        .set("right_offset", 0x0808)
        .set("thicken", 0x0909)
        .set("ul_size", 0x0A0A)
        .set("lighten", 0x0B0B)
        .set("skew", 0xF00D)
        .set("flags", 0xFFFD)
        .set("hor_table", 0x12345678)
        .set("next_font", 0xCAFEF00D);
}

struct order_case {
    std::string name;
    fnt_bytes file;
    std::optional<std::int16_t> point;  // the point read, or nullopt for refused
};

// Lets GoogleTest print the row's name in place of the raw bytes of the struct. It must be in the
// namespace of order_case to be found.
std::ostream& operator<<(std::ostream& os, const order_case& c) {
    return os << c.name;
}

class ByteOrderDecision : public testing::TestWithParam<order_case> {};

// Only bytes 2..3 decide. A file misread in the other order shows its swapped
// character range: codes 65 and 68 become 16640 and 17408.
TEST_P(ByteOrderDecision, FollowsThePointBytes) {
    // The rows fit one rule: the file is big-endian when byte 3 is 1 to 127, and little-endian
    // otherwise. Point 144 stored big-endian is 00 90, and 0x90 is out of that range, so the file
    // is taken as little-endian. Point 256 stored little-endian is 00 01, so it is taken as
    // big-endian.
    const order_case& c = GetParam();
    const std::string bytes = c.file.build();
    // The misread shows up as a bad range because 65 is 0x0041 and swaps to 0x4100 = 16640, and 68
    // swaps to 0x4400 = 17408.
    if (!c.point) {
        EXPECT_EQ(failure_of(bytes), "wrong char range : first = 16640, last = 17408");
        return;
    }
    const temp_dir dir;
    const font_record font = read_bytes(dir, bytes);
    EXPECT_EQ(font.point, *c.point);
    EXPECT_EQ(font.first_ade, 65);
    EXPECT_EQ(font.last_ade, 68);
    EXPECT_EQ(font.max_cell_width, 8);
    EXPECT_EQ(font.form_width, 4);
    EXPECT_EQ(font.form_height, 2);
    // The offset table follows the same order as the header: misread, this 8 would be 2048.
    EXPECT_EQ(font.off_table[66], 8);
}

// The lambda makes each row's name the test's suffix, so names must be unique and hold only
// letters, digits and underscores. The hex pairs in a name are bytes 2 and 3 as they lie in the
// file. A point above 0x7FFF is read as negative: 0x9000 gives 36864 - 65536 = -28672.
INSTANTIATE_TEST_SUITE_P(
    FntReader, ByteOrderDecision,
    testing::Values(
        order_case{"big_00_0a", fnt_bytes().set("point", 10), 10},
        order_case{"little_0a_00", fnt_bytes().little_endian().set("point", 10), 10},
        order_case{"big_00_01", fnt_bytes().set("point", 1), 1},
        order_case{"little_01_00", fnt_bytes().little_endian().set("point", 1), 1},
        order_case{"big_00_7f", fnt_bytes().set("point", 127), 127},
        order_case{"big_01_01", fnt_bytes().set("point", 257), 257},
        order_case{"big_7f_7f", fnt_bytes().set("point", 0x7F7F), 0x7F7F},
        order_case{"big_00_90_misread", fnt_bytes().set("point", 144), std::nullopt},
        order_case{"little_90_00", fnt_bytes().little_endian().set("point", 144), 144},
        order_case{"big_00_80_misread", fnt_bytes().set("point", 128), std::nullopt},
        order_case{"big_01_00_misread", fnt_bytes().set("point", 256), std::nullopt},
        order_case{"big_00_00_misread", fnt_bytes().set("point", 0), std::nullopt},
        order_case{"little_00_00", fnt_bytes().little_endian().set("point", 0), 0},
        order_case{"little_00_01_misread", fnt_bytes().little_endian().set("point", 256),
                   std::nullopt},
        order_case{"little_00_90", fnt_bytes().little_endian().set("point", 0x9000), -28672},
        order_case{"little_00_ff", fnt_bytes().little_endian().set("point", 0xFF00), -256},
        order_case{"little_ff_ff", fnt_bytes().little_endian().set("point", 0xFFFF), -1},
        order_case{"big_flags_ignored", fnt_bytes().set("point", 10).set("flags", 0x0100), 10},
        order_case{"little_flags_ignored",
                   fnt_bytes().little_endian().set("point", 10).set("flags", 0x0100), 10}),
    [](const auto& row) { return row.param.name; });

// A font written with point 0 reads back in the wrong order.
TEST(FntReader, PointZeroWrittenBigEndianReadsBackSwapped) {
    font_record font;
    font.first_ade = 32;
    font.last_ade = 126;
    font.max_cell_width = 8;
    font.form_width = 1;
    font.form_height = 1;
    font.dat_table = {0x55};
    // Runs to 127, one past last_ade, because the table has an end entry after the last character.
    for (std::size_t c = 32; c <= 127; ++c) {
        font.off_table[c] = 0;
    }
    // Bytes 2..3 are 00 00, which the reader takes as little-endian, so 32 (0x0020) becomes 0x2000
    // = 8192 and 126 (0x007E) becomes 0x7E00 = 32256.
    EXPECT_EQ(failure_of(written(font)), "wrong char range : first = 8192, last = 32256");
}

// Distinct values show a field stored in the wrong place. Those with two equal bytes, such as
// 0x0101, look the same in either order; font_id, max_char_width, max_cell_width and skew are
// among those that show the order.
TEST(FntReader, StoresEveryHeaderField) {
    const temp_dir dir;
    for (const bool little : {false, true}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        fnt_bytes file = every_field_set().little_endian(little);
        const font_record font = read_bytes(dir, file.build());
        // 0xFFFE in the file: font_id is a signed field.
        EXPECT_EQ(font.font_id, -2);
        EXPECT_EQ(font.point, 12);
        EXPECT_EQ(std::string(font.name.begin(), font.name.end()),
                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
        EXPECT_EQ(font.first_ade, 65);
        EXPECT_EQ(font.last_ade, 68);
        EXPECT_EQ(font.top, 0x0101);
        EXPECT_EQ(font.ascent, 0x0202);
        EXPECT_EQ(font.half, 0x0303);
        EXPECT_EQ(font.descent, 0x0404);
        EXPECT_EQ(font.bottom, 0x0505);
        EXPECT_EQ(font.max_char_width, 0x8006);
        EXPECT_EQ(font.max_cell_width, 39);
        EXPECT_EQ(font.left_offset, 0x0707);
        EXPECT_EQ(font.right_offset, 0x0808);
        EXPECT_EQ(font.thicken, 0x0909);
        EXPECT_EQ(font.ul_size, 0x0A0A);
        EXPECT_EQ(font.lighten, 0x0B0B);
        EXPECT_EQ(font.skew, 0xF00D);
        EXPECT_EQ(font.flags, 0xFFFD);
        EXPECT_EQ(font.form_width, 4);
        EXPECT_EQ(font.form_height, 2);
        EXPECT_EQ(bytes_of(font.dat_table), std::string("\x18\x3c\x7e\xff\x81\x42\x24\x18", 8));
        // 257 entries: 256 codes and the end entry. The file supplies entries 65 to 69, that is 0,
        // 8, 16, 24 and 32, and the reader must mark the others absent.
        for (std::size_t c = 0; c < 257; ++c) {
            const std::uint16_t expected =
                c >= 65 && c <= 69 ? static_cast<std::uint16_t>(8 * (c - 65)) : OFF_ABSENT;
            EXPECT_EQ(font.off_table[c], expected) << "off_table[" << c << "]";
        }
    }
}

struct width_case {
    std::string name;
    std::vector<std::uint16_t> entries;   // codes 65..68 and the end entry
    // What the reader must compute; the file itself holds no widths.
    std::array<std::uint16_t, 4> widths;  // codes 65..68
};

std::ostream& operator<<(std::ostream& os, const width_case& c) {
    return os << c.name;
}

class WidthDerivation : public testing::TestWithParam<width_case> {};

// A width is the distance from a character's entry to the next present one, kept in 16 bits. Both
// byte orders must give the same widths.
TEST_P(WidthDerivation, FromTheOffsetTable) {
    const width_case& c = GetParam();
    for (const bool little : {false, true}) {
        SCOPED_TRACE(little ? "little-endian" : "big-endian");
        const temp_dir dir;
        const font_record font =
            read_bytes(dir, fnt_bytes().entries(c.entries).little_endian(little).build());
        // Zero outside 65..68, so comparing the whole array also shows that no other code was
        // given a width.
        std::array<std::uint16_t, 256> widths{};
        std::copy(c.widths.begin(), c.widths.end(), widths.begin() + 65);
        EXPECT_EQ(font.width_table, widths);
        // Deriving widths must not alter the entries: an odd first entry such as 5 and the absent
        // marks stay as they were in the file.
        for (std::size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(font.off_table[65 + i], c.entries[i]) << "entry " << i << " kept as read";
        }
    }
}

// With {0, 8, 0xFFFF, 16, 24}, code 66 reaches over the absent 67 to 16 and is 16 - 8 = 8 wide,
// and 67 gets 0. The first code counts from 0 whatever its entry holds, so {5, 8, ...} gives it 8,
// not 3, and it gets 8 even when absent. Entries that run backwards wrap: 8 - 16 gives 65528, and
// 2 - 0xFFFE gives 4.
INSTANTIATE_TEST_SUITE_P(
    FntReader, WidthDerivation,
    testing::Values(
        width_case{"even", {0, 8, 16, 24, 32}, {8, 8, 8, 8}},
        width_case{"uneven", {0, 1, 4, 9, 25}, {1, 3, 5, 16}},
        width_case{"gap_reaches_to_next_present", {0, 8, 0xFFFF, 16, 24}, {8, 8, 0, 8}},
        width_case{"end_absent_leaves_last_zero", {0, 8, 16, 24, 0xFFFF}, {8, 8, 8, 0}},
        width_case{"first_counts_from_zero", {5, 8, 16, 24, 32}, {8, 8, 8, 8}},
        width_case{"first_absent", {0xFFFF, 8, 16, 24, 32}, {8, 8, 8, 8}},
        width_case{"only_first_present", {0, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}, {0, 0, 0, 0}},
        width_case{"out_of_order_wraps", {0, 16, 8, 24, 32}, {16, 65528, 16, 8}},
        width_case{"zero_width_chars", {0, 0, 0, 8, 8}, {0, 0, 8, 0}},
        width_case{"entries_past_the_form", {0, 100, 1000, 0xFFFE, 2}, {100, 900, 64534, 4}}),
    [](const auto& row) { return row.param.name; });

// The header's offsets are followed wherever they point; nothing else is read.
TEST(FntReader, FollowsTableOffsets) {
    const temp_dir dir;
    // The default layout, against which the others are compared. Equality holds only because the
    // record does not keep the positions of its tables.
    const font_record canonical = read_bytes(dir, fnt_bytes().build());
    // The positions match the pieces joined below: 88 header bytes and 5 of filler put the form at
    // 93, and its 8 bytes and 9 of filler put the table at 110. The cut at 88 drops the tables
    // build() appended, keeping just the header.
    const std::string header_for_form_first =
        fnt_bytes().set("off_table", 110).set("dat_table", 93).build().substr(0, 88);
    // Entries 0, 8, 16, 24 and 32, big-endian. The length is needed because the literal begins
    // with a NUL.
    const std::string table("\0\0\0\x08\0\x10\0\x18\0\x20", 10);
    const std::string form("\x18\x3c\x7e\xff\x81\x42\x24\x18", 8);
    struct layout {
        std::string name;
        std::string bytes;
    };
    // In the little-endian layout, 88 + 112 puts the form at 200 and 200 + 8 + 92 puts the table
    // at 300. Its entries are swapped as well, since the byte order holds for the table too.
    const layout layouts[] = {
        {"gap between", fnt_bytes().gap("garbage").build()},
        {"form first",
         header_for_form_first + "xxxxx" + form + std::string(9, '\xFF') + table + "trailing"},
        {"little-endian far away", fnt_bytes()
                                           .little_endian()
                                           .set("off_table", 300)
                                           .set("dat_table", 200)
                                           .build()
                                           .substr(0, 88) +
                                       std::string(112, 'a') + form + std::string(92, 'b') +
                                       std::string("\0\0\x08\0\x10\0\x18\0\x20\0", 10)},
    };
    for (const layout& l : layouts) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(read_bytes(dir, l.bytes), canonical);
    }

    // The form may even be taken from the header itself.
    const std::string overlapping = fnt_bytes().set("dat_table", 0).build();
    // Position 0 makes the eight form bytes font_id, point and the first four bytes of the name.
    const font_record font = read_bytes(dir, overlapping);
    EXPECT_EQ(bytes_of(font.dat_table), overlapping.substr(0, 8));
}

TEST(FntReader, EmptyFormIsAccepted) {
    const temp_dir dir;
    // The form takes form_width * form_height bytes, so a zero in either makes it empty. The file
    // then ends with the offset table and dat_table points at its end, which must not count as a
    // short read.
    for (const auto& [w, h] : {std::pair<std::uint16_t, std::uint16_t>{0, 2}, {4, 0}, {0, 0}}) {
        const font_record font = read_bytes(
            dir, fnt_bytes().set("form_width", w).set("form_height", h).form("").build());
        EXPECT_EQ(font.form_width, w);
        EXPECT_EQ(font.form_height, h);
        EXPECT_TRUE(font.dat_table.empty());
    }
}

// The widest range of codes: 0 to 255 with an end entry at index 256, so the table holds 257
// entries.
TEST(FntReader, FullCodeRange) {
    std::vector<std::uint16_t> entries;
    // The counter has to reach 256, which a byte could not hold.
    for (std::uint16_t c = 0; c <= 256; ++c) {
        entries.push_back(static_cast<std::uint16_t>(2 * c));
    }
    const temp_dir dir;
    const font_record font = read_bytes(dir, fnt_bytes()
                                                 .set("first_ade", 0)
                                                 .set("last_ade", 255)
                                                 .entries(entries)
                                                 .set("form_width", 64)
                                                 .set("form_height", 1)
                                                 .form(std::string(64, '\x5A'))
                                                 .build());
    EXPECT_EQ(font.off_table[256], 512);
    EXPECT_EQ(font.width_table[0], 2);
    // The last code gets its width from the end entry: 512 - 510 = 2.
    EXPECT_EQ(font.width_table[255], 2);
}

// A huge declared form is refused by its read, not by a crash.
TEST(FntReader, HugeDeclaredFormInShortFile) {
    // The header asks for 65535 * 39 = 2555865 form bytes where the file holds 8.
    EXPECT_EQ(failure_of(fnt_bytes().set("form_width", 65535).set("form_height", 39).build()),
              "short read");
}

// A record the writer is given, as a text source would make it.
font_record printable_font() {
    font_record font;
    font.font_id = 7;
    font.point = 9;
    const std::string name = "Printable";
    std::copy(name.begin(), name.end(), font.name.begin());
    font.first_ade = 32;
    font.last_ade = 126;
    font.max_char_width = 4;
    font.max_cell_width = 4;
    font.flags = 0x0008;
    // Absent first, then the real entries, then the hole at 40: in another order the fill or the
    // loop would overwrite what must stay.
    font.off_table.fill(OFF_ABSENT);
    for (std::uint16_t c = 32; c <= 127; ++c) {
        font.off_table[c] = static_cast<std::uint16_t>(4 * (c - 32));
    }
    font.off_table[40] = OFF_ABSENT;
    font.form_width = 48;
    font.form_height = 2;
    for (std::size_t i = 0; i < 96; ++i) {
        font.dat_table.push_back(static_cast<std::uint8_t>(i));
    }
    return font;
}

// Looks at chosen pieces of the file first, for a precise failure, and then compares the whole
// with a fixture of the same values.
TEST(FntWriter, CanonicalBigEndianLayout) {
    const font_record font = printable_font();
    const std::string bytes = written(font);
    // 88 header bytes and 96 entries of two bytes for codes 32 to 127 make 280; the form adds 96.
    ASSERT_EQ(bytes.size(), 280u + 96u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\0\x07\0\x09", 4));
    EXPECT_EQ(bytes.substr(4, 32), std::string("Printable") + std::string(23, '\0'));
    EXPECT_EQ(bytes.substr(36, 4), std::string("\0\x20\0\x7e", 4));
    EXPECT_EQ(bytes.substr(66, 2), std::string("\0\x08", 2));
    // Three 32-bit positions, then the form sizes, then next_font: hor_table and off_table are
    // both 0x58 = 88, dat_table is 0x118 = 280, the sizes are 48 and 2, and next_font is 0.
    EXPECT_EQ(bytes.substr(68, 20),
              std::string("\0\0\0\x58\0\0\0\x58\0\0\x01\x18\0\x30\0\x02\0\0\0\0", 20));
    EXPECT_EQ(bytes.substr(88, 6), std::string("\0\0\0\x04\0\x08", 6));
    // Code 40 is the ninth entry, 8 places after 32. Its absent mark goes out as 0xFFFF, and code
    // 41 follows with 4 * 9 = 36, or 0x24.
    EXPECT_EQ(bytes.substr(88 + 2 * 8, 4), std::string("\xff\xff\0\x24", 4)) << "absent code 40";
    // 0x017C is 380, the end of the last character, stored just before the form.
    EXPECT_EQ(bytes.substr(278, 2), std::string("\x01\x7c", 2)) << "end entry";
    EXPECT_EQ(bytes.substr(280), bytes_of(font.dat_table));

    // The end of the range is exclusive, so 128 includes entry 127, the end entry.
    const std::vector<std::uint16_t> entries(font.off_table.begin() + 32,
                                             font.off_table.begin() + 128);
    EXPECT_EQ(bytes, fnt_bytes()
                         .set("font_id", 7)
                         .set("point", 9)
                         .name("Printable")
                         .set("first_ade", 32)
                         .set("last_ade", 126)
                         .set("max_char_width", 4)
                         .set("max_cell_width", 4)
                         .set("flags", 0x0008)
                         .set("form_width", 48)
                         .set("form_height", 2)
                         .entries(entries)
                         .form(bytes_of(font.dat_table))
                         .build());
}

// The header's layout written out byte for byte, apart from the table of
// header fields that the reader, the writer and the fixtures share.
TEST(FntWriter, EveryHeaderFieldAtItsPosition) {
    font_record font;
    font.font_id = -2;
    font.point = 12;
    font.name = {'N', 'm'};
    font.first_ade = 65;
    font.last_ade = 66;
    // Pointers to the 16-bit fields in their order in the file. A field's place in this list fixes
    // its value, and with it the bytes expected below, so the order must not change.
    std::uint16_t* const words[] = {
        &font.top,          &font.ascent,         &font.half,           &font.descent,
        &font.bottom,       &font.max_char_width, &font.max_cell_width, &font.left_offset,
        &font.right_offset, &font.thicken,        &font.ul_size,        &font.lighten,
        &font.skew,         &font.flags};
    // Gives the n-th field n in both bytes: top gets 0x0101 and flags, the fourteenth, 0x0E0E.
    for (std::size_t i = 0; i < std::size(words); ++i) {
        *words[i] = static_cast<std::uint16_t>(0x0101 * (i + 1));
    }
    font.form_width = 1;
    font.form_height = 1;
    font.dat_table = {0xA5};
    // Only entries 65 to 67 are set, since the writer stores first_ade to last_ade + 1 and nothing
    // else.
    font.off_table[65] = 0;
    font.off_table[66] = 4;
    font.off_table[67] = 8;
    // The pieces hold 6, 30 and 59 bytes, 95 in all: 88 of header, 6 of entries and 1 of form. The
    // lengths are explicit because the literals contain NULs. The 30 zeros fill the name after
    // "Nm", and dat_table is 0x5E = 94, that is 88 + 6.
    const std::string expected = std::string(
                                     "\xff\xfe\x00\x0c"
                                     "Nm",
                                     6) +
                                 std::string(30, '\0') +
                                 std::string(
                                     "\x00\x41\x00\x42"
                                     "\x01\x01\x02\x02\x03\x03\x04\x04\x05\x05\x06\x06\x07\x07"
                                     "\x08\x08\x09\x09\x0a\x0a\x0b\x0b\x0c\x0c\x0d\x0d\x0e\x0e"
                                     "\x00\x00\x00\x58\x00\x00\x00\x58\x00\x00\x00\x5e"
                                     "\x00\x01\x00\x01\x00\x00\x00\x00"
                                     "\x00\x00\x00\x04\x00\x08\xa5",
                                     59);
    EXPECT_EQ(written(font), expected);
}

// The text reader accepts a one-character font; this reader does not.
TEST(FntWriter, OneCharacterFontIsWrittenButNotReadBack) {
    font_record font;
    font.point = 10;
    font.first_ade = 65;
    font.last_ade = 65;
    font.off_table.fill(OFF_ABSENT);
    font.off_table[65] = 0;
    font.off_table[66] = 8;
    font.form_width = 1;
    font.form_height = 1;
    font.dat_table = {0xFF};
    const std::string bytes = written(font);
    // The fixture starts from its own defaults, so whatever the record leaves unset, the name and
    // the two maximum widths, has to be cleared here. Point 10 is already the default.
    EXPECT_EQ(bytes, fnt_bytes()
                         .set("first_ade", 65)
                         .set("last_ade", 65)
                         .set("max_char_width", 0)
                         .set("max_cell_width", 0)
                         .name("")
                         .set("form_width", 1)
                         .set("form_height", 1)
                         .entries({0, 8})
                         .form("\xff")
                         .build());
    // The message shows 65 unswapped, so the byte order was right and the range itself is refused:
    // the reader wants last_ade above first_ade.
    EXPECT_EQ(failure_of(bytes), "wrong char range : first = 65, last = 65");
}

TEST(FntWriter, DestinationThatCannotBeOpened) {
    const temp_dir dir;
    // The directory "missing" is never created, so the file cannot be opened for writing.
    const std::string path = (dir / "missing" / "out.fnt").string();
    try {
        write_fnt_font(printable_font(), path.c_str());
        // Reached only if the writer returns normally; without it a missing exception would let
        // the test pass.
        ADD_FAILURE() << "no failure";
    } catch (const fatal_error& failure) {
        EXPECT_STREQ(failure.what(), "fopen");
    }
}

// Reading what the writer wrote and writing it again changes nothing, and a
// file in either byte order comes out as the same big-endian bytes.
TEST(FntRoundTrip, WrittenFilesAreStable) {
    // Covers both byte orders, absent entries in the middle and at the end, and an empty form. In
    // the row with off_table 200 the table lies in the padding, so each entry reads as 0x1111, and
    // the form at 100 overlaps the bytes built there.
    const std::string sources[] = {
        fnt_bytes().build(),
        fnt_bytes().little_endian().build(),
        every_field_set().build(),
        every_field_set().little_endian().build(),
        fnt_bytes().entries({0, 8, 0xFFFF, 16, 0xFFFF}).build(),
        fnt_bytes().set("off_table", 200).set("dat_table", 100).build() + std::string(200, '\x11'),
        fnt_bytes().set("form_width", 0).form("").build(),
        written(printable_font()),
    };
    const temp_dir dir;
    for (const std::string& source : sources) {
        // The comparison starts from a record that was read, not from the source bytes, because
        // layout and byte order may change on the first writing. From then on both record and
        // bytes must stay the same.
        const font_record first = read_bytes(dir, source);
        const std::string once = written(first);
        const font_record second = read_bytes(dir, once);
        EXPECT_EQ(second, first);
        EXPECT_EQ(written(second), once);
    }
    // hor_table and next_font are set by the writer, to 88 and 0, and not taken from the source;
    // the other header fields come through unchanged.
    EXPECT_EQ(written(read_bytes(dir, every_field_set().little_endian().build())),
              every_field_set().set("hor_table", 88).set("next_font", 0).build());
}

}  // namespace
}  // namespace glyphmint
