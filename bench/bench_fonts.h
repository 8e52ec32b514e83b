#pragma once
// Fonts for the benchmarks, built in code so that the measurements need no
// files from anywhere: the largest text font and the largest binary fonts
// that the converter accepts, and a small printable-ASCII font. Header-only,
// built with the fixture fonts, so the font generator needs no converter
// library.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Relative, so that the generator compiles with no include path at all.
#include "../tests/fixture_fonts.h"

namespace glyphmint_bench {

// Deterministic pixels with about half of them set, so that the "X"/"."
// choice and the form bytes look like real glyphs to the branch predictor
// rather than a constant pattern.
struct pixel_source {
    std::uint32_t state = 0x2545F491u;
    bool next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (state >> 7 & 1u) != 0;
    }
    std::uint8_t next_byte() {
        std::uint8_t byte = 0;
        for (int i = 0; i < 8; ++i) {
            byte = static_cast<std::uint8_t>(unsigned{byte} << 1 | (next() ? 1u : 0u));
        }
        return byte;
    }
};

// The shape of a generated font: characters first..last, each `width`
// columns, `height` rows.
struct font_shape {
    unsigned first;
    unsigned last;
    unsigned width;
    unsigned height;
    unsigned max_cell_width;
};

// The largest text font: every code, the longest row the line reader takes
// (79 cells) and the tallest form. max_cell_width stays below 40 since rows
// may be wider than the cell.
inline constexpr font_shape LARGEST_TEXT{0, 255, 79, 39, 39};

// A small font like the bundled examples: printable ASCII, 8x16.
inline constexpr font_shape SMALL_TEXT{32, 126, 8, 16, 8};

// Every code at the widest cell a header allows.
inline constexpr font_shape CELLS39_BINARY{0, 255, 39, 39, 39};

// The widest form a header can describe: 65535 bytes per row, 39 rows. The
// 16-bit offsets reach 65535 columns at most, so 256 characters of 255
// columns (65280 columns) fill what the offset table can address.
inline constexpr unsigned LARGEST_FORM_WIDTH = 65535;
inline constexpr font_shape LARGEST_BINARY{0, 255, 255, 39, 39};

// The header fields every generated font shares, for the given shape.
inline glyphmint::font_record bench_header(const font_shape& s) {
    glyphmint::font_record font;
    font.font_id = 1;
    font.point = 10;  // its low byte marks a binary file big-endian
    const std::string name = "bench font";
    std::copy(name.begin(), name.end(), font.name.begin());
    font.first_ade = static_cast<std::uint16_t>(s.first);
    font.last_ade = static_cast<std::uint16_t>(s.last);
    font.top = static_cast<std::uint16_t>(s.height - 2);
    font.ascent = static_cast<std::uint16_t>(s.height - 4);
    font.half = static_cast<std::uint16_t>(s.height / 2);
    font.descent = 2;
    font.bottom = 1;
    font.max_char_width = static_cast<std::uint16_t>(s.width);
    font.max_cell_width = static_cast<std::uint16_t>(s.max_cell_width);
    font.thicken = 1;
    font.ul_size = 1;
    font.lighten = 0x5555;
    font.skew = 0xAAAA;
    font.flags = 8;
    font.form_height = static_cast<std::uint16_t>(s.height);
    return font;
}

// A big-endian binary font file of the given shape; form_width 0 means just
// wide enough for the characters.
inline std::vector<std::uint8_t> binary_font(const font_shape& s, unsigned form_width = 0) {
    const unsigned count = s.last - s.first + 1;
    if (form_width == 0) {
        form_width = (count * s.width + 7) / 8;
    }
    std::vector<std::uint16_t> entries;
    for (unsigned i = 0; i <= count; ++i) {
        entries.push_back(static_cast<std::uint16_t>(i * s.width));
    }
    std::string form(std::size_t{form_width} * s.height, '\0');
    pixel_source pixels;
    for (char& byte : form) {
        byte = static_cast<char>(pixels.next_byte());
    }
    const std::string file = glyphmint_fixture::fnt_bytes()
                                 .fields_of(bench_header(s))
                                 .set("form_width", form_width)
                                 .entries(entries)
                                 .form(form)
                                 .build();
    return {file.begin(), file.end()};
}

// A text font file of the given shape, laid out as the converter writes one.
inline std::string text_font(const font_shape& s) {
    glyphmint_fixture::txt_lines text(bench_header(s));
    pixel_source pixels;
    for (unsigned c = s.first; c <= s.last; ++c) {
        std::vector<std::string> rows(s.height, std::string(s.width, '.'));
        for (std::string& row : rows) {
            for (char& cell : row) {
                cell = pixels.next() ? 'X' : '.';
            }
        }
        text.character(glyphmint_fixture::text_heading(c), rows);
    }
    return text.end_font().text();
}

}  // namespace glyphmint_bench
