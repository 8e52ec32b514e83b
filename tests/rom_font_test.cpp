// Raw ROM fonts: the height their extension gives, an image read to 256
// cells and written again byte for byte, the same cells as a PSF font, and
// the fonts a ROM cannot hold refused with the reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "failure.h"
#include "formats/psf/psf_file.h"
#include "formats/psf/psf_model.h"
#include "formats/rom/rom_font.h"
#include "model/bitmap_font.h"
#include "drawn_glyph.h"
#include "test_support.h"

namespace glyphmint {
namespace {

std::string what_refuses(const std::function<void()>& step) {
    try {
        step();
    } catch (const fatal_error& failure) {
        return failure.what();
    }
    return "(nothing refused)";
}

// A ROM image of 256 cells height rows high, each byte different from its
// neighbours (a small linear congruential sequence), code 0 and 255 blank.
std::vector<std::uint8_t> made_rom(std::int32_t height, std::size_t fonts = 1) {
    std::vector<std::uint8_t> rom(fonts * 256 * static_cast<std::size_t>(height));
    std::uint32_t state = 12345;
    const auto cell = static_cast<std::size_t>(height);
    for (std::size_t i = cell; i < rom.size() - cell; ++i) {
        state = state * 1103515245u + 12345u;
        rom[i] = static_cast<std::uint8_t>(state >> 16);
    }
    return rom;
}

TEST(RomFont, HeightsOfTheExtensions) {
    const std::vector<std::pair<std::string, std::int32_t>> cases = {
        {"ega.f08", 8}, {"EGA.F14", 14}, {"dir.f08/vga.f16", 16}, {"vga.rom", 0},
        {"vga.F16.bdf", 0}, {".f16", 0}, {"vga.f1", 0}, {"vga.f32", 0},
    };
    for (const auto& [name, height] : cases) {
        EXPECT_EQ(rom_height_of(name), height) << name;
    }
}

TEST(RomFont, ImageRoundTripsAndEqualsItsPsf) {
    for (const std::int32_t height : {8, 14, 16, 9}) {
        SCOPED_TRACE(height);
        const std::vector<std::uint8_t> rom = made_rom(height);
        const bitmap_font font = font_from_rom(rom, height, "fonts/vga.f16");
        EXPECT_EQ(font.name, "vga");
        ASSERT_EQ(font.glyphs.size(), 256u);
        EXPECT_EQ(font.glyphs[65].code, 65);
        EXPECT_EQ(font.glyphs[65].advance, 8);
        EXPECT_EQ(font.glyphs[65].height, height);
        EXPECT_EQ(font.glyphs[65].y, -(height / 4));
        EXPECT_EQ(rom_bytes(font, height, "out.rom"), rom);

        // The same cells through PSF: the PSF's bitmaps are the image, and
        // its font the ROM's glyph for glyph.
        const psf_font psf = parse_psf(psf_bytes(psf_from_font(font, "out.psf"), 2, "out.psf"),
                                       "out.psf");
        EXPECT_EQ(psf.width, 8u);
        EXPECT_EQ(psf.height, static_cast<std::uint32_t>(height));
        EXPECT_FALSE(psf.has_table());
        EXPECT_EQ(psf.bitmaps, rom);
        const bitmap_font through_psf = font_from_psf(psf, "fonts/vga.psf");
        EXPECT_EQ(through_psf.glyphs, font.glyphs);
        EXPECT_EQ(through_psf.metrics, font.metrics);
        EXPECT_EQ(rom_bytes(through_psf, height, "again.rom"), rom);
    }
}

TEST(RomFont, WrittenFileHoldsTheImage) {
    glyphmint_test::temp_dir dir;
    const std::vector<std::uint8_t> rom = made_rom(14);
    const std::string path = (dir / "ega.f14").string();
    write_rom_font(font_from_rom(rom, 14, "ega.f14"), 14, path.c_str());
    EXPECT_EQ(glyphmint_test::read_file(path), std::string(rom.begin(), rom.end()));
}

TEST(RomFont, SeveralFontsTakeCodesOnFrom256AndOneIsWritten) {
    const std::vector<std::uint8_t> rom = made_rom(8, 2);
    const bitmap_font font = font_from_rom(rom, 8, "two.rom");
    ASSERT_EQ(font.glyphs.size(), 512u);
    EXPECT_EQ(font.glyphs[511].code, 511);
    testing::internal::CaptureStderr();
    const std::vector<std::uint8_t> written = rom_bytes(font, 8, "one.rom");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "one.rom: left out 256 glyphs of codes outside 0..255\n");
    EXPECT_EQ(written, std::vector<std::uint8_t>(rom.begin(), rom.begin() + 256 * 8));
}

TEST(RomFont, ImagesOfOtherSizesRefusedWithBothFigures) {
    EXPECT_EQ(what_refuses([] { font_from_rom({}, 16, "vga.f16"); }),
              "vga.f16: no glyphs: the file is empty");
    const std::vector<std::uint8_t> short_rom(4000);
    EXPECT_EQ(what_refuses([&] { font_from_rom(short_rom, 16, "vga.f16"); }),
              "vga.f16: 4000 bytes, not a multiple of the 4096 bytes of 256 glyphs 16 rows high");
    const std::vector<std::uint8_t> rom_of_14(256 * 14);
    EXPECT_EQ(what_refuses([&] { font_from_rom(rom_of_14, 8, "ega.rom"); }),
              "ega.rom: 3584 bytes, not a multiple of the 2048 bytes of 256 glyphs 8 rows high");
}

TEST(RomFont, MoreGlyphsThanTheBudgetRefusedBeforeTheyAreMade) {
    // A file of rows one pixel high holds a glyph a byte: 4353 fonts of 256
    // are more glyphs than any font may have.
    const std::vector<std::uint8_t> rows(std::size_t{256} * 4353);
    EXPECT_EQ(what_refuses([&] { font_from_rom(rows, 1, "rows.rom"); }),
              "rows.rom: 1114368 glyphs, more than the 1114112 a font may have");
}

TEST(RomFont, TightBoxesAreSetInTheirCells) {
    // A 13-row font of 2 rows below the baseline in 14-row cells: its
    // baseline goes 3 rows (a quarter of 14) above the bottom, where its
    // line fits. A blank glyph of advance 0 is taken as a blank cell.
    const bitmap_font font = drawn_font(11, 2, {drawn_glyph(1, 8, 2, -2, {"###", "#.#"}),
                                             drawn_glyph(2, 0, 0, 0, {"."})});
    std::vector<std::uint8_t> expected(256 * 14);
    expected[14 + 11] = 0x38;
    expected[14 + 12] = 0x28;
    EXPECT_EQ(rom_bytes(font, 14, "out.f14"), expected);
}

TEST(RomFont, FontsOfOtherCellsRefusedWithTheReason) {
    const std::vector<std::pair<bitmap_font, std::string>> cases = {
        {drawn_font(12, 4, {drawn_glyph(65, 6, 0, 0, {"#"})}),
         "out.f16: glyph 65 is 6 pixels wide; a ROM font's cells are 8"},
        {drawn_font(12, 4, {drawn_glyph(66, 0, 0, 0, {"#"})}),
         "out.f16: glyph 66 is 0 pixels wide; a ROM font's cells are 8"},
        {drawn_font(12, 4, {drawn_glyph(65, 8, 1, 0, {"########"})}),
         "out.f16: glyph 65 has ink outside its 8x16 cell"},
        {drawn_font(12, 4, {drawn_glyph(65, 8, 0, -5, {"#"})}),
         "out.f16: glyph 65 has ink outside its 8x16 cell"},
        {drawn_font(12, 4, {drawn_glyph(65, 8, 0, 0, {"#"}), drawn_glyph(65, 8, 0, 0, {"#"})}),
         "out.f16: two glyphs of code 65; a ROM font holds one a code"},
        {drawn_font(14, 3, {drawn_glyph(65, 8, 0, 0, {"#"})}),
         "out.f16: the font's lines are 17 rows high (14 above the baseline, 3 below); a cell of "
         "this ROM font has 16"},
    };
    for (const auto& refused : cases) {
        const bitmap_font& font = refused.first;
        EXPECT_EQ(what_refuses([&] { rom_bytes(font, 16, "out.f16"); }), refused.second);
    }
}

}  // namespace
}  // namespace glyphmint
