#include "formats/bdf/bdf_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "failure.h"
#include "font_record.h"
#include "formats/bdf/bdf_metrics.h"
#include "model/run_budget.h"
#include "output_file.h"
#include "uninitialized_array.h"

namespace glyphmint {

namespace {

void append_number(std::string& out, std::int64_t v) {
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

// keyword, the numbers, line end.
void append_line(std::string& out, std::string_view keyword,
                 std::initializer_list<std::int64_t> values) {
    out += keyword;
    for (const std::int64_t v : values) {
        out += ' ';
        append_number(out, v);
    }
    out += '\n';
}

// A BDF string property: quotes around, a quote inside doubled.
void append_string_property(std::string& out, std::string_view name, std::string_view value) {
    out += name;
    out += " \"";
    for (const char c : value) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += "\"\n";
}

constexpr std::array<std::array<char, 2>, 256> HEX_TEXT = [] {
    std::array<std::array<char, 2>, 256> text{};
    const char digits[] = "0123456789ABCDEF";
    for (std::size_t b = 0; b < 256; ++b) {
        text[b] = {digits[b >> 4], digits[b & 15]};
    }
    return text;
}();

// The n bytes at bytes as 2n upper-case hex digits at p; returns where they
// end. Four bytes at a time, on a little-endian machine: their eight
// nibbles are spread one to a byte of a word in the order they are written
// and made digits all at once, '0' plus the nibble plus 7 more past 9.
char* put_hex(char* p, const std::uint8_t* bytes, std::size_t n) {
    std::size_t j = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t NIBBLES = 0x000F000F000F000Full;
        for (; j + 4 <= n; j += 4, p += 8) {
            std::uint32_t four;
            std::memcpy(&four, bytes + j, sizeof four);
            std::uint64_t v = four;
            v = (v | v << 16) & 0x0000FFFF0000FFFFull;
            v = (v | v << 8) & 0x00FF00FF00FF00FFull;
            const std::uint64_t digits = (v >> 4 & NIBBLES) | (v & NIBBLES) << 8;
            const std::uint64_t text =
                digits + 0x3030303030303030ull +
                ((digits + 0x0606060606060606ull) >> 4 & 0x0101010101010101ull) * 7;
            std::memcpy(p, &text, sizeof text);
        }
    }
    for (; j < n; ++j, p += 2) {
        std::memcpy(p, HEX_TEXT[bytes[j]].data(), 2);
    }
    return p;
}

// text at p; returns where it ends.
[[gnu::always_inline]] inline char* put_text(char* p, std::string_view text) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// v in decimal at p (at most 20 bytes); returns where it ends. Numbers
// below 1000, most of a font's, go without to_chars.
[[gnu::always_inline]] inline char* put_number(char* p, std::int64_t v) {
    if (v >= 0 && v < 10) {
        *p = static_cast<char>('0' + v);
        return p + 1;
    }
    if (v >= 10 && v < 100) {
        p[0] = static_cast<char>('0' + v / 10);
        p[1] = static_cast<char>('0' + v % 10);
        return p + 2;
    }
    if (v >= 100 && v < 1000) {
        p[0] = static_cast<char>('0' + v / 100);
        p[1] = static_cast<char>('0' + v / 10 % 10);
        p[2] = static_cast<char>('0' + v % 10);
        return p + 3;
    }
    return std::to_chars(p, p + 20, v).ptr;
}

// keyword, a space before each number, line end, at p.
[[gnu::always_inline]] inline char* put_line(char* p, std::string_view keyword,
                                             std::initializer_list<std::int64_t> values) {
    p = put_text(p, keyword);
    for (const std::int64_t v : values) {
        *p++ = ' ';
        p = put_number(p, v);
    }
    *p++ = '\n';
    return p;
}

// A line of a pair of numbers, when there is one, at p.
char* put_pair_line(char* p, std::string_view keyword, const std::optional<bdf_pair>& pair) {
    return pair ? put_line(p, keyword, {(*pair)[0], (*pair)[1]}) : p;
}

// More than a glyph's lines but its name and rows take: STARTCHAR (36
// bytes without a name), ENCODING (52), SWIDTH, DWIDTH, SWIDTH1, DWIDTH1 and
// VVECTOR (49 each), BBX (88) with every number of 20 bytes, BITMAP and
// ENDCHAR (15): 436.
constexpr std::size_t GLYPH_LINES_ROOM = 480;

// The most a glyph's text takes: its lines, its name and a row of hex and a
// line end for each row of its box (its ink's box is no larger).
std::size_t glyph_text_room(const bitmap_glyph& g) {
    return g.name.size() + GLYPH_LINES_ROOM +
           std::size_t(g.height) * (2 * glyph_row_bytes(g.width) + 1);
}

// The glyph's text at p, in room of glyph_text_room(g) bytes; returns where
// it ends. scratch holds a row of any glyph of the font.
char* put_glyph(char* p, const bitmap_glyph& g, std::size_t index, int points, int resolution,
                std::vector<std::uint8_t>& scratch) {
    const ink_extent ink = ink_of(g);
    const auto box_w = ink.any ? static_cast<unsigned>(ink.right - ink.left + 1) : 0u;
    const auto box_h = ink.any ? static_cast<unsigned>(ink.bottom - ink.top + 1) : 0u;
    const unsigned hex_bytes = (box_w + 7) / 8;
    p = put_text(p, "STARTCHAR ");
    if (!g.name.empty()) {
        p = put_text(p, g.name);
    } else if (g.code != NO_CODE) {
        p = put_number(put_text(p, "char"), g.code);
    } else {
        p = put_number(put_text(p, "glyph"), static_cast<std::int64_t>(index));
    }
    *p++ = '\n';
    if (g.code == NO_CODE && g.other_code != NO_CODE) {
        p = put_line(p, "ENCODING", {g.code, g.other_code});
    } else {
        p = put_line(p, "ENCODING", {g.code});
    }
    // The metric lines the glyph was read with, where it kept them; its
    // SWIDTH while its advance is the one read with it.
    const bdf_glyph_metrics* kept = g.extras.find<bdf_glyph_metrics>();
    if (kept != nullptr && kept->swidth && kept->dwidth_x == g.advance) {
        p = put_line(p, "SWIDTH", {(*kept->swidth)[0], (*kept->swidth)[1]});
    } else {
        p = put_line(p, "SWIDTH", {derived_swidth(g.advance, points, resolution), 0});
    }
    p = put_line(p, "DWIDTH", {g.advance, kept != nullptr ? kept->dwidth_y : 0});
    if (kept != nullptr) {
        p = put_pair_line(p, "SWIDTH1", kept->swidth1);
        p = put_pair_line(p, "DWIDTH1", kept->dwidth1);
        p = put_pair_line(p, "VVECTOR", kept->vvector);
    }
    if (!ink.any) {
        return put_text(p, "BBX 0 0 0 0\nBITMAP\nENDCHAR\n");
    }
    p = put_line(p, "BBX",
                 {box_w, box_h, std::int64_t{g.x} + ink.left,
                  std::int64_t{g.y} + g.height - 1 - ink.bottom});
    p = put_text(p, "BITMAP\n");
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    const auto left = static_cast<std::size_t>(ink.left);
    if (row_bytes <= 2) {
        // The box moved to the row's first bit: no ink lies outside it.
        for (auto r = static_cast<std::size_t>(ink.top); r <= static_cast<std::size_t>(ink.bottom);
             ++r) {
            const std::uint8_t* row = g.bits.data() + r * row_bytes;
            const unsigned bits =
                ((unsigned{row[0]} << 8 | (row_bytes == 2 ? unsigned{row[1]} : 0u)) << left) &
                0xFFFFu;
            std::memcpy(p, HEX_TEXT[bits >> 8].data(), 2);
            p += 2;
            if (hex_bytes == 2) {
                std::memcpy(p, HEX_TEXT[bits & 0xFF].data(), 2);
                p += 2;
            }
            *p++ = '\n';
        }
        return put_text(p, "ENDCHAR\n");
    }
    for (auto r = static_cast<std::size_t>(ink.top); r <= static_cast<std::size_t>(ink.bottom);
         ++r) {
        // A box that starts on a byte has its bytes in the row as they are:
        // no ink lies past the box, so the bits past its width are clear.
        const std::uint8_t* bytes = g.bits.data() + r * row_bytes + left / 8;
        if (left % 8 != 0) {
            copy_bits(g.bits.data() + r * row_bytes, row_bytes, left, box_w, scratch.data());
            bytes = scratch.data();
        }
        p = put_hex(p, bytes, hex_bytes);
        *p++ = '\n';
    }
    return put_text(p, "ENDCHAR\n");
}

}  // namespace

void write_bdf_font(const bitmap_font& font, const font_destination& to) {
    const char* const filename = to.name();
    output_file file(to, "wb");
    const font_metrics& m = font.metrics;
    const int rows = std::max(0, m.ascent) + std::max(0, m.descent);
    const int points = m.point_size > 0 ? m.point_size : std::max(1, rows);
    const int resolution_x = m.resolution_x > 0 ? m.resolution_x : 75;
    const int resolution_y = m.resolution_y > 0 ? m.resolution_y : 75;

    // The font's box holds every glyph's box and the lines from the descent
    // to the ascent.
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t bottom = -std::int64_t{m.descent};
    std::int64_t top = m.ascent;
    std::size_t bitmap_bytes = 0;
    std::size_t glyph_room = 0;
    std::size_t widest_row = 0;
    for (const bitmap_glyph& g : font.glyphs) {
        widest_row = std::max(widest_row, glyph_row_bytes(g.width));
        left = std::min<std::int64_t>(left, g.x);
        right = std::max(right, std::int64_t{g.x} + g.width);
        bottom = std::min<std::int64_t>(bottom, g.y);
        top = std::max(top, std::int64_t{g.y} + g.height);
        bitmap_bytes += std::size_t(g.height) * (2 * glyph_row_bytes(g.width) + 1);
        glyph_room = std::max(glyph_room, glyph_text_room(g));
    }
    // Every glyph takes 64 bytes or more besides its rows.
    check_written_bytes(filename, "BDF", std::uint64_t{64} * font.glyphs.size() + bitmap_bytes);

    std::string out;
    out += "STARTFONT 2.1\nFONT ";
    out += font.name.empty() ? std::string_view("Unnamed") : std::string_view(font.name);
    out += '\n';
    append_line(out, "SIZE", {points, resolution_x, resolution_y});
    append_line(out, "FONTBOUNDINGBOX", {right - left, top - bottom, left, bottom});
    if (const bdf_font_metrics* kept = font.extras.find<bdf_font_metrics>()) {
        if (kept->metrics_set) {
            append_line(out, "METRICSSET", {*kept->metrics_set});
        }
        const std::pair<std::string_view, const std::optional<bdf_pair>*> lines[] = {
            {"SWIDTH", &kept->swidth},
            {"DWIDTH", &kept->dwidth},
            {"SWIDTH1", &kept->swidth1},
            {"DWIDTH1", &kept->dwidth1},
            {"VVECTOR", &kept->vvector}};
        for (const auto& [keyword, pair] : lines) {
            if (*pair) {
                append_line(out, keyword, {(**pair)[0], (**pair)[1]});
            }
        }
    }

    std::string properties;
    bool has_ascent = false;
    bool has_descent = false;
    for (const font_property& p : font.properties) {
        if (p.name == "FONT_ASCENT" || p.name == "FONT_DESCENT") {
            const bool ascent = p.name == "FONT_ASCENT";
            (ascent ? has_ascent : has_descent) = true;
            append_line(properties, p.name, {ascent ? m.ascent : m.descent});
        } else if (!p.is_text) {
            append_line(properties, p.name, {p.number});
        } else if (p.name == "GLYPHMINT_NAME") {
            std::string quoted;
            append_quoted_bytes(quoted, p.text);
            append_string_property(properties, p.name, quoted);
        } else {
            append_string_property(properties, p.name, p.text);
        }
    }
    if (!has_ascent) {
        append_line(properties, "FONT_ASCENT", {m.ascent});
    }
    if (!has_descent) {
        append_line(properties, "FONT_DESCENT", {m.descent});
    }
    append_line(out, "STARTPROPERTIES",
                {static_cast<std::int64_t>(font.properties.size()) + !has_ascent + !has_descent});
    out += properties;
    out += "ENDPROPERTIES\n";
    append_line(out, "CHARS",
                {std::max<std::int64_t>(1, static_cast<std::int64_t>(font.glyphs.size()))});
    if (font.glyphs.empty()) {
        out +=
            "STARTCHAR empty\nENCODING -1\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
    }
    file.write(out);
    // The glyphs' text goes out a stretch at a time through one buffer, of
    // room for a stretch and the largest glyph, never cleared: the memory a
    // font of any size takes to write stays that of a stretch.
    constexpr std::size_t STRETCH = 64 * 1024;
    std::vector<std::uint8_t> scratch(widest_row);
    const std::string_view end = "ENDFONT\n";
    const std::size_t room = STRETCH + std::max(glyph_room, end.size());
    const auto text = make_uninitialized_array<char>(room);
    char* p = text.get();
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        p = put_glyph(p, font.glyphs[i], i, points, resolution_x, scratch);
        if (static_cast<std::size_t>(p - text.get()) >= STRETCH) {
            file.write(text.get(), static_cast<std::size_t>(p - text.get()));
            p = text.get();
        }
    }
    p = put_text(p, end);
    file.write(text.get(), static_cast<std::size_t>(p - text.get()));
    file.close();
}

}  // namespace glyphmint
