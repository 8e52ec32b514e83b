/*
 * Turns .hex text into the bridge's font model and back. For reading, font_from_hex cuts the bytes
 * into lines and glyph_of_line makes one glyph of each or throws through refuse_line, so glyph n
 * always comes from line n, which first_line_of relies on. For writing, hex_text sorts the glyphs
 * that have codes, draws each into one reused cell buffer and spells its bytes as digits.
 * write_hex_font puts the finished text in the file.
 */
#include "formats/hex/hex_font.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure.h"
#include "model/fixed_cell.h"
#include "output_file.h"

namespace glyphmint {

namespace {

// The value of a hexadecimal digit in either case; -1 for any other byte.
constexpr std::array<std::int8_t, 256> HEX_VALUE = [] {
    std::array<std::int8_t, 256> value{};
    // The braces above fill the table with 0, the value of the digit '0'; without this every stray
    // byte would pass as that digit.
    value.fill(-1);
    for (int d = 0; d < 10; ++d) {
        value[static_cast<std::size_t>('0' + d)] = static_cast<std::int8_t>(d);
    }
    for (int d = 0; d < 6; ++d) {
        value[static_cast<std::size_t>('A' + d)] = static_cast<std::int8_t>(10 + d);
        value[static_cast<std::size_t>('a' + d)] = static_cast<std::int8_t>(10 + d);
    }
    return value;
}();

// Digits of a code point: Unifont writes four to six.
constexpr std::size_t MOST_CODE_DIGITS = 6;

[[noreturn]] void refuse_line(const char* name, std::size_t line, const std::string& what) {
    fatal("%s line %s: %s", name, std::to_string(line).c_str(), what.c_str());
}

// "U+0041": four digits at least, upper case.
std::string code_point_name(std::int64_t code) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04llX", static_cast<unsigned long long>(code));
    return text;
}

// One line, without its end, as a glyph of the font.
bitmap_glyph glyph_of_line(std::string_view text, const char* name, std::size_t line) {
    if (text.empty()) {
        refuse_line(name, line, "an empty line");
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        refuse_line(name, line, "no colon after the code point");
    }
    if (colon == 0 || colon > MOST_CODE_DIGITS) {
        refuse_line(name, line,
                    "a code point of " + std::to_string(colon) + " hex digits, not 1 to 6");
    }
    std::int32_t code = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        const int digit = HEX_VALUE[static_cast<unsigned char>(text[i])];
        if (digit < 0) {
            refuse_line(name, line, "bad hex digit in column " + std::to_string(i + 1));
        }
        // Cannot overflow: at most six digits got here, so the largest value is FFFFFF, or
        // 16777215. That is still past the last code point, hence the check after the loop.
        code = code * 16 + digit;
    }
    if (code > MAX_CODE) {
        refuse_line(name, line, code_point_name(code) + " is past U+10FFFF");
    }
    const std::string_view digits = text.substr(colon + 1);
    if (digits.size() != 32 && digits.size() != 64) {
        refuse_line(name, line,
                    std::to_string(digits.size()) +
                        " characters after the colon; a glyph takes 32 hex digits (8 pixels "
                        "wide) or 64 (16 wide)");
    }
    bitmap_glyph g;
    g.code = code;
    // Sixteen rows of four pixels a digit: 32 digits / 4 = 8 pixels wide, 64 / 4 = 16. Two digits
    // make a byte, so the bits take 16 or 32 bytes, one or two a row.
    g.width = static_cast<std::int32_t>(digits.size() / 4);
    g.advance = g.width;
    g.y = -HEX_DESCENT;
    g.height = HEX_ROWS;
    g.bits.resize(digits.size() / 2);
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        const int high = HEX_VALUE[static_cast<unsigned char>(digits[i])];
        const int low = HEX_VALUE[static_cast<unsigned char>(digits[i + 1])];
        if (high < 0 || low < 0) {
            // Columns count from 1, and a good high digit moves the blame to the low one: in
            // "0041:0G..." colon is 4 and i is 0, so 4 + 2 + 0 + 1 names column 7, the G.
            refuse_line(name, line,
                        "bad hex digit in column " + std::to_string(colon + 2 + i + (high >= 0)));
        }
        g.bits[i / 2] = static_cast<std::uint8_t>(high << 4 | low);
    }
    return g;
}

// The line that first gave code, before line.
std::size_t first_line_of(const bitmap_font& font, std::int32_t code) {
    // The search has no end check: code must already be in the font, which the caller knows from
    // its taken table.
    std::size_t line = 1;
    while (font.glyphs[line - 1].code != code) {
        ++line;
    }
    return line;
}

}  // namespace

bitmap_font font_from_hex(std::span<const std::uint8_t> bytes, const char* name) {
    bitmap_font font;
    font.source = name;
    font.name = font_name_of_file(name, ".hex");
    font.metrics.ascent = HEX_ROWS - HEX_DESCENT;
    font.metrics.descent = HEX_DESCENT;
    add_text_property(font, "CHARSET_REGISTRY", "ISO10646");
    add_text_property(font, "CHARSET_ENCODING", "1");
    // Unifont gives its code points in order: one given again is looked for
    // only among glyphs out of order.
    std::vector<bool> taken;
    // Below every code, so that a first glyph of code 0 counts as in order.
    std::int32_t highest = -1;
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    std::size_t line = 0;
    // The loop stops once at reaches the end, so a final newline starts no further empty line, and
    // an empty file gives a font without glyphs.
    for (std::size_t at = 0; at < text.size();) {
        ++line;
        std::size_t end = text.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) {
            end = text.size();
        }
        // The test of end > at keeps an empty line from looking at the byte before it. A line of
        // only a CR becomes empty here and is refused.
        if (end > at && text[end - 1] == '\r') {
            --end;
        }
        bitmap_glyph g = glyph_of_line(text.substr(at, end - at), name, line);
        // A code above the highest so far cannot be a repeat. With 41, 43, 42 the third line is
        // the first to fail this test: the table is built then, holding 41 and 43, and 42 is found
        // free. From there on each new glyph is marked too, so the table stays complete.
        if (g.code <= highest) {
            if (taken.empty()) {
                taken.resize(static_cast<std::size_t>(MAX_CODE) + 1);
                for (const bitmap_glyph& before : font.glyphs) {
                    taken[static_cast<std::size_t>(before.code)] = true;
                }
            }
            if (taken[static_cast<std::size_t>(g.code)]) {
                refuse_line(name, line,
                            code_point_name(g.code) + " given twice, first on line " +
                                std::to_string(first_line_of(font, g.code)));
            }
        }
        highest = std::max(highest, g.code);
        if (!taken.empty()) {
            taken[static_cast<std::size_t>(g.code)] = true;
        }
        font.glyphs.push_back(std::move(g));
        at = next;
    }
    return font;
}

std::string hex_text(const bitmap_font& font, const char* filename) {
    const std::optional<std::int32_t> below = cell_baseline(font.metrics, HEX_ROWS, HEX_DESCENT);
    if (!below) {
        // The sum is made in 64 bits because two large 32-bit metrics could overflow in 32.
        fatal("%s: the font's lines are %s rows high (%s above the baseline, %s below); a .hex "
              "cell has 16",
              filename,
              std::to_string(std::int64_t{font.metrics.ascent} + font.metrics.descent).c_str(),
              std::to_string(font.metrics.ascent).c_str(),
              std::to_string(font.metrics.descent).c_str());
    }
    // The glyphs with codes, in the order of their codes.
    std::vector<const bitmap_glyph*> coded;
    coded.reserve(font.glyphs.size());
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code != NO_CODE) {
            coded.push_back(&g);
        }
    }
    const std::size_t uncoded = font.glyphs.size() - coded.size();
    // Sorting brings glyphs of one code side by side, so the loop finds a repeat by looking only
    // at the glyph before.
    std::stable_sort(coded.begin(), coded.end(),
                     [](const bitmap_glyph* a, const bitmap_glyph* b) { return a->code < b->code; });
    std::string out;
    // The longest line is 72 characters: six code digits, the colon, 64 digits and the newline.
    out.reserve(coded.size() * 72);
    std::array<std::uint8_t, 2 * HEX_ROWS> cell_bytes{};
    const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < coded.size(); ++i) {
        const bitmap_glyph& g = *coded[i];
        if (i > 0 && coded[i - 1]->code == g.code) {
            fatal("%s: two glyphs of %s; .hex holds one a code point", filename,
                  code_point_name(g.code).c_str());
        }
        if (g.advance > 16) {
            fatal("%s: glyph %s is %s pixels wide; .hex holds glyphs 8 or 16 wide", filename,
                  code_point_name(g.code).c_str(), std::to_string(g.advance).c_str());
        }
        // The advance picks the cell, not the bitmap's width: an advance of 8 gets 8 pixels, 9
        // gets 16. Ink that this cell cannot hold is refused below, not clipped.
        const fixed_cell cell{g.advance <= 8 ? 8 : 16, HEX_ROWS, *below};
        const ink_extent ink = ink_of(g);
        if (!fits_cell(g, ink, cell)) {
            fatal("%s: glyph %s has ink outside its %sx16 cell", filename,
                  code_point_name(g.code).c_str(), std::to_string(cell.width).c_str());
        }
        const std::size_t size = glyph_row_bytes(cell.width) * HEX_ROWS;
        // The buffer is shared by the glyphs, so the ink of the one before must go before this one
        // is drawn.
        std::fill_n(cell_bytes.begin(), size, std::uint8_t{0});
        draw_in_cell(g, ink, cell, cell_bytes.data());
        // Dropping "U+" leaves the code padded to four digits at least: 41 becomes "0041".
        out += code_point_name(g.code).substr(2);
        out += ':';
        for (std::size_t b = 0; b < size; ++b) {
            // High half first, as glyph_of_line reads it: the byte 3C gives '3', then 'C'.
            out += digits[cell_bytes[b] >> 4];
            out += digits[cell_bytes[b] & 15];
        }
        out += '\n';
    }
    // Reached only when no glyph was refused, so a font that fails gets the error without this
    // warning.
    if (uncoded > 0) {
        warn("%s: left out %s glyph%s without a code point\n", filename,
             std::to_string(uncoded).c_str(), uncoded == 1 ? "" : "s");
    }
    return out;
}

void write_hex_font(const bitmap_font& font, const font_destination& to) {
    const char* const filename = to.name();
    // The whole text is made before the output is opened, so a font that .hex cannot hold throws
    // with the destination not yet opened here.
    const std::string text = hex_text(font, filename);
    output_file file(to, "wb");
    file.write(text);
    file.close();
}

}  // namespace glyphmint
