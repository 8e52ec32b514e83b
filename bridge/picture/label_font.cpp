#include "picture/label_font.h"

#include <cstdint>
#include <vector>

#include "failure.h"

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

// The form, held as 16-bit words with the first pixel in the high byte, as
// bytes: form_width bytes a row, most significant bit first, as
// draw_bitmap() reads bitmaps.
const std::vector<std::uint8_t>& form_bytes() {
    static const std::vector<std::uint8_t> bytes = [] {
        const font_head& f = font();
        std::vector<std::uint8_t> form =
            alloc_zeroed(std::size_t{f.form_width} * std::size_t{f.form_height});
        for (std::size_t at = 0; at < form.size(); ++at) {
            const unsigned word = f.dat_table[at / 2];
            form[at] = static_cast<std::uint8_t>(at % 2 == 0 ? word >> 8 : word & 0xFFu);
        }
        return form;
    }();
    return bytes;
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
    const std::vector<std::uint8_t>& form = form_bytes();
    std::int64_t pen = left;
    for (const char c : text) {
        const unsigned code = drawn_code(c);
        const unsigned width = width_of(code);
        const bitmap_ref character{form.data(), std::size_t{f.form_width} * 8,
                                   f.off_table[code - f.first_ade], static_cast<int>(width),
                                   f.form_height};
        draw_bitmap(picture, character, pen, top, scale);
        pen += std::int64_t{width} * scale;
    }
}

}  // namespace glyphmint
