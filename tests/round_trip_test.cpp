#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <random>
#include <string>

#include "fnt_file.h"
#include "font_record.h"
#include "test_support.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {
namespace {

using glyphmint_test::read_file;
using glyphmint_test::run_glyphmint;
using glyphmint_test::temp_dir;

int uniform(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

std::uint16_t any_u16(std::mt19937& rng) {
    return static_cast<std::uint16_t>(uniform(rng, 0, 0xFFFF));
}

// A font that the text form carries without loss: packed from column 0 in
// code order, every present character 1 to max_cell_width columns wide, at
// least one row, a name under 32 bytes whose line fits the line reader, and a
// point size whose low byte lets the binary reader recognise big-endian.
font_record random_font(std::mt19937& rng) {
    font_record font;
    for (const header_field& field : HEADER_FIELDS) {
        if (is_header_word(field)) {
            set_header_word(font, field, any_u16(rng));
        }
    }
    font.point = static_cast<std::int16_t>((uniform(rng, 0, 255) << 8) | uniform(rng, 1, 127));

    const int name_length = uniform(rng, 0, 31);
    for (int i = 0; i < name_length; ++i) {
        const auto at = static_cast<std::size_t>(i);
        font.name[at] = static_cast<std::uint8_t>(uniform(rng, 1, 255));
        if (name_line_length(font) > std::size_t{MAX_ROW_CELLS}) {
            font.name[at] = 0;
            break;
        }
    }

    static const int spans[] = {1, 3, 20, 100, 255};
    const int first = uniform(rng, 0, 254);
    const int span = spans[uniform(rng, 0, 4)];
    const int last = uniform(rng, first + 1, std::min(255, first + span));
    font.first_ade = static_cast<std::uint16_t>(first);
    font.last_ade = static_cast<std::uint16_t>(last);
    font.flags = static_cast<std::uint16_t>(font.flags & ~2u);
    font.max_cell_width = static_cast<std::uint16_t>(uniform(rng, 1, 39));
    font.form_height = static_cast<std::uint16_t>(uniform(rng, 1, 39));

    static const int present_percent[] = {0, 30, 90, 100, 100};
    const int percent = present_percent[uniform(rng, 0, 4)];
    font.off_table.fill(OFF_ABSENT);
    int t = 0;
    for (int c = first; c <= last; ++c) {
        const auto code = static_cast<std::size_t>(c);
        if (uniform(rng, 1, 100) > percent) {
            continue;
        }
        font.off_table[code] = static_cast<std::uint16_t>(t);
        font.width_table[code] = static_cast<std::uint16_t>(uniform(rng, 1, font.max_cell_width));
        t += font.width_table[code];
    }
    font.off_table[static_cast<std::size_t>(last) + 1] = static_cast<std::uint16_t>(t);
    font.form_width = static_cast<std::uint16_t>((t + 7) / 8);
    font.dat_table.assign(std::size_t{font.form_width} * font.form_height, 0);
    // Only the characters' columns carry pixels; the bits after the last
    // column stay clear, as the text reader leaves them.
    for (std::size_t r = 0; r < font.form_height; ++r) {
        for (int x = 0; x < t; ++x) {
            if (uniform(rng, 0, 1) != 0) {
                set_bit(font.dat_table.data() + r * font.form_width, static_cast<std::size_t>(x));
            }
        }
    }
    return font;
}

// FNT -> TXT -> FNT gives back the same bytes, and reading the text and
// writing it again gives back the same text.
TEST(RoundTrip, BinaryThroughTextAndBack) {
    std::mt19937 rng(20240611);
    const temp_dir dir;
    const std::string fnt = (dir / "a.fnt").string();
    const std::string txt = (dir / "b.txt").string();
    const std::string fnt_again = (dir / "c.fnt").string();
    const std::string txt_again = (dir / "d.txt").string();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        try {
            write_fnt_font(random_font(rng), fnt.c_str());
            write_text_font(read_fnt_font(fnt.c_str()), txt.c_str());
            write_fnt_font(read_text_font(txt.c_str()), fnt_again.c_str());
            write_text_font(read_text_font(txt.c_str()), txt_again.c_str());
        } catch (const std::exception& failure) {
            ADD_FAILURE() << failure.what();
            break;
        }
        const std::string original = read_file(fnt).value_or("");
        const std::string text = read_file(txt).value_or("");
        const std::string original_again = read_file(fnt_again).value_or("");
        const std::string text_again = read_file(txt_again).value_or("");
        EXPECT_TRUE(original_again == original)
            << glyphmint_test::describe_difference(original, original_again);
        EXPECT_TRUE(text_again == text) << glyphmint_test::describe_difference(text, text_again);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The same through the program itself, for a few of the fonts.
TEST(RoundTrip, ThroughTheProgram) {
    std::mt19937 rng(77);
    const temp_dir dir;
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        write_fnt_font(random_font(rng), (dir / "a.fnt").string().c_str());
        const auto to_text = run_glyphmint({"a.fnt", "-o", "b.txt"}, dir.path());
        EXPECT_EQ(to_text.status, 0);
        EXPECT_EQ(to_text.err, "done.\n");
        const auto to_binary = run_glyphmint({"-o", "c.fnt", "b.txt"}, dir.path());
        EXPECT_EQ(to_binary.status, 0);
        EXPECT_EQ(to_binary.err, "done.\n");
        const auto text_again = run_glyphmint({"b.txt", "-o", "d.txt"}, dir.path());
        EXPECT_EQ(text_again.status, 0);
        ASSERT_TRUE(read_file(dir / "c.fnt") == read_file(dir / "a.fnt"));
        ASSERT_TRUE(read_file(dir / "d.txt") == read_file(dir / "b.txt"));
    }
}

}  // namespace
}  // namespace glyphmint
