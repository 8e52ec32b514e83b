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

const std::string USAGE =
    "Usage: \n"
    "  glyphmint-bridge <from> -o <to>\n"
    "  glyphmint-bridge -o <to> <from>\n"
    "    converts a font between any two of the types BDF, PSF, TXT, FNT, C.\n"
    "    the file types are inferred from the file extensions.\n"
    "    C is written only; --psf1 writes PSF version 1.\n"
    "  --charset SET, anywhere on the line: the characters of a GDOS font's codes\n"
    "    between GDOS and BDF: system, desktop, cp437, latin1 or a table's path.\n"
#if GLYPHMINT_FREETYPE
    "  glyphmint-bridge [--size PX] <from> -o <to>\n"
    "    reads PCF, FON, TTF and OTF (read only): an outline font drawn PX\n"
    "    pixels per em (1 to 1024), or the face PX pixels high of a FON file.\n"
#endif
    "  glyphmint-bridge [--scale N] [--sample TEXT] <from> -o <to>.png\n"
    "    draws the font as PNG (written only): a sheet of every glyph, or\n"
    "    TEXT set in it; each pixel N x N (1 to 64), the options anywhere.\n";

const std::string FIXED = source_file("examples/fixed8x13.txt");

TEST(PictureCli, OptionsStandAnywhere) {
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
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"font.txt", "-o", "font.fnt"},
             {"font.txt", "-o", "font.bdf"},
             {"font.txt", "-o", "from_txt.png"},
             {"font.fnt", "-o", "from_fnt.png"},
             {"font.bdf", "-o", "from_bdf.png"},
         }) {
        const run_result result = run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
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
        EXPECT_TRUE(picture->pixels == from_txt->pixels);
    }
}

TEST(PictureCli, SampleLeavesOutCodesWithoutGlyphsAndSaysHowMany) {
    const temp_dir dir;
    write_file(dir / "font.txt", FIXED);
    const run_result result =
        run_program(GLYPHMINT_BRIDGE_BINARY,
                    {"font.txt", "-o", "out.png", "--sample", "H\x01i\xff!\n\x7f"}, dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "left out 3 characters that the font has no glyph for\ndone.\n");
    const std::optional<grey_picture> picture = decode_png(dir / "out.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(rows_of(*picture), expected_sample(parse_txt_font(FIXED), {"Hi!", ""}, 2));
}

std::string case_name(const testing::TestParamInfo<cli_case>& row) {
    return test_name(row.param.name);
}

class PictureCase : public testing::TestWithParam<cli_case> {};

TEST_P(PictureCase, Run) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

cli_case refused(std::string name, std::vector<std::string> args, std::string err) {
    return {std::move(name),       std::move(args),
            {{"font.txt", FIXED}}, 1,
            std::move(err),        {{"out.png", std::nullopt}, {"out.bdf", std::nullopt}}};
}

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
                "cannot read PNG files\naborted.\n"),
        refused("a missing source", {"missing.txt", "-o", "out.png"}, "fopen\naborted.\n")),
    case_name);

}  // namespace
}  // namespace glyphmint_test
