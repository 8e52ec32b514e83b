/*
 * Turns a bitmap_font into BDF text and saves it. One pass over the glyphs finds the box common to
 * them, then header, properties and glyphs are appended to a single string that goes out in one
 * write. Each glyph is trimmed to its ink on the way, so the bitmap written may be smaller than
 * the one in the model. The counts announced for properties and glyphs must agree with the lines
 * that follow them.
 */
#include "bdf_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

#include "failure.h"
#include "font_record.h"
#include "output_file.h"

namespace glyphmint {

namespace {

void append_number(std::string& out, std::int64_t v) {
    // A 64-bit value takes at most 20 characters with its sign, so to_chars cannot run out of
    // room. It adds no terminator, hence the append up to result.ptr.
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

// The two hex digits of each byte value, worked out at compile time: 0x3C gives '3' and 'C'. The
// pairs have no terminator and are copied by length.
constexpr std::array<std::array<char, 2>, 256> HEX_TEXT = [] {
    std::array<std::array<char, 2>, 256> text{};
    const char digits[] = "0123456789ABCDEF";
    for (std::size_t b = 0; b < 256; ++b) {
        text[b] = {digits[b >> 4], digits[b & 15]};
    }
    return text;
}();

void append_glyph(std::string& out, const bitmap_glyph& g, std::size_t index, int points,
                  int resolution) {
    out += "STARTCHAR ";
    if (!g.name.empty()) {
        out += g.name;
    } else if (g.code != NO_CODE) {
        out += "char";
        append_number(out, g.code);
    } else {
        out += "glyph";
        append_number(out, static_cast<std::int64_t>(index));
    }
    out += '\n';
    if (g.code == NO_CODE && g.other_code != NO_CODE) {
        append_line(out, "ENCODING", {g.code, g.other_code});
    } else {
        append_line(out, "ENCODING", {g.code});
    }
    // SWIDTH is the advance in thousandths of the point size, rounded to nearest: advance 8 at 16
    // points and 75 dpi gives 576000 / 1200 = 480. Both factors must be above zero, which
    // write_bdf_font ensures with its fallbacks.
    const std::int64_t scale = std::int64_t{points} * resolution;
    append_line(out, "SWIDTH", {(std::int64_t{g.advance} * 72000 + scale / 2) / scale, 0});
    append_line(out, "DWIDTH", {g.advance, 0});
    const ink_extent ink = ink_of(g);
    // A blank glyph keeps its advance but gets an empty box and no bitmap rows; the extents below
    // mean nothing without ink.
    if (!ink.any) {
        out += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
        return;
    }
    const auto box_w = static_cast<unsigned>(ink.right - ink.left + 1);
    const auto box_h = static_cast<unsigned>(ink.bottom - ink.top + 1);
    // Rows count down from the top while BDF offsets count up from the baseline: with y -4, height
    // 16 and last ink row 11, the box starts at -4 + 16 - 1 - 11 = 0.
    append_line(out, "BBX",
                {box_w, box_h, std::int64_t{g.x} + ink.left,
                 std::int64_t{g.y} + g.height - 1 - ink.bottom});
    out += "BITMAP\n";
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    const unsigned hex_bytes = (box_w + 7) / 8;
    const std::size_t rows_at = out.size();
    // Makes exactly the room the loop fills through the raw pointer: 10 columns need 2 bytes, so 4
    // digits and a line end per row.
    out.resize(rows_at + std::size_t{box_h} * (2 * hex_bytes + 1));
    char* text = out.data() + rows_at;
    const auto left = static_cast<std::size_t>(ink.left);
    for (auto r = static_cast<std::size_t>(ink.top); r <= static_cast<std::size_t>(ink.bottom);
         ++r) {
        const std::uint8_t* row = g.bits.data() + r * row_bytes;
        unsigned j = 0;
        for (; 8 * j + 8 <= box_w; ++j, text += 2) {
            std::memcpy(text, HEX_TEXT[get_bits8(row, left + 8 * j, 8)].data(), 2);
        }
        // The last 1 to 7 columns, asked for by their exact number: for 10 columns, j is 1 and n
        // is 2.
        if (8 * j < box_w) {
            const unsigned n = box_w - 8 * j;
            std::memcpy(text, HEX_TEXT[get_bits8(row, left + 8 * j, n)].data(), 2);
            text += 2;
        }
        *text++ = '\n';
    }
    out += "ENDCHAR\n";
}

}  // namespace

void write_bdf_font(const bitmap_font& font, const char* filename) {
    output_file file(filename, "wb");
    const font_metrics& m = font.metrics;
    const int rows = std::max(0, m.ascent) + std::max(0, m.descent);
    // Without a point size the line height stands in, kept at 1 or more because append_glyph
    // divides by it.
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
    for (const bitmap_glyph& g : font.glyphs) {
        left = std::min<std::int64_t>(left, g.x);
        right = std::max(right, std::int64_t{g.x} + g.width);
        bottom = std::min<std::int64_t>(bottom, g.y);
        top = std::max(top, std::int64_t{g.y} + g.height);
        bitmap_bytes += std::size_t(g.height) * (2 * glyph_row_bytes(g.width) + 1);
    }

    std::string out;
    // Only an estimate to avoid regrowing the string; a low one costs time, not correctness.
    out.reserve(4096 + font.glyphs.size() * 96 + bitmap_bytes);
    out += "STARTFONT 2.1\nFONT ";
    out += font.name.empty() ? std::string_view("Unnamed") : std::string_view(font.name);
    out += '\n';
    append_line(out, "SIZE", {points, resolution_x, resolution_y});
    append_line(out, "FONTBOUNDINGBOX", {right - left, top - bottom, left, bottom});

    std::string properties;
    bool has_ascent = false;
    bool has_descent = false;
    for (const font_property& p : font.properties) {
        if (p.name == "FONT_ASCENT" || p.name == "FONT_DESCENT") {
            // The value comes from the metrics, not from the property's own number, so the two
            // cannot disagree in the file.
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
    // Each stored property yields one line, duplicates included, plus one for each of the two
    // metrics added above.
    append_line(out, "STARTPROPERTIES",
                {static_cast<std::int64_t>(font.properties.size()) + !has_ascent + !has_descent});
    out += properties;
    out += "ENDPROPERTIES\n";
    append_line(out, "CHARS",
                {std::max<std::int64_t>(1, static_cast<std::int64_t>(font.glyphs.size()))});
    // A font without glyphs gets one blank placeholder, matching the CHARS count that is held at 1
    // or more.
    if (font.glyphs.empty()) {
        out +=
            "STARTCHAR empty\nENCODING -1\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
    }
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        append_glyph(out, font.glyphs[i], i, points, resolution_x);
    }
    out += "ENDFONT\n";
    file.write(out);
    file.close();
}

}  // namespace glyphmint
