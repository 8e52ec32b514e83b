#pragma once
// Fonts for the benchmarks, built in code so that the measurements need no
// files from anywhere: the largest text font and the largest binary fonts
// that the converter accepts, and a small printable-ASCII font. Header-only
// and independent of the converter, so the font generator builds on its own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
            byte = static_cast<std::uint8_t>(byte << 1 | (next() ? 1u : 0u));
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

inline void put16(std::array<std::uint8_t, 88 + 2 * 257>& out, std::size_t at, unsigned v) {
    out[at] = static_cast<std::uint8_t>(v >> 8);
    out[at + 1] = static_cast<std::uint8_t>(v);
}

inline void put32(std::array<std::uint8_t, 88 + 2 * 257>& out, std::size_t at, std::uint32_t v) {
    put16(out, at, v >> 16);
    put16(out, at + 2, v & 0xFFFFu);
}

// A big-endian binary font file of the given shape; form_width 0 means just
// wide enough for the characters.
inline std::vector<std::uint8_t> binary_font(const font_shape& s, unsigned form_width = 0) {
    const unsigned count = s.last - s.first + 1;
    if (form_width == 0) {
        form_width = (count * s.width + 7) / 8;
    }
    const std::size_t entries = count + 1;
    const std::size_t form_at = 88 + 2 * entries;
    const std::size_t form_size = std::size_t{form_width} * s.height;
    // Header and offset table first, then the form behind them.
    std::array<std::uint8_t, 88 + 2 * 257> out{};
    put16(out, 0, 1);   // font_id
    put16(out, 2, 10);  // point: its low byte marks the file big-endian
    const std::string name = "bench font";
    for (std::size_t i = 0; i < name.size(); ++i) {
        out[4 + i] = static_cast<std::uint8_t>(name[i]);
    }
    const unsigned fields[16] = {s.first,
                                 s.last,
                                 s.height - 2,
                                 s.height - 4,
                                 s.height / 2,
                                 2,
                                 1,
                                 s.width,
                                 s.max_cell_width,
                                 0,
                                 0,
                                 1,
                                 1,
                                 0x5555,
                                 0xAAAA,
                                 8};
    for (std::size_t i = 0; i < 16; ++i) {
        put16(out, 36 + 2 * i, fields[i]);
    }
    put32(out, 68, 88);
    put32(out, 72, 88);
    put32(out, 76, static_cast<std::uint32_t>(form_at));
    put16(out, 80, form_width);
    put16(out, 82, s.height);
    for (std::size_t i = 0; i < entries; ++i) {
        put16(out, 88 + 2 * i, static_cast<unsigned>(i * s.width));
    }
    std::vector<std::uint8_t> file(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(form_at));
    file.reserve(form_at + form_size);
    pixel_source pixels;
    for (std::size_t i = 0; i < form_size; ++i) {
        file.push_back(pixels.next_byte());
    }
    return file;
}

// A text font file of the given shape, laid out as the converter writes one.
inline std::string text_font(const font_shape& s) {
    std::string out = "GDOSFONT\nversion 1.0\nfont_id 1\npoint 10\nname \"bench font\"\n";
    const auto field = [&out](const char* keyword, unsigned value) {
        out += keyword;
        out += ' ';
        out += std::to_string(value);
        out += '\n';
    };
    field("first_ade", s.first);
    field("last_ade", s.last);
    field("top", s.height - 2);
    field("ascent", s.height - 4);
    field("half", s.height / 2);
    field("descent", 2);
    field("bottom", 1);
    field("max_char_width", s.width);
    field("max_cell_width", s.max_cell_width);
    field("left_offset", 0);
    field("right_offset", 0);
    field("thicken", 1);
    field("ul_size", 1);
    out += "lighten 0x5555\nskew 0xaaaa\nflags 0x08\n";
    field("form_height", s.height);
    pixel_source pixels;
    static const char hex[] = "0123456789abcdef";
    for (unsigned c = s.first; c <= s.last; ++c) {
        if (c < 0x20 || c > 0x7E) {
            out += "char 0x";
            out += hex[c >> 4];
            out += hex[c & 15u];
            out += '\n';
        } else if (c == '\\' || c == '\'') {
            out += "char '\\";
            out += static_cast<char>(c);
            out += "'\n";
        } else {
            out += "char '";
            out += static_cast<char>(c);
            out += "'\n";
        }
        for (unsigned r = 0; r < s.height; ++r) {
            for (unsigned k = 0; k < s.width; ++k) {
                out += pixels.next() ? 'X' : '.';
            }
            out += '\n';
        }
        out += "endchar\n";
    }
    out += "endfont\n";
    return out;
}

}  // namespace glyphmint_bench
