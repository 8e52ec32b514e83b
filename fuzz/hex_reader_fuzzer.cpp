// The input as a .hex file. Whatever the reader accepts must hold glyphs of
// whole cells, 8 or 16 pixels wide and 16 high, the bits past the width
// clear, codes to U+10FFFF each once; written as .hex it must read back to
// the same glyphs in the order of their codes, and that text, read and
// written again, must come out byte for byte. Written as BDF and .hex files
// through the bridge's rows, it reads back as the same glyphs.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "failure.h"
#include "formats/hex/hex_font.h"
#include "fuzz_support.h"
#include "read_back_check.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

void check_font(const bitmap_font& font) {
    std::vector<std::int32_t> codes;
    for (const bitmap_glyph& g : font.glyphs) {
        expect((g.width == 8 || g.width == 16) && g.advance == g.width && g.height == HEX_ROWS &&
                   g.x == 0 && g.y == -HEX_DESCENT,
               "a glyph is not its whole cell");
        expect(g.bits.size() == glyph_row_bytes(g.width) * HEX_ROWS, "a glyph's rows are not whole");
        expect(g.code >= 0 && g.code <= MAX_CODE, "a code past U+10FFFF");
        codes.push_back(g.code);
    }
    std::sort(codes.begin(), codes.end());
    expect(std::adjacent_find(codes.begin(), codes.end()) == codes.end(), "a code given twice");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bitmap_font font;
    try {
        font = font_from_hex({data, size}, "in.hex");
    } catch (const fatal_error&) {
        return 0;
    }
    check_font(font);
    std::string text;
    bitmap_font again;
    try {
        text = hex_text(font, "out.hex");
        again = font_from_hex(bytes_of(text), "out.hex");
    } catch (const fatal_error&) {
        fail("the .hex writer or reader refused a font the reader made");
    }
    std::vector<bitmap_glyph> in_order = font.glyphs;
    std::stable_sort(in_order.begin(), in_order.end(),
                     [](const bitmap_glyph& a, const bitmap_glyph& b) { return a.code < b.code; });
    expect(again.glyphs == in_order, "written .hex reads back to other glyphs");
    expect(hex_text(again, "again.hex") == text, "written .hex is not written again byte for byte");
    check_rows_read_back(font, "hex-out", {"bdf", "hex"});
    return 0;
}
