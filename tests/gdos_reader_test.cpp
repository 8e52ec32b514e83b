// The GDOS reader on files the tests make: chains of sections with mixed
// flags, signed horizontal offsets, flag 0x0004 in a little-endian file,
// padding, short last forms, and every refusal with its message; then the
// real fonts of ../shared/fonts, when the folder is there.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gdos_fixture.h"
#include "formats/gdos/gdos_reader.h"
#include "glyphmint.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using gdos_fixture::font_file;
using gdos_fixture::section;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// Each glyph as "code width pre post" and its cell's rows in '#' and '.'.
std::string describe(const gdos_font& font) {
    std::string out;
    for (const gdos_glyph& g : font.glyphs) {
        const font_record& s = font.sections[g.section].fields;
        out += std::to_string(g.code) + " " + std::to_string(g.width) + " " +
               std::to_string(g.pre) + " " + std::to_string(g.post) + ":";
        for (unsigned r = 0; r < s.form_height; ++r) {
            out += ' ';
            for (unsigned x = 0; x < g.width; ++x) {
                out += get_bit(s.dat_table.data() + std::size_t{r} * s.form_width, g.column + x)
                           ? '#'
                           : '.';
            }
        }
        out += '\n';
    }
    return out;
}

// What reading bytes gives: the glyphs, or "refused: " and the message, and
// the warnings; NAME stands for the file's path.
struct outcome {
    std::string glyphs;
    std::string warnings;
};

// The file's reading and the reading of the same bytes in memory must agree.
outcome read_bytes(const std::string& bytes) {
    const temp_dir dir;
    const std::string path = (dir / "font.fnt").string();
    write_file(path, bytes);
    const std::vector<std::uint8_t> held(bytes.begin(), bytes.end());
    outcome results[2];
    for (int k = 0; k < 2; ++k) {
        outcome& result = results[k];
        testing::internal::CaptureStderr();
        try {
            result.glyphs = describe(k == 0 ? read_gdos_font(path.c_str())
                                            : gdos_font_from_bytes(held, path.c_str()));
        } catch (const fatal_error& e) {
            result.glyphs = std::string("refused: ") + e.what();
        }
        result.warnings = testing::internal::GetCapturedStderr();
        for (std::string* text : {&result.glyphs, &result.warnings}) {
            for (std::size_t at; (at = text->find(path)) != std::string::npos;) {
                text->replace(at, path.size(), "NAME");
            }
        }
    }
    EXPECT_EQ(results[1].glyphs, results[0].glyphs) << "read in memory";
    EXPECT_EQ(results[1].warnings, results[0].warnings) << "read in memory";
    return results[0];
}

// The default section's two glyphs, A and B, 8 columns each in a 2 x 2 form.
const std::string AB = "65 8 0 0: #......# ..#..#..\n66 8 0 0: .#....#. ...##...\n";

section with(std::vector<std::pair<std::int8_t, std::int8_t>> pre_post, bool compressed) {
    section s;
    s.pre_post = std::move(pre_post);
    s.compressed = compressed;
    return s;
}

// Three sections: compressed with offsets, plain with the extended header,
// compressed without offsets.
std::vector<section> three_sections() {
    section second;
    second.first_ade = 67;
    second.last_ade = 67;
    second.form_width = 1;
    second.offsets = {0, 4};
    second.form = "\xF0\x0F";
    second.extended = true;
    section third;
    third.first_ade = 68;
    third.last_ade = 69;
    third.form_width = 1;
    third.offsets = {0, 3, 8};
    third.form = "\xC3\x3C";
    third.compressed = true;
    return {with({{1, 0}, {0, 2}}, true), second, third};
}

struct read_case {
    std::string name;
    std::vector<section> sections;
    std::string after;  // bytes added after the font
    std::string glyphs;
    std::string warnings;
};

std::ostream& operator<<(std::ostream& os, const read_case& c) {
    return os << c.name;
}

class Reads : public testing::TestWithParam<read_case> {};

TEST_P(Reads, InBothByteOrders) {
    const read_case& c = GetParam();
    for (const bool little_endian : {false, true}) {
        SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
        const outcome got = read_bytes(font_file(c.sections, little_endian) + c.after);
        EXPECT_EQ(got.glyphs, c.glyphs);
        EXPECT_EQ(got.warnings, c.warnings);
    }
}

section flagged(std::uint16_t flags) {
    section s;
    s.flags = flags;
    return s;
}

section past_the_form() {
    section s;
    s.offsets = {0, 8, 24};
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reads,
    testing::Values(read_case{"one plain section", {section{}}, "", AB, ""},
                    read_case{"three sections with mixed flags", three_sections(), "",
                              "65 8 1 0: #......# ..#..#..\n66 8 0 2: .#....#. ...##...\n"
                              "67 4 0 0: #### ....\n68 3 0 0: ##. ..#\n69 5 0 0: ...## ###..\n",
                              ""},
                    read_case{"signed offsets of both signs",
                              {with({{-2, -3}, {25, 6}}, false)},
                              "",
                              "65 8 -2 -3: #......# ..#..#..\n66 8 25 6: .#....#. ...##...\n",
                              ""},
                    read_case{"flag 0x0004 changes nothing", {flagged(0x0004)}, "", AB, ""},
                    read_case{
                        "padding after the font", {with({}, true)}, std::string(128, '\0'), AB, ""},
                    read_case{"a character past its form is left out",
                              {past_the_form()},
                              "",
                              "65 8 0 0: #......# ..#..#..\n",
                              "char 66: offset 8 + width 16 out of range (16)\n"}),
    [](const testing::TestParamInfo<read_case>& param) {
        return glyphmint_test::test_name(param.param.name);
    });

// A last section whose form or stream lacks its end: read as far as it goes,
// the rest blank, one warning with the count. The stream's cut words code
// only the blank rows at the bottom, so the glyphs are those of the whole.
TEST(ReadsShortLastSection, LeavesTheRestBlankWithOneWarning) {
    for (const bool little_endian : {false, true}) {
        SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
        section tall = with({{1, 1}, {0, 0}}, true);
        tall.form_height = 12;
        tall.form.resize(2 * 12, '\0');
        const std::string whole = font_file({tall}, little_endian);
        const outcome complete = read_bytes(whole);
        const outcome cut = read_bytes(whole.substr(0, whole.size() - 2));
        EXPECT_EQ(cut.glyphs, complete.glyphs);
        EXPECT_EQ(cut.warnings,
                  "NAME: its last 2 bytes are missing; the rest of its form is left blank\n");

        const std::string plain = font_file({section{}}, little_endian);
        const outcome one_short = read_bytes(plain.substr(0, plain.size() - 1));
        EXPECT_EQ(one_short.glyphs, "65 8 0 0: #......# ..#..#..\n66 8 0 0: .#....#. ........\n");
        EXPECT_EQ(one_short.warnings,
                  "NAME: its last byte is missing; the rest of its form is left blank\n");
    }
}

// A file changed after it was made: bytes at a position set to a value.
struct refused_case {
    std::string name;
    std::vector<section> sections;
    std::size_t cut;                                           // bytes dropped from the end
    std::vector<std::pair<std::size_t, std::uint32_t>> set32;  // 32-bit fields set
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const refused_case& c) {
    return os << c.name;
}

class Refuses : public testing::TestWithParam<refused_case> {};

TEST_P(Refuses, WithTheFileAndWhatIsWrong) {
    const refused_case& c = GetParam();
    for (const bool little_endian : {false, true}) {
        SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
        std::string bytes = font_file(c.sections, little_endian);
        for (const auto& [at, value] : c.set32) {
            gdos_fixture::put32(bytes, at, value, little_endian);
        }
        bytes.resize(bytes.size() - c.cut);
        EXPECT_EQ(read_bytes(bytes).glyphs, "refused: " + c.message);
    }
}

section custom_stream(std::string bits) {
    section s;
    s.compressed = true;
    s.stream_bits = std::move(bits);
    return s;
}

// Bytes of the default section compressed, and of that section's file.
const std::size_t STREAM = gdos_fixture::compress(section{}.form, 2, 2, false).size();
const std::size_t COMPRESSED = font_file({with({}, true)}, false).size();

// Two compressed sections, the second pointing back at itself.
std::vector<section> looping() {
    section second = with({}, true);
    second.first_ade = 67;
    second.last_ade = 68;
    return {with({}, true), second, section{}};
}

section sized(std::uint16_t first, std::uint16_t last, std::uint16_t width, std::uint16_t height) {
    section s;
    s.first_ade = first;
    s.last_ade = last;
    s.form_width = width;
    s.form_height = height;
    return s;
}

// Where the compressed default section's stream size lies: 150. The second
// section of a chain of two compressed ones starts after the first's 152 +
// 6 + its stream.
INSTANTIATE_TEST_SUITE_P(
    Cases, Refuses,
    testing::Values(
        refused_case{"a file shorter than a header",
                     {section{}},
                     font_file({section{}}, false).size() - 40,
                     {},
                     "NAME: not a GDOS font: 40 bytes, shorter than a font header (88)"},
        refused_case{"a next section outside the file",
                     {with({}, true)},
                     0,
                     {{88, 100000}},
                     "NAME: section 2 at byte 100000 lies outside the file"},
        refused_case{
            "a chain that loops",
            looping(),
            font_file({section{}}, false).size(),
            {{COMPRESSED + 88, COMPRESSED}},
            "NAME: section 3 at byte " + std::to_string(COMPRESSED) + " overlaps section 2"},
        refused_case{"two sections for one code",
                     {with({}, true), sized(66, 67, 2, 2)},
                     0,
                     {},
                     "NAME: section 2 defines codes 66 to 67, and section 1 65 to 66"},
        refused_case{"a wrong code range",
                     {sized(65, 300, 2, 2)},
                     0,
                     {},
                     "NAME: not a GDOS font: section 1: codes 65 to 300, where GDOS codes run upward "
                     "from 0 to 255"},
        refused_case{"a form too large",
                     {sized(65, 66, 65535, 65535)},
                     0,
                     {},
                     "NAME: section 1: a form of 65535 x 65535 bytes takes the font past "
                     "the 32 MiB the bridge reads"},
        refused_case{"an offset table cut short",
                     {section{}},
                     4 + 2,
                     {},
                     "NAME: not a GDOS font: section 1: its offset table at byte 88 needs 6 "
                     "bytes, 4 are in the file"},
        refused_case{"a cut form in a section that is not the last",
                     {with({}, true), sized(67, 68, 2, 2)},
                     font_file({sized(67, 68, 2, 2)}, false).size() + 1,
                     {},
                     "NAME: section 1: its compressed form at byte 158 needs " +
                         std::to_string(STREAM) + " bytes, " + std::to_string(STREAM - 1) +
                         " are in the file"},
        refused_case{"a stream that runs past its size",
                     {custom_stream("1000 0")},
                     0,
                     {},
                     "NAME: section 1: the compressed form runs past its 2 bytes (1 of 32 "
                     "bits made)"},
        refused_case{"a run past the form",
                     {custom_stream("00001 000000")},
                     0,
                     {},
                     "NAME: section 1: the compressed form codes a run past the end of the "
                     "form"}),
    [](const testing::TestParamInfo<refused_case>& param) {
        return glyphmint_test::test_name(param.param.name);
    });

// The compressed form must start before the section's end.
TEST(RefusesStreams, ThatStartAfterTheEndOfTheSection) {
    for (const bool little_endian : {false, true}) {
        std::string bytes = font_file({with({}, true)}, little_endian);
        gdos_fixture::put16(bytes, 150, 0, little_endian);
        EXPECT_EQ(read_bytes(bytes).glyphs,
                  "refused: NAME: section 1: the compressed form starts at byte 158, after "
                  "the end of the section (152)");
    }
}

// The real fonts: every one is read, every glyph in its form.
TEST(ReadsRealFonts, EveryFileOfTheFolder) {
    const std::filesystem::path folder =
        std::filesystem::path(GLYPHMINT_SOURCE_DIR) / ".." / "shared" / "fonts";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << "no real fonts in " << folder;
    }
    int fonts = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".md") {
            continue;
        }
        SCOPED_TRACE(entry.path().string());
        testing::internal::CaptureStderr();
        const gdos_font font = read_gdos_font(entry.path().c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_FALSE(font.glyphs.empty());
        ++fonts;
    }
    EXPECT_GT(fonts, 0);
}

}  // namespace
}  // namespace glyphmint
