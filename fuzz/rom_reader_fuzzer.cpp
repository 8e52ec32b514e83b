// The first byte chooses the cells' height (1 to 32 rows), the rest is a ROM
// image. Whatever the reader accepts must hold 256 glyphs a font of whole 8 x
// height cells, coded in order; its first font written as a ROM must be the
// image's first 256 cells byte for byte, and as PSF must hold the same cells.
// Written as BDF and .rom files through the bridge's rows, that font reads
// back as the same glyphs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "failure.h"
#include "formats/psf/psf_file.h"
#include "formats/psf/psf_model.h"
#include "formats/rom/rom_font.h"
#include "fuzz_support.h"
#include "read_back_check.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::int32_t height = ROM_MIN_HEIGHT + data[0] % (ROM_MAX_HEIGHT - ROM_MIN_HEIGHT + 1);
    const std::span<const std::uint8_t> image(data + 1, size - 1);
    bitmap_font font;
    try {
        font = font_from_rom(image, height, "in.rom");
    } catch (const fatal_error&) {
        return 0;
    }
    const auto cell = static_cast<std::size_t>(height);
    expect(!font.glyphs.empty() && font.glyphs.size() % ROM_GLYPHS == 0 &&
               font.glyphs.size() * cell == image.size(),
           "the glyphs are not whole fonts of the image");
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const bitmap_glyph& g = font.glyphs[i];
        expect(g.code == static_cast<std::int32_t>(i) && g.advance == 8 && g.width == 8 &&
                   g.height == height && g.bits.size() == cell,
               "a glyph is not its code's whole cell");
    }
    font.glyphs.resize(ROM_GLYPHS);
    const std::span<const std::uint8_t> first = image.first(ROM_GLYPHS * cell);
    try {
        const std::vector<std::uint8_t> written = rom_bytes(font, height, "out.rom");
        expect(std::vector<std::uint8_t>(first.begin(), first.end()) == written,
               "written ROM is not the image's first font");
        const psf_font psf = psf_from_font(font, "out.psf");
        expect(psf.width == 8 && psf.height == cell && psf.glyph_count() == ROM_GLYPHS &&
                   std::vector<std::uint8_t>(first.begin(), first.end()) == psf.bitmaps,
               "the font as PSF holds other cells");
        expect(rom_bytes(font_from_psf(psf, "out.psf"), height, "again.rom") == written,
               "the font through PSF is another ROM");
    } catch (const fatal_error&) {
        fail("the ROM or PSF writer refused a font the ROM reader made");
    }
    run_options options;
    options.height = height;
    check_rows_read_back(font, "rom-out", {"bdf", "rom"}, options);
    return 0;
}
