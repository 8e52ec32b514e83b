// glyphmint-bridge's PNG pictures from the command line: the options before,
// between or after the files, what the picture shows, and every malformed
// option or misplaced use refused with its message and no file left.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture_support.h"
#include "test_support.h"

namespace glyphmint_test {
namespace {

// Runs the bridge program on real command lines and checks what it prints and which picture it
// writes. The accepted runs start from the same example font in a temporary directory of their
// own, then decode the PNG and compare it either with rows computed from the text font by
// expected_sample or with the picture of a second run. The refused runs are rows of one table:
// refused() fills in what they share, and PictureCase hands each row to check_program_case.
const std::string& USAGE = BRIDGE_USAGE;

const std::string FIXED = source_file("examples/fixed8x13.txt");

TEST(PictureCli, OptionsStandAnywhere) {
    // Four orders of one command. The newline inside the sample is part of a single argument, so
    // the text has two lines, "Hi!" and "A".
    const std::vector<std::vector<std::string>> commands = {
        {"--sample", "Hi!\nA", "--scale", "2", "font.txt", "-o", "out.png"},
        {"font.txt", "--scale", "2", "-o", "out.png", "--sample", "Hi!\nA"},
        {"-o", "out.png", "font.txt", "--sample", "Hi!\nA", "--scale", "2"},
        {"--scale", "2", "-o", "out.png", "--sample", "Hi!\nA", "font.txt"},
    };
    const std::vector<std::string> expected =
        expected_sample(parse_txt_font(FIXED), {"Hi!", "A"}, 2);
    for (const std::vector<std::string>& args : commands) {
        SCOPED_TRACE(args.front() + " " + args[1] + " ...");
        // A new directory for each order, so that a picture left by an earlier one cannot pass for
        // this one's.
        const temp_dir dir;
        write_file(dir / "font.txt", FIXED);
        const run_result result = run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "done.\n");
        const std::optional<grey_picture> picture = decode_png(dir / "out.png");
        ASSERT_TRUE(picture);
        EXPECT_EQ(rows_of(*picture), expected);
    }
}

TEST(PictureCli, SheetAtTheDefaultScaleAndFromEveryReadableFormat) {
    const temp_dir dir;
    write_file(dir / "font.txt", FIXED);
    // The order counts: the first two runs make font.fnt and font.bdf, which the last two read.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"font.txt", "-o", "font.fnt"},
             {"font.txt", "-o", "font.bdf"},
             {"font.txt", "-o", "from_txt.png"},
             {"font.fnt", "-o", "from_fnt.png"},
             {"font.bdf", "-o", "from_bdf.png"},
         }) {
        const run_result result = run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
        // Stops at the first failure, since later runs need the files of earlier ones.
        ASSERT_EQ(result.err, "done.\n") << args.front() << " -o " << args.back();
    }
    const std::optional<grey_picture> from_txt = decode_png(dir / "from_txt.png");
    ASSERT_TRUE(from_txt);
    EXPECT_EQ(from_txt->texts.at("Description"), "specimen sheet at scale 2");
    for (const char* other : {"from_fnt.png", "from_bdf.png"}) {
        SCOPED_TRACE(other);
        const std::optional<grey_picture> picture = decode_png(dir / other);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->width, from_txt->width);
        EXPECT_EQ(picture->height, from_txt->height);
        // Compared inside EXPECT_TRUE, so a failure prints no pixel values.
        EXPECT_TRUE(picture->pixels == from_txt->pixels);
    }
}

TEST(PictureCli, SampleLeavesOutCodesWithoutGlyphsAndSaysHowMany) {
    const temp_dir dir;
    write_file(dir / "font.txt", FIXED);
    // Without a character set the bytes are the codes themselves, so 0xFF is accepted here though
    // it is not UTF-8. The bytes 0x01, 0xFF and 0x7F make the three left out; the newline only
    // parts the lines. A hex escape runs on through every hex digit after it, so a letter from A
    // to F must not directly follow one.
    const run_result result =
        run_program(GLYPHMINT_BRIDGE_BINARY,
                    {"font.txt", "-o", "out.png", "--sample", "H\x01i\xff!\n\x7f"}, dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "left out 3 characters that the font has no glyph for\ndone.\n");
    const std::optional<grey_picture> picture = decode_png(dir / "out.png");
    ASSERT_TRUE(picture);
    // The second line held only 0x7F and stays as an empty line.
    EXPECT_EQ(rows_of(*picture), expected_sample(parse_txt_font(FIXED), {"Hi!", ""}, 2));
}

TEST(PictureCli, SampleUnderACharacterSetIsUtf8MappedToTheSetsCodes) {
    const temp_dir dir;
    write_file(dir / "font.txt", FIXED);
    const run_result by_bytes = run_program(
        GLYPHMINT_BRIDGE_BINARY, {"font.txt", "-o", "bytes.png", "--sample", "A~z"}, dir.path());
    ASSERT_EQ(by_bytes.err, "done.\n");
    // Under cp437 the sign U+2302 is code 0x7F, which the font lacks, and
    // the other characters are the ASCII codes the bytes give.
    const run_result by_set = run_program(
        GLYPHMINT_BRIDGE_BINARY,
        {"--charset", "cp437", "font.txt", "-o", "set.png", "--sample", "A\u2302~z"}, dir.path());
    EXPECT_EQ(by_set.err, "left out 1 character that the font has no glyph for\ndone.\n");
    const std::optional<grey_picture> bytes = decode_png(dir / "bytes.png");
    const std::optional<grey_picture> set = decode_png(dir / "set.png");
    ASSERT_TRUE(bytes && set);
    // Equal pixels also show that the character left out leaves no gap between "A" and "~".
    EXPECT_TRUE(bytes->pixels == set->pixels);
}

// GoogleTest wants parameter names unique and without spaces, so the row names go through
// test_name.
std::string case_name(const testing::TestParamInfo<cli_case>& row) {
    return test_name(row.param.name);
}

class PictureCase : public testing::TestWithParam<cli_case> {};

TEST_P(PictureCase, Run) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

// Every refused row starts with font.txt present, expects status 1, and lists both output names
// with no content. A row that writes to another name needs that name added here.
cli_case refused(std::string name, std::vector<std::string> args, std::string err) {
    return {std::move(name),       std::move(args),
            {{"font.txt", FIXED}}, 1,
            std::move(err),        {{"out.png", std::nullopt}, {"out.bdf", std::nullopt}}};
}

// Command lines of the wrong form get the usage text; the other refusals get a message of their
// own and "aborted." The repeated scale has the same value twice, so repetition alone is refused.
// font.png is never created, yet its message is about the format and not a missing file. The two
// samples that are not UTF-8 need --charset, because without it any byte counts as a code.
INSTANTIATE_TEST_SUITE_P(
    Options, PictureCase,
    testing::Values(
        refused("scale 0", {"--scale", "0", "font.txt", "-o", "out.png"}, USAGE),
        refused("scale 65", {"--scale", "65", "font.txt", "-o", "out.png"}, USAGE),
        refused("scale with a sign", {"--scale", "+2", "font.txt", "-o", "out.png"}, USAGE),
        refused("scale not a number", {"--scale", "2x", "font.txt", "-o", "out.png"}, USAGE),
        refused("scale empty", {"--scale", "", "font.txt", "-o", "out.png"}, USAGE),
        refused("scale twice", {"--scale", "2", "--scale", "2", "font.txt", "-o", "out.png"},
                USAGE),
        refused("sample twice", {"--sample", "a", "--sample", "b", "font.txt", "-o", "out.png"},
                USAGE),
        refused("scale without its value", {"font.txt", "-o", "out.png", "--scale"}, USAGE),
        refused("sample without its value", {"font.txt", "-o", "out.png", "--sample"}, USAGE),
        refused("an option to a font file", {"--scale", "2", "font.txt", "-o", "out.bdf"},
                "--scale and --sample are options of PNG pictures\naborted.\n"),
        refused("a picture as source", {"font.png", "-o", "out.bdf"},
                "font.png: the bridge writes PNG files but does not read them; it reads " +
                    BRIDGE_READS + "\naborted.\n"),
        refused("sample not UTF-8 under a set",
                {"--charset", "latin1", "--sample", "\xff", "font.txt", "-o", "out.png"},
                "--sample TEXT is not UTF-8 text\naborted.\n"),
        refused("sample with a lead byte past F4 under a set",
                {"--charset", "latin1", "--sample", "\xf8\x80\x80", "font.txt", "-o", "out.png"},
                "--sample TEXT is not UTF-8 text\naborted.\n"),
        refused("a missing source", {"missing.txt", "-o", "out.png"},
                "cannot open missing.txt: No such file or directory\naborted.\n")),
    case_name);

}  // namespace
}  // namespace glyphmint_test
