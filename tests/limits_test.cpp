// The largest fonts each reader accepts, converted in every direction through
// the built binary: a binary font with the widest form (65535 bytes by 39
// rows) and a text font with all 256 codes, each 79 cells wide and 39 rows
// high.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

constexpr std::size_t ROWS = glyphmint::SIZE_LIMIT - 1;

std::string hex_word(unsigned value) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%04x, ", value);
    return buffer;
}

// The C array body: each value followed by ", ", a line break after every
// value whose index (code or word number) has its low three bits set.
std::string c_array(const std::vector<unsigned>& values, unsigned first_index) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        text += hex_word(values[i]);
        if (((first_index + i) & 7u) == 7u) {
            text += "\n    ";
        }
    }
    return text;
}

std::vector<unsigned> form_words(const std::string& form, std::size_t count) {
    std::vector<unsigned> words;
    for (std::size_t j = 0; j < count; ++j) {
        const unsigned high = static_cast<unsigned char>(form[2 * j]);
        const unsigned low = static_cast<unsigned char>(form[2 * j + 1]);
        words.push_back(high << 8 | low);
    }
    return words;
}

bool pixel(const std::string& form, std::size_t form_width, std::size_t row, std::size_t x) {
    const auto byte = static_cast<unsigned char>(form[row * form_width + x / 8]);
    return (byte & (0x80u >> (x % 8))) != 0;
}

// The header of the fixture fonts here: fnt_bytes' defaults (point 10, name
// "Test", max_char_width 8), cells up to 39 columns, ROWS rows.
glyphmint::font_record fixture_header(std::uint16_t first, std::uint16_t last) {
    glyphmint::font_record font;
    font.point = 10;
    font.name = {'T', 'e', 's', 't'};
    font.first_ade = first;
    font.last_ade = last;
    font.max_char_width = 8;
    font.max_cell_width = glyphmint::SIZE_LIMIT - 1;
    font.form_height = ROWS;
    return font;
}

// The rows of a character as the text writer draws them.
std::vector<std::string> rows_of(const std::string& form, std::size_t form_width, std::size_t off,
                                 std::size_t width) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < ROWS; ++r) {
        std::string row;
        for (std::size_t k = 0; k < width; ++k) {
            row += pixel(form, form_width, r, off + k) ? 'X' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

struct conversion {
    int status;
    std::string err;
    std::string out;
};

conversion convert(const temp_dir& dir, const std::string& from, const std::string& to) {
    const run_result run = run_glyphmint({from, "-o", to}, dir.path());
    return {run.status, run.err, read_file(dir / to).value_or("")};
}

// Checks the C file's fixed form_width/form_height members, its offset array
// exactly, and that its form array begins with every whole word of the form.
void check_c_file(const std::string& c_text, unsigned form_width, unsigned first_ade,
                  const std::vector<unsigned>& offsets, const std::string& form) {
    EXPECT_NE(c_text.find("    " + std::to_string(form_width) + ",  /* form_width */\n"),
              std::string::npos);
    EXPECT_NE(c_text.find("    39,  /* form_height */\n"), std::string::npos);
    const std::string off_start = "static UWORD off_table[] =\n{\n    ";
    const std::string dat_start = "static UWORD dat_table[] =\n{\n    ";
    const std::size_t off_at = c_text.find(off_start);
    const std::size_t dat_at = c_text.find(dat_start);
    ASSERT_NE(off_at, std::string::npos);
    ASSERT_NE(dat_at, std::string::npos);
    EXPECT_EQ(c_text.substr(off_at, dat_at - off_at),
              off_start + c_array(offsets, first_ade) + "\n};\n\n");
    const std::string words = c_array(form_words(form, form.size() / 2), 0);
    EXPECT_EQ(c_text.compare(dat_at + dat_start.size(), words.size(), words), 0);
    EXPECT_EQ(c_text.substr(c_text.size() - 4), "\n};\n");
}

TEST(Limits, WidestBinaryFormConvertsEveryWay) {
    constexpr unsigned FORM_WIDTH = 65535;
    std::string form(std::size_t{FORM_WIDTH} * ROWS, '\0');
    for (std::size_t i = 0; i < form.size(); ++i) {
        form[i] = static_cast<char>((i * 37 + i / FORM_WIDTH) & 0xFF);
    }
    // The last character ends at the last column an offset can name (0xFFFF
    // marks an absent entry); the one before it spans nearly the whole form.
    const std::vector<std::uint16_t> entries{0, 8, 16, 65527, 65534};
    const std::string font = fnt_bytes()
                                 .fields_of(fixture_header(65, 68))
                                 .set("form_width", FORM_WIDTH)
                                 .entries(entries)
                                 .form(form)
                                 .build();
    const temp_dir dir;
    write_file(dir / "in.fnt", font);

    const conversion fnt = convert(dir, "in.fnt", "out.fnt");
    EXPECT_EQ(fnt.status, 0);
    EXPECT_EQ(fnt.err, "done.\n");
    EXPECT_TRUE(fnt.out == font) << describe_difference(font, fnt.out);

    const conversion txt = convert(dir, "in.fnt", "out.txt");
    EXPECT_EQ(txt.status, 0);
    EXPECT_EQ(txt.err, "done.\n");
    txt_lines expected_lines(fixture_header(65, 68));
    for (unsigned c = 65; c <= 68; ++c) {
        const std::size_t off = entries[c - 65];
        expected_lines.character(text_heading(c),
                                 rows_of(form, FORM_WIDTH, off, entries[c - 64] - off));
    }
    const std::string expected = expected_lines.end_font().text();
    EXPECT_EQ(txt.out.size(), expected.size());
    EXPECT_TRUE(txt.out == expected) << describe_difference(expected, txt.out);

    const conversion c = convert(dir, "in.fnt", "out.c");
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.err, "done.\n");
    check_c_file(c.out, FORM_WIDTH, 65, {entries.begin(), entries.end()}, form);
}

TEST(Limits, FullestTextFontConvertsEveryWay) {
    constexpr unsigned WIDTH = 79;
    constexpr unsigned FORM_WIDTH = (256 * WIDTH + 7) / 8;
    std::string form(std::size_t{FORM_WIDTH} * ROWS, '\0');
    std::vector<std::uint16_t> entries;
    for (unsigned c = 0; c <= 256; ++c) {
        entries.push_back(static_cast<std::uint16_t>(c * WIDTH));
    }
    for (std::size_t r = 0; r < ROWS; ++r) {
        for (std::size_t x = 0; x < 256 * WIDTH; ++x) {
            if ((x * 7 + r * 3 + x / WIDTH) % 5 == 0) {
                auto& byte = form[r * FORM_WIDTH + x / 8];
                byte = static_cast<char>(static_cast<unsigned char>(byte) | (0x80u >> (x % 8)));
            }
        }
    }
    // Rows are wider than max_cell_width, which limits nothing but the
    // header's own check.
    txt_lines lines(fixture_header(0, 255));
    for (unsigned c = 0; c < 256; ++c) {
        lines.character(text_heading(c), rows_of(form, FORM_WIDTH, c * WIDTH, WIDTH));
    }
    const std::string text = lines.end_font().text();
    const std::string binary = fnt_bytes()
                                   .fields_of(fixture_header(0, 255))
                                   .set("form_width", FORM_WIDTH)
                                   .entries(entries)
                                   .form(form)
                                   .build();
    const temp_dir dir;
    write_file(dir / "in.txt", text);

    const conversion txt = convert(dir, "in.txt", "out.txt");
    EXPECT_EQ(txt.status, 0);
    EXPECT_EQ(txt.err, "done.\n");
    EXPECT_TRUE(txt.out == text) << describe_difference(text, txt.out);

    const conversion fnt = convert(dir, "in.txt", "out.fnt");
    EXPECT_EQ(fnt.status, 0);
    EXPECT_EQ(fnt.err, "done.\n");
    EXPECT_TRUE(fnt.out == binary) << describe_difference(binary, fnt.out);

    const conversion c = convert(dir, "in.txt", "out.c");
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.err, "done.\n");
    check_c_file(c.out, FORM_WIDTH, 0, {entries.begin(), entries.end()}, form);

    const conversion back = convert(dir, "out.fnt", "back.txt");
    EXPECT_EQ(back.status, 0);
    EXPECT_EQ(back.err, "done.\n");
    EXPECT_TRUE(back.out == text) << describe_difference(text, back.out);
}

}  // namespace
}  // namespace glyphmint_test
