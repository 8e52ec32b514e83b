// The input as a PSF file, inflated first when it is gzip data. Whatever the
// reader accepts must hold its glyphs whole with the bits past the width
// clear and one table entry per glyph or none; written as PSF2 (and as PSF1
// when it fits) it must read back to the same font.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "file_bytes.h"
#include "fuzz_support.h"
#include "failure.h"
#include "formats/psf/psf_file.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

// Far below the program's own limit, so that a small input that inflates
// without end costs the fuzzer little time.
constexpr std::size_t INFLATE_LIMIT = 1 << 20;

void check_font(const psf_font& font) {
    expect(font.glyph_count() > 0 && font.bitmaps.size() == font.glyph_count() * font.glyph_bytes(),
           "the glyphs are not whole");
    expect(!font.has_table() || font.table.size() == font.glyph_count(),
           "the table does not hold one entry per glyph");
    const unsigned spare = static_cast<unsigned>(font.row_bytes() * 8 - font.width);
    for (std::size_t i = font.row_bytes() - 1; i < font.bitmaps.size(); i += font.row_bytes()) {
        expect((font.bitmaps[i] & ((1u << spare) - 1)) == 0, "bits set past the width");
    }
}

void check_written(const psf_font& font, int version) {
    psf_font again;
    try {
        again = parse_psf(psf_bytes(font, version, "out.psf"), "out.psf");
    } catch (const fatal_error&) {
        fail("the PSF reader refused a PSF the writer made");
    }
    expect(again.version == version, "written PSF reads back as the other version");
    again.version = font.version;
    expect(again == font, "written PSF reads back differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> input(data, size);
    std::vector<std::uint8_t> inflated;
    psf_font font;
    try {
        if (is_gzip(input)) {
            inflated = gunzip(input, "in.psf.gz", INFLATE_LIMIT);
            expect(inflated.size() <= INFLATE_LIMIT, "inflated past the limit");
            input = inflated;
        }
        font = parse_psf(input, "in.psf");
    } catch (const fatal_error&) {
        return 0;
    }
    check_font(font);
    check_written(font, 2);
    if (fits_psf1(font)) {
        check_written(font, 1);
    }
    return 0;
}
