// The run budget (model/run_budget.h): its limits and messages, and hostile
// files of a few kilobytes, made here, that once cost gigabytes, each run
// under a limit on the bridge's address space with its exact message.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "failure.h"
#include "model/run_budget.h"
#if GLYPHMINT_FREETYPE
#include "formats/freetype/freetype_font.h"
#endif
#include "gzip_data.h"
#include "test_support.h"
#include "truetype_builder.h"

namespace {

using glyphmint::fatal_error;
using namespace glyphmint_test;

// What the bridge may map of address space in every hostile run: a font at
// the limits, and a hostile one refused, each stays far within it.
constexpr std::uint64_t RUN_SPACE = std::uint64_t{512} << 20;

struct check_case {
    std::string name;
    std::function<void()> check;
    std::string message;  // empty: the figure is within the budget
};

std::ostream& operator<<(std::ostream& os, const check_case& c) {
    return os << c.name;
}

class BudgetCheck : public testing::TestWithParam<check_case> {};

TEST_P(BudgetCheck, RefusesPastTheLimitAlone) {
    const check_case& c = GetParam();
    try {
        c.check();
        EXPECT_EQ(c.message, "") << "no refusal";
    } catch (const fatal_error& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BudgetCheck,
    testing::Values(
        check_case{"every code's glyph", [] { glyphmint::check_glyph_count("f.psf", 0x110000); },
                   ""},
        check_case{"one glyph more",
                   [] { glyphmint::check_glyph_count("f.psf", 0x110001); },
                   "f.psf: 1114113 glyphs, more than the 1114112 a font may have"},
        check_case{"a glyph 4096 a side",
                   [] { glyphmint::check_glyph_side("f.fnt", "glyphs", 4096, 4096); }, ""},
        check_case{"a glyph one wider",
                   [] { glyphmint::check_glyph_side("f.fnt", "glyphs", 4097, 1); },
                   "f.fnt: glyphs of 4097x1 pixels, more than 4096 a side"},
        check_case{"a glyph one taller",
                   [] { glyphmint::check_glyph_side("f.fnt", "character 65, a cell", 8, 4097); },
                   "f.fnt: character 65, a cell of 8x4097 pixels, more than 4096 a side"},
        check_case{"bitmaps at the limit",
                   [] { glyphmint::check_glyph_pixels("f.ttf", std::uint64_t{1} << 30); }, ""},
        check_case{"bitmaps past it",
                   [] { glyphmint::check_glyph_pixels("f.ttf", (std::uint64_t{1} << 30) + 8); },
                   "f.ttf: glyph bitmaps of 1073741832 pixels in all, more than the "
                   "1073741824 a font may have"},
        check_case{"a written font at the limit",
                   [] { glyphmint::check_written_bytes("o.bdf", "BDF", 1u << 28); }, ""},
        check_case{"one byte more",
                   [] { glyphmint::check_written_bytes("o.bdf", "BDF", (1u << 28) + 1); },
                   "o.bdf: 268435457 bytes or more of BDF, more than the 268435456 a written "
                   "font may have"}),
    [](const testing::TestParamInfo<check_case>& p) { return test_name(p.param.name); });

TEST(Budget, PixelsCountRowsToWholeBytes) {
    // A glyph one pixel wide costs a byte a row, as the model holds it.
    EXPECT_EQ(glyphmint::budget_pixels(1, 1), 8u);
    EXPECT_EQ(glyphmint::budget_pixels(9, 2), 32u);
    EXPECT_EQ(glyphmint::budget_pixels(16, 16), 256u);
    EXPECT_EQ(glyphmint::budget_pixels(0, 100), 0u);
}

// The hostile runs: each a golden case, under RUN_SPACE.
class HostileRun : public testing::TestWithParam<cli_case> {};

TEST_P(HostileRun, StaysWithinTheBudget) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

// A GDOS font of codes 0 to 255 whose offsets alternate between 0 and odd,
// in a form of form_width bytes and rows rows of which only the first byte
// is in the file (the reader leaves the missing rest blank; a form wholly
// past the file is no GDOS font's): every even code's cell starts at
// column 0, and every odd code's width wraps around 16 bits.
std::string alternating_offsets(std::uint16_t odd, std::uint16_t form_width, std::uint16_t rows) {
    std::vector<std::uint16_t> entries(257);
    for (std::size_t i = 1; i < entries.size(); i += 2) {
        entries[i] = odd;
    }
    return fnt_bytes()
        .little_endian()
        .set("first_ade", 0)
        .set("last_ade", 255)
        .set("form_width", form_width)
        .set("form_height", rows)
        .entries(entries)
        .form(std::string(1, '\0'))
        .build();
}

// The warnings of the odd codes' cells that run past a form of bits columns.
std::string cells_past(unsigned odd, unsigned bits) {
    std::string lines;
    for (unsigned c = 1; c < 256; c += 2) {
        lines += "char " + std::to_string(c) + ": offset " + std::to_string(odd) + " + width " +
                 std::to_string(65536 - odd) + " out of range (" + std::to_string(bits) + ")\n";
    }
    return lines;
}

std::vector<cli_case> gdos_cases() {
    return {
        {"GDOS: 602 bytes of offsets 0 and 0xFFFE, cells of 65534 columns",
         {"wrap.fnt", "-o", "out.bdf"},
         {{"wrap.fnt", alternating_offsets(0xFFFE, 8192, 4096)}},
         1,
         "wrap.fnt: its last 33554431 bytes are missing; the rest of its form is left blank\n"
         "wrap.fnt: character 0, a cell of 65534x4096 pixels, more than 4096 a side\n"
         "aborted.\n",
         {{"out.bdf", std::nullopt}},
         RUN_SPACE},
        {"GDOS: 128 cells of 4096 x 4096 pixels on one another",
         {"over.fnt", "-o", "out.bdf"},
         {{"over.fnt", alternating_offsets(4096, 512, 4096)}},
         1,
         cells_past(4096, 4096) +
             "over.fnt: its last 2097151 bytes are missing; the rest of its form is left "
             "blank\n"
             "over.fnt: glyph bitmaps of 2147483648 pixels in all, more than the 1073741824 a "
             "font may have\n"
             "aborted.\n",
         {{"out.bdf", std::nullopt}},
         RUN_SPACE},
    };
}

INSTANTIATE_TEST_SUITE_P(Gdos, HostileRun, testing::ValuesIn(gdos_cases()),
                         [](const testing::TestParamInfo<cli_case>& p) {
                             return test_name(p.param.name);
                         });

// A PSF2 file of count blank glyphs of width x height pixels, no table.
std::string psf2(std::uint32_t count, std::uint32_t width, std::uint32_t height) {
    const std::uint32_t glyph_bytes = (width + 7) / 8 * height;
    std::string file;
    for (const std::uint32_t v : {0x864AB572u, 0u, 32u, 0u, count, glyph_bytes, height, width}) {
        for (int shift = 0; shift < 32; shift += 8) {
            file += static_cast<char>(v >> shift & 0xFFu);
        }
    }
    return file + std::string(std::size_t{count} * glyph_bytes, '\0');
}

std::vector<cli_case> psf_cases() {
    return {
        {"PSF: 16 KB of gzip, 16777184 glyphs of one pixel",
         {"many.psf.gz", "-o", "out.bdf"},
         {{"many.psf.gz", gzip(psf2(16777184, 1, 1))}},
         1,
         "many.psf.gz: 16777184 glyphs, more than the 1114112 a font may have\naborted.\n",
         {{"out.bdf", std::nullopt}},
         RUN_SPACE},
        {"PSF: 2000000 glyphs to TXT",
         {"two.psf.gz", "-o", "out.txt"},
         {{"two.psf.gz", gzip(psf2(2000000, 1, 1))}},
         1,
         "two.psf.gz: 2000000 glyphs, more than the 1114112 a font may have\naborted.\n",
         {{"out.txt", std::nullopt}},
         RUN_SPACE},
    };
}

INSTANTIATE_TEST_SUITE_P(Psf, HostileRun, testing::ValuesIn(psf_cases()),
                         [](const testing::TestParamInfo<cli_case>& p) {
                             return test_name(p.param.name);
                         });

TEST(PsfBudget, AFontAtTheGlyphLimitIsReadAndEveryGlyphLeftOutCounted) {
    // Every glyph past code 255 is counted, and the font's model stays
    // within RUN_SPACE: the TXT is the one of its first 256 glyphs alone.
    const temp_dir first;
    write_file(first / "full.psf", psf2(256, 1, 1));
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"full.psf", "-o", "out.txt"}, first.path())
                  .status,
              0);
    check_program_case(GLYPHMINT_BRIDGE_BINARY,
                       {"every code's glyph",
                        {"full.psf.gz", "-o", "out.txt"},
                        {{"full.psf.gz", gzip(psf2(0x110000, 1, 1))}},
                        0,
                        "skipped 1113856 glyphs with codes outside 0..255\ndone.\n",
                        {{"out.txt", read_file(first / "out.txt")}},
                        RUN_SPACE});
}

TEST(MemoryBudget, RunningOutNamesTheSource) {
    // The font at the glyph limit takes some 200 MB: in 64 MiB of address
    // space the bridge runs out reading it, and says whose font it was.
    if (!address_space_limits_work()) {
        GTEST_SKIP() << "no limit on the address space in a sanitizer build";
    }
    check_program_case(GLYPHMINT_BRIDGE_BINARY,
                       {"out of memory",
                        {"full.psf.gz", "-o", "out.bdf"},
                        {{"full.psf.gz", gzip(psf2(0x110000, 1, 1))}},
                        1,
                        "full.psf.gz: out of memory\naborted.\n",
                        {{"out.bdf", std::nullopt}},
                        std::uint64_t{64} << 20});
}

#if GLYPHMINT_FREETYPE
// Far larger than its em of 16 units: 32,000 pixels a side at --size 16.
constexpr truetype_box HUGE_BOX{-16000, -16000, 16000, 16000};
// 6 x 12 pixels at --size 16.
constexpr truetype_box PLAIN_BOX{1, 0, 7, 12};

// A font whose one glyph every code point maps to (cmap format 13).
std::string one_glyph_for_every_code_point(const truetype_box& box) {
    return truetype_builder()
        .glyph(box)
        .one_glyph_groups()
        .map({0, 0xD7FF, 1})
        .map({0xE000, 0x10FFFF, 1})
        .build();
}

std::string oversized_glyphs(unsigned count) {
    truetype_builder font;
    for (unsigned i = 0; i < count; ++i) {
        font.glyph(HUGE_BOX);
    }
    return font.map({32, 32 + count - 1, 1}).build();
}

std::vector<cli_case> freetype_cases() {
    return {
        {"FreeType: one huge glyph from every code point",
         {"--size", "16", "huge.ttf", "-o", "out.bdf"},
         {{"huge.ttf", one_glyph_for_every_code_point(HUGE_BOX)}},
         1,
         "huge.ttf: all 1112064 glyphs are more than 4096 pixels a side (the largest "
         "32000x32000)\naborted.\n",
         {{"out.bdf", std::nullopt}},
         RUN_SPACE},
        {"FreeType: 224 huge glyphs and no other",
         {"--size", "16", "many.ttf", "-o", "out.txt"},
         {{"many.ttf", oversized_glyphs(224)}},
         1,
         "many.ttf: all 224 glyphs are more than 4096 pixels a side (the largest "
         "32000x32000)\naborted.\n",
         {{"out.txt", std::nullopt}},
         RUN_SPACE},
        {"FreeType: an ordinary glyph from every code point at --size 256",
         {"--size", "256", "plain.ttf", "-o", "out.bdf"},
         {{"plain.ttf", one_glyph_for_every_code_point(PLAIN_BOX)}},
         1,
         "plain.ttf: glyph bitmaps of 20497563648 pixels in all, more than the 1073741824 a "
         "font may have\naborted.\n",
         {{"out.bdf", std::nullopt}},
         RUN_SPACE},
    };
}

INSTANTIATE_TEST_SUITE_P(Freetype, HostileRun, testing::ValuesIn(freetype_cases()),
                         [](const testing::TestParamInfo<cli_case>& p) {
                             return test_name(p.param.name);
                         });

TEST(FreetypeBudget, HugeGlyphsAmongGoodOnesAreLeftOutWithAWarning) {
    // A, B, C: B huge. The font reads as the one of A and C alone, and says
    // what it left out.
    const std::string mixed = truetype_builder()
                                  .glyph(PLAIN_BOX)
                                  .glyph(HUGE_BOX)
                                  .glyph(truetype_box{2, 0, 6, 9})
                                  .map({'A', 'C', 1})
                                  .build();
    const std::string good = truetype_builder()
                                 .glyph(PLAIN_BOX)
                                 .glyph(truetype_box{2, 0, 6, 9})
                                 .map({'A', 'A', 1})
                                 .map({'C', 'C', 2})
                                 .build();
    const temp_dir dir;
    write_file(dir / "good.ttf", good);
    const run_result alone =
        run_program(GLYPHMINT_BRIDGE_BINARY, {"--size", "16", "good.ttf", "-o", "good.bdf"},
                    dir.path());
    ASSERT_EQ(alone.status, 0) << alone.err;
    check_program_case(GLYPHMINT_BRIDGE_BINARY,
                       {"huge B",
                        {"--size", "16", "mixed.ttf", "-o", "out.bdf"},
                        {{"mixed.ttf", mixed}},
                        0,
                        "mixed.ttf: left out 1 glyph of more than 4096 pixels a side (the "
                        "largest 32000x32000)\ndone.\n",
                        {{"out.bdf", read_file(dir / "good.bdf")}},
                        RUN_SPACE});
}

TEST(FreetypeBudget, CodesOfOneGlyphShareItsBitmap) {
    const std::string font = truetype_builder()
                                 .glyph(PLAIN_BOX)
                                 .one_glyph_groups()
                                 .map({'A', 'C', 1})
                                 .build();
    const std::vector<std::uint8_t> bytes(font.begin(), font.end());
    const glyphmint::bitmap_font model =
        glyphmint::freetype_font_from_bytes(bytes, "share.ttf", 16);
    ASSERT_EQ(model.glyphs.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const glyphmint::bitmap_glyph& g = model.glyphs[i];
        EXPECT_EQ(g.code, 'A' + static_cast<int>(i));
        EXPECT_EQ(g.unicode, g.code);
        EXPECT_EQ(g.width, 6);
        EXPECT_EQ(g.height, 12);
        EXPECT_EQ(g.bits, model.glyphs[0].bits);
    }
    EXPECT_EQ(model.glyphs[0].bits, std::vector<std::uint8_t>(12, 0xFC));
}
#endif

}  // namespace
