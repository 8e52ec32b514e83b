// The bridge's use of FreeType (FreeType itself is fuzzed by its own
// project): the first byte picks the size (0 to 32 pixels), the rest is the
// font. Whatever is accepted must be glyphs the model can hold, each bitmap
// whole with the bits past its width clear, and written as BDF through the
// bridge's row it reads back as the same glyphs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/bitmap_font.h"
#include "failure.h"
#include "formats/freetype/freetype_font.h"
#include "fuzz_support.h"
#include "read_back_check.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    bitmap_font font;
    try {
        font = freetype_font_from_bytes(std::span(data + 1, size - 1), "in.pcf", data[0] % 33);
    } catch (const fatal_error&) {
        return 0;
    }
    for (const bitmap_glyph& g : font.glyphs) {
        expect(g.code >= 0 && g.code <= MAX_CODE, "a code outside the model's range");
        expect(g.width >= 0 && g.width <= MAX_GLYPH_SIDE && g.height >= 0 &&
                   g.height <= MAX_GLYPH_SIDE && g.advance >= 0,
               "a glyph the model cannot hold");
        const std::size_t row_bytes = glyph_row_bytes(g.width);
        expect(g.bits.size() == row_bytes * static_cast<std::size_t>(g.height),
               "a bitmap that is not whole");
        const unsigned spare =
            static_cast<unsigned>(row_bytes * 8 - static_cast<std::size_t>(g.width));
        for (std::size_t i = row_bytes; i > 0 && i <= g.bits.size(); i += row_bytes) {
            expect((g.bits[i - 1] & ((1u << spare) - 1)) == 0, "bits set past the width");
        }
    }
    check_rows_read_back(font, "freetype-out", {"bdf"});
    return 0;
}
