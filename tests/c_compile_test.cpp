// The generated C compiled for real: each font is written as C by the built
// program, compiled with gcc and with clang together with our own portab.h
// and fontdef.h (c_headers/) and drawing program (tests/c_compile/), and the drawing the
// compiled data gives must equal the text font the program writes for the
// same source, byte for byte.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

constexpr std::uint16_t ABSENT = 0xFFFF;

// A font of codes first .. first + widths.size() - 1 standing side by side
// from column 0; a width of ABSENT makes the code absent. The form has
// spare_bytes more per row than the characters need, filled with a fixed
// pseudo-random pattern.
fnt_bytes packed_font(std::uint16_t first, const std::vector<std::uint16_t>& widths,
                      std::uint16_t height, std::uint16_t spare_bytes) {
    std::vector<std::uint16_t> entries;
    std::uint16_t column = 0;
    for (const std::uint16_t w : widths) {
        entries.push_back(w == ABSENT ? ABSENT : column);
        column = static_cast<std::uint16_t>(column + (w == ABSENT ? 0 : w));
    }
    entries.push_back(column);
    const auto form_width = static_cast<std::uint16_t>((column + 7) / 8 + spare_bytes);
    std::string form;
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < std::size_t{form_width} * height; ++i) {
        state = state * 1103515245u + 12345u;
        form.push_back(static_cast<char>(state >> 16));
    }
    return fnt_bytes()
        .set("first_ade", first)
        .set("last_ade", static_cast<std::uint16_t>(first + widths.size() - 1))
        .entries(entries)
        .set("form_width", form_width)
        .set("form_height", height)
        .form(form);
}

struct compile_case {
    std::string name;
    std::string font;
    std::string destination = "font.c";  // the C file, in a folder the test makes
};

std::vector<compile_case> compile_cases() {
    std::vector<std::uint16_t> all_codes;
    for (unsigned c = 0; c < 256; ++c) {
        all_codes.push_back(c % 17 == 5 ? ABSENT : static_cast<std::uint16_t>(c * 7 % 11));
    }
    return {
        // Widths 3, 5, -, 7, 1, 0, 8: 24 columns in a 3 x 5 form, so the
        // last form byte stands alone in the high half of a word.
        {"proportional, odd form, quoted name", packed_font(65, {3, 5, ABSENT, 7, 1, 0, 8}, 5, 0)
                                                    .set("font_id", 0x7FFF)
                                                    .set("point", 12)
                                                    .name("Q\"uot\xE9 \\ mark")
                                                    .set("top", 9)
                                                    .set("ascent", 7)
                                                    .set("half", 4)
                                                    .set("descent", 2)
                                                    .set("bottom", 3)
                                                    .set("max_char_width", 8)
                                                    .set("max_cell_width", 9)
                                                    .set("left_offset", 1)
                                                    .set("right_offset", 2)
                                                    .set("thicken", 1)
                                                    .set("ul_size", 1)
                                                    .set("lighten", 0x5555)
                                                    .set("skew", 0xAAAA)
                                                    .set("flags", 0x0008)
                                                    .build()},
        // Every code, some absent, widths 0 to 10; an odd form of more than
        // a thousand words, so the text comes out in several pieces.
        {"codes 0 to 255", packed_font(0, all_codes, 13, 1)
                               .set("font_id", 1)
                               .set("point", 258)
                               .name("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef")
                               .set("max_char_width", 10)
                               .set("max_cell_width", 10)
                               .build()},
        {"empty form", packed_font(65, {0, 0, 0}, 3, 0).build()},
        // Under -std=c99 the compiler reads trigraphs, and a folder name
        // ending in a star puts "*/" into the opening comment: the name must
        // still come back byte for byte, and the comment must not end early.
        {"trigraph name, star folder",
         packed_font(65, {3, 5}, 4, 0)  // "?\?" keeps this file free of trigraphs.
             .name("?\?=?\?(?\?/?\?)?\?'?\?<?\?!?\?>?\?-?\?\?")
             .build(),
         "x*/font.c"},
    };
}

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The generated text always carries F_STDFORM | F_MONOSPACE | F_DEFAULT,
// 0x0d with our fontdef.h, whatever flags the record had.
std::string with_compiled_flags(std::string text) {
    const std::size_t at = text.find("\nflags ");
    const std::size_t end = text.find('\n', at + 1);
    return text.replace(at + 1, end - at - 1, "flags 0x0d");
}

class CCompile : public testing::TestWithParam<std::string> {};

TEST_P(CCompile, DrawingOfCompiledFontEqualsTextFont) {
    const std::string compiler = GetParam();
    if (shell("command -v " + compiler + " >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << compiler << " is not installed";
    }
    const std::string support = std::string(GLYPHMINT_SOURCE_DIR) + "/tests/c_compile";
    const std::string headers = std::string(GLYPHMINT_SOURCE_DIR) + "/c_headers";
    for (const compile_case& c : compile_cases()) {
        SCOPED_TRACE(c.name);
        const temp_dir dir;
        write_file(dir / "in.fnt", c.font);
        const std::filesystem::path folder = std::filesystem::path(c.destination).parent_path();
        if (!folder.empty()) {
            std::filesystem::create_directories(dir / folder);
        }
        const run_result to_c = run_glyphmint({"in.fnt", "-o", c.destination}, dir.path());
        const run_result to_text = run_glyphmint({"in.fnt", "-o", "font.txt"}, dir.path());
        ASSERT_EQ(to_c.err, "done.\n");
        ASSERT_EQ(to_text.err, "done.\n");

        const std::string in_dir = "cd '" + dir.path().string() + "' && ";
        const int compiled =
            shell(in_dir + compiler + " -std=c99 -Wall -Wextra -Werror -I'" + headers +
                  "' -o draw '" + c.destination + "' '" + support + "/draw.c' >cc.log 2>&1");
        ASSERT_EQ(compiled, 0) << compiler << " says:\n" << read_file(dir / "cc.log").value_or("");
        ASSERT_EQ(shell(in_dir + "./draw >drawn.txt"), 0);

        const std::string expected = with_compiled_flags(read_file(dir / "font.txt").value_or(""));
        const std::string drawn = read_file(dir / "drawn.txt").value_or("");
        EXPECT_TRUE(drawn == expected) << describe_difference(expected, drawn);
    }
}

INSTANTIATE_TEST_SUITE_P(Compilers, CCompile, testing::Values("gcc", "clang"),
                         [](const testing::TestParamInfo<std::string>& param) {
                             return param.param;
                         });

}  // namespace
}  // namespace glyphmint_test
