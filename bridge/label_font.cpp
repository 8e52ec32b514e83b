#include "label_font.h"

#include <cstdint>

extern "C" {
#include "fontdef.h"
#include "portab.h"

// Made at build time by glyphmint from examples/fixed8x13.txt.
extern struct font_head glyphmint_label_font;
}

namespace glyphmint {

namespace {

const font_head& font() {
    return glyphmint_label_font;
}

constexpr unsigned ABSENT = 0xFFFF;

// The character drawn for a byte: itself, or '?' where the font has none.
unsigned drawn_code(char c) {
    const auto code = static_cast<unsigned char>(c);
    const bool present = code >= font().first_ade && code <= font().last_ade &&
                         font().off_table[code - font().first_ade] != ABSENT;
    return present ? code : '?';
}

// A character reaches from its own offset to the next present one.
unsigned width_of(unsigned code) {
    const font_head& f = font();
    const unsigned off = f.off_table[code - f.first_ade];
    for (unsigned next = code + 1; next <= f.last_ade + 1u; ++next) {
        const unsigned at = f.off_table[next - f.first_ade];
        if (at != ABSENT) {
            return at - off;
        }
    }
    return 0;
}

// Pixel (column, row) of the form, which is held as big-endian 16-bit words.
bool form_pixel(unsigned column, unsigned row) {
    const font_head& f = font();
    const std::size_t at = std::size_t{row} * f.form_width + column / 8;
    const unsigned word = f.dat_table[at / 2];
    const unsigned byte = at % 2 == 0 ? word >> 8 : word & 0xFFu;
    return (byte & (0x80u >> column % 8)) != 0;
}

}  // namespace

int label_height() {
    return font().form_height;
}

int label_ascent() {
    return font().top + 1;
}

std::int64_t label_width(std::string_view text) {
    std::int64_t width = 0;
    for (const char c : text) {
        width += width_of(drawn_code(c));
    }
    return width;
}

void draw_label(raster& picture, std::string_view text, std::int64_t left, std::int64_t top,
                int scale) {
    const font_head& f = font();
    std::int64_t pen = left;
    for (const char c : text) {
        const unsigned code = drawn_code(c);
        const unsigned off = f.off_table[code - f.first_ade];
        const unsigned width = width_of(code);
        for (unsigned row = 0; row < f.form_height; ++row) {
            for (unsigned k = 0; k < width; ++k) {
                if (form_pixel(off + k, row)) {
                    picture.fill(pen + std::int64_t{k} * scale, top + std::int64_t{row} * scale,
                                 scale, scale, INK);
                }
            }
        }
        pen += std::int64_t{width} * scale;
    }
}

}  // namespace glyphmint
