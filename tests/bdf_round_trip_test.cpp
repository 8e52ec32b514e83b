// Round trips through BDF on generated fonts and on the examples: TXT -> BDF
// -> TXT gives back the same bytes for every text font, FNT -> BDF -> FNT the
// same bytes as FNT -> TXT -> FNT whenever that succeeds, and the BDF writer
// warns about exactly the characters the text writer leaves out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "bridge.h"
#include "failure.h"
#include "fnt_file.h"
#include "font_record.h"
#include "random_fonts.h"
#include "test_support.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {
namespace {

using glyphmint_test::any_font;
using glyphmint_test::describe_difference;
using glyphmint_test::read_file;
using glyphmint_test::run_program;
using glyphmint_test::source_file;
using glyphmint_test::temp_dir;

// Whether any character that the writers write is wider than a BDF cell the
// reader keeps.
bool has_too_wide_character(const font_record& font) {
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        const unsigned off = font.off_table[c];
        if (off != OFF_ABSENT && off + font.width_table[c] <= 8u * font.form_width &&
            font.width_table[c] > WIDEST_PACKED_CELL) {
            return true;
        }
    }
    return false;
}

// Writes font through writer and returns what it printed on standard error.
template <typename Writer>
std::string warnings_of(Writer writer, const font_record& font, const std::string& path) {
    testing::internal::CaptureStderr();
    writer(font, path.c_str());
    return testing::internal::GetCapturedStderr();
}

TEST(BdfRoundTrip, GeneratedFontsKeepWhatTheTextFormKeeps) {
    std::mt19937 rng(1912);
    const temp_dir dir;
    const std::string source = (dir / "source.fnt").string();
    const std::string as_txt = (dir / "as.txt").string();
    const std::string via_txt = (dir / "via-txt.fnt").string();
    const std::string as_bdf = (dir / "as.bdf").string();
    const std::string via_bdf = (dir / "via-bdf.fnt").string();
    const std::string txt_bdf = (dir / "txt.bdf").string();
    const std::string txt_again = (dir / "again.txt").string();
    int through_text = 0;
    for (int i = 0; i < 400 && !HasFailure(); ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        write_fnt_font(any_font(rng), source.c_str());
        const font_record font = read_fnt_font(source.c_str());

        const std::string text_warnings = warnings_of(write_text_font, font, as_txt);
        const std::string bdf_warnings = warnings_of(write_bdf_record, font, as_bdf);
        EXPECT_EQ(bdf_warnings, text_warnings);

        bool text_route = true;
        font_record from_text;
        try {
            testing::internal::CaptureStderr();
            from_text = read_text_font(as_txt.c_str());
            (void)testing::internal::GetCapturedStderr();
            write_fnt_font(from_text, via_txt.c_str());
        } catch (const std::exception&) {
            (void)testing::internal::GetCapturedStderr();
            text_route = false;
        }

        font_record from_bdf;
        try {
            testing::internal::CaptureStderr();
            from_bdf = read_bdf_record(as_bdf.c_str());
            (void)testing::internal::GetCapturedStderr();
        } catch (const fatal_error& failure) {
            (void)testing::internal::GetCapturedStderr();
            EXPECT_TRUE(has_too_wide_character(font)) << failure.what();
            EXPECT_FALSE(text_route);
            continue;
        }
        EXPECT_FALSE(has_too_wide_character(font));
        write_fnt_font(from_bdf, via_bdf.c_str());
        if (!text_route) {
            continue;
        }
        ++through_text;
        const std::string expected = read_file(via_txt).value_or("");
        const std::string actual = read_file(via_bdf).value_or("");
        EXPECT_TRUE(actual == expected) << describe_difference(expected, actual);

        // The text font through BDF and back.
        write_bdf_record(from_text, txt_bdf.c_str());
        write_text_font(read_bdf_record(txt_bdf.c_str()), txt_again.c_str());
        const std::string text = read_file(as_txt).value_or("");
        const std::string text_again = read_file(txt_again).value_or("");
        EXPECT_TRUE(text_again == text) << describe_difference(text, text_again);
    }
    // Enough of the fonts go through the text form for the comparison to
    // mean something.
    EXPECT_GT(through_text, 80);
}

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Characters the writers write: present and inside the form.
int written_characters(const font_record& font) {
    int count = 0;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        count += font.off_table[c] != OFF_ABSENT &&
                 font.off_table[c] + font.width_table[c] <= 8u * font.form_width;
    }
    return count;
}

// What bdftopcf and FontForge say about the BDF files the bridge writes for
// generated fonts of every shape: nothing, and FontForge opens every one. A
// font without characters still has the one blank unencoded glyph that BDF
// asks for, and bdftopcf says, rightly, that no glyph has a code.
TEST(BdfRoundTrip, GeneratedBdfGoesThroughBdftopcfAndFontForge) {
    if (!have_program("bdftopcf") || !have_program("fontforge")) {
        GTEST_SKIP() << "needs bdftopcf and fontforge (Debian packages xfonts-utils, "
                        "fontforge-nox)";
    }
    constexpr int FONTS = 60;
    std::mt19937 rng(2112);
    const temp_dir dir;
    const std::string source = (dir / "source.fnt").string();
    std::string files;
    std::vector<bool> empty;
    for (int i = 0; i < FONTS; ++i) {
        write_fnt_font(any_font(rng), source.c_str());
        const font_record font = read_fnt_font(source.c_str());
        empty.push_back(written_characters(font) == 0);
        const std::string bdf = (dir / ("font" + std::to_string(i) + ".bdf")).string();
        testing::internal::CaptureStderr();
        write_bdf_record(font, bdf.c_str());
        (void)testing::internal::GetCapturedStderr();
        files += " '" + bdf + "'";
    }
    const std::string pcf = (dir / "font.pcf").string();
    ASSERT_EQ(std::system(("for f in" + files + "; do bdftopcf -o '" + pcf +
                           "' \"$f\" 2>\"$f.err\" || exit 1; done")
                              .c_str()),
              0);
    int empty_fonts = 0;
    for (int i = 0; i < FONTS; ++i) {
        const std::string said =
            read_file(dir / ("font" + std::to_string(i) + ".bdf.err")).value_or("?");
        if (empty[static_cast<std::size_t>(i)]) {
            ++empty_fonts;
            EXPECT_NE(said.find("No characters with valid encodings"), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "") << "bdftopcf complained about font " << i;
        }
    }
    EXPECT_LT(empty_fonts, FONTS);

    const std::string err = (dir / "err").string();
    const std::string opened = (dir / "opened").string();
    const std::string script =
        "i = 1; while (i < $argc); Open($argv[i]); Print(\"opened\"); Close(); i++; endloop";
    ASSERT_EQ(std::system(("fontforge -lang=ff -c '" + script + "'" + files + " >'" + opened +
                           "' 2>'" + err + "'")
                              .c_str()),
              0)
        << read_file(err).value_or("");
    const std::string said = read_file(opened).value_or("");
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), FONTS) << said;
    for (const char* complaint : {"rror", "arning", "ailed", "nvalid"}) {
        EXPECT_EQ(read_file(err).value_or("").find(complaint), std::string::npos)
            << read_file(err).value_or("");
    }
}

class ExampleThroughBdf : public testing::TestWithParam<const char*> {};

TEST_P(ExampleThroughBdf, ComesBackIdentical) {
    const temp_dir dir;
    const std::string text = source_file(GetParam());
    glyphmint_test::write_file(dir / "font.txt", text);
    const std::string bridge = GLYPHMINT_BRIDGE_BINARY;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"font.txt", "-o", "font.bdf"},
          std::vector<std::string>{"font.bdf", "-o", "back.txt"},
          std::vector<std::string>{"font.bdf", "-o", "back.fnt"},
          std::vector<std::string>{"back.fnt", "-o", "again.bdf"}}) {
        const auto result = run_program(bridge, args, dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "done.\n");
    }
    EXPECT_TRUE(read_file(dir / "back.txt") == text);
    EXPECT_TRUE(read_file(dir / "again.bdf") == read_file(dir / "font.bdf"));
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleThroughBdf,
                         testing::Values("examples/fixed8x13.txt", "examples/prop9x15.txt"));

}  // namespace
}  // namespace glyphmint
