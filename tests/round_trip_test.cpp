/*
 * Converts seeded random fonts from FNT to TXT and back and demands identical bytes at both ends,
 * first through the reader and writer functions in this process, then through the built program.
 * Each round writes a font to a.fnt, derives b.txt from it, and derives c.fnt and d.txt from
 * b.txt, so c.fnt must match a.fnt and d.txt must match b.txt. The files sit in one scratch folder
 * per test and are overwritten by the next round.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <random>
#include <string>

#include "fnt_file.h"
#include "font_record.h"
#include "random_fonts.h"
#include "test_support.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {
namespace {

using glyphmint_test::read_file;
using glyphmint_test::run_glyphmint;
using glyphmint_test::temp_dir;
using glyphmint_test::text_font;

// FNT -> TXT -> FNT gives back the same bytes, and reading the text and
// writing it again gives back the same text.
TEST(RoundTrip, BinaryThroughTextAndBack) {
    // The fixed seed gives the same sequence of fonts on each run, so the font number in a failure
    // trace is enough to find the font again.
    std::mt19937 rng(20240611);
    const temp_dir dir;
    const std::string fnt = (dir / "a.fnt").string();
    const std::string txt = (dir / "b.txt").string();
    const std::string fnt_again = (dir / "c.fnt").string();
    const std::string txt_again = (dir / "d.txt").string();
    // The capture must be ended by GetCapturedStderr below. An exception therefore leaves the loop
    // by break instead of leaving the test, so that the call is still reached.
    testing::internal::CaptureStderr();
    for (int i = 0; i < 300 && !HasFailure(); ++i) {
        SCOPED_TRACE("font " + std::to_string(i));
        try {
            write_fnt_font(text_font(rng), fnt.c_str());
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
        write_fnt_font(text_font(rng), (dir / "a.fnt").string().c_str());
        // The program runs inside the scratch folder, so it is given bare file names. The next
        // call puts -o before the input to exercise the other argument order as well.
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
