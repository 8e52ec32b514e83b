// The bridge's TrueType, OTB and WOFF2 destinations from the command line:
// a GDOS font goes to TrueType or OTB and back through FreeType to the same
// glyphs; a font whose codes name no characters is told of once; what
// TrueType or a bitmap strike cannot hold is refused, naming the file, and
// nothing is left.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"
#include "text_writer.h"

namespace glyphmint {
namespace {

namespace fs = std::filesystem;
using glyphmint_test::check_program_case;
using glyphmint_test::cli_case;
using glyphmint_test::read_file;
using glyphmint_test::run_program;
using glyphmint_test::source_file;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// The lines of a TXT font but those of the header fields an sfnt font does
// not carry: the font's id, its point size, and its ascent and half lines.
std::string glyphs_and_layout(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with("font_id ") && !line.starts_with("point ") &&
            !line.starts_with("ascent ") && !line.starts_with("half ")) {
            kept += line + '\n';
        }
    }
    return kept;
}

struct round_trip {
    std::string example;
    std::string destination;
    std::vector<std::string> there;  // options of the way there
    std::vector<std::string> back;   // and back
};

TEST(TruetypeCli, GdosThroughTruetypeOrOtbAndBackKeepsEveryGlyph) {
    const std::vector<round_trip> trips = {
        {"prop9x15.txt",
         "out.ttf",
         {"--charset", "system"},
         {"--charset", "system", "--size", "15"}},
        {"fixed8x13.txt", "out.ttf", {}, {"--size", "12"}},
        {"prop9x15.txt", "out.otb", {"--charset", "system"}, {"--charset", "system"}},
        {"fixed8x13.txt", "out.otb", {}, {}},
    };
    for (const round_trip& trip : trips) {
        const temp_dir dir;
        const std::string source = source_file("examples/" + trip.example);
        write_file(dir / "in.txt", source);
        std::vector<std::string> there = trip.there;
        there.insert(there.end(), {"in.txt", "-o", trip.destination});
        const auto to = run_program(GLYPHMINT_BRIDGE_BINARY, there, dir.path());
        ASSERT_EQ(to.status, 0) << trip.example << " " << to.err;
        EXPECT_EQ(to.err, "done.\n") << trip.example;
        std::vector<std::string> back = trip.back;
        back.insert(back.end(), {trip.destination, "-o", "back.txt"});
        const auto from = run_program(GLYPHMINT_BRIDGE_BINARY, back, dir.path());
        ASSERT_EQ(from.status, 0) << trip.example << " " << from.err;
        const auto result = read_file(dir / "back.txt");
        ASSERT_TRUE(result);
        EXPECT_EQ(glyphs_and_layout(*result), glyphs_and_layout(source))
            << trip.example << " through " << trip.destination;
    }
}

TEST(TruetypeCli, CodesWithoutCharactersAreCountedOnce) {
    for (const char* destination : {"out.ttf", "out.otb"}) {
        const temp_dir dir;
        write_text_font(glyphmint_test::code_font(0x1E, 0x82, {}, {0x41}),
                        (dir / "in.txt").string().c_str());
        const auto run =
            run_program(GLYPHMINT_BRIDGE_BINARY, {"in.txt", "-o", destination}, dir.path());
        EXPECT_EQ(run.status, 0);
        // 0x1E, 0x1F and 0x7F to 0x82.
        EXPECT_EQ(run.err, std::string(destination) +
                               ": 6 glyphs with codes outside 32..126 kept without a character; "
                               "--charset SET gives them theirs\ndone.\n");
        EXPECT_TRUE(fs::exists(dir / destination));
        // With the set, every glyph has its character.
        const auto with_set =
            run_program(GLYPHMINT_BRIDGE_BINARY,
                        {"--charset", "cp437", "in.txt", "-o", destination}, dir.path());
        EXPECT_EQ(with_set.err, "done.\n");
    }
}

// A BDF font of PIXEL_SIZE pixel_size and one glyph width pixels wide, its
// ink left pixels right of the pen.
std::string one_glyph_bdf(int width, int pixel_size, int left = 0) {
    std::string row(static_cast<std::size_t>((width + 7) / 8) * 2, 'F');
    return "STARTFONT 2.1\nFONT big\nSIZE 10 75 75\nFONTBOUNDINGBOX " + std::to_string(width) +
           " 1 0 0\nSTARTPROPERTIES 3\nPIXEL_SIZE " + std::to_string(pixel_size) +
           "\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING "
           "65\nSWIDTH 500 0\nDWIDTH " +
           std::to_string(width) + " 0\nBBX " + std::to_string(width) + " 1 " +
           std::to_string(left) + " 0\nBITMAP\n" + row + "\nENDCHAR\nENDFONT\n";
}

class TruetypeRefusal : public testing::TestWithParam<cli_case> {};

TEST_P(TruetypeRefusal, NamesTheFileAndLeavesNothing) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    Sfnt, TruetypeRefusal,
    testing::Values(
        cli_case{"an em of more than 2048 units",
                 {"in.bdf", "-o", "out.ttf"},
                 {{"in.bdf", one_glyph_bdf(8, 3000)}},
                 1,
                 "out.ttf: a font of 3000 pixels to the em, more than TrueType's 2048 units\n"
                 "aborted.\n",
                 {{"out.ttf", std::nullopt}}},
        cli_case{"a glyph further from the pen than a strike holds",
                 {"in.bdf", "-o", "out.otb"},
                 {{"in.bdf", one_glyph_bdf(8, 12, 200)}},
                 1,
                 "out.otb: a glyph of 8x1 pixels, advance 8, 200 right of the pen and 1 above "
                 "the baseline: more than a bitmap strike holds\naborted.\n",
                 {{"out.otb", std::nullopt}}}),
    [](const testing::TestParamInfo<cli_case>& row) {
        return glyphmint_test::test_name(row.param.name);
    });

}  // namespace
}  // namespace glyphmint
