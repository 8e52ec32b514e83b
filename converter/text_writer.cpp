#include "text_writer.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "failure.h"
#include "output_file.h"
#include "uninitialized_array.h"

namespace glyphmint {

namespace {

// The cells of the eight columns that a byte value holds, most significant
// bit first.
constexpr std::array<std::array<char, 8>, 256> CELL_TEXT = [] {
    std::array<std::array<char, 8>, 256> text{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned bit = 0; bit < 8; ++bit) {
            text[byte][bit] = (byte & (0x80u >> bit)) != 0 ? 'X' : '.';
        }
    }
    return text;
}();

// One header line: keyword, blank, value, line end.
void append_header_line(std::string& out, const font_record& font, const header_field& field) {
    out += field.keyword;
    if (field.kind == NAME) {
        out += " \"";
        append_quoted_name(out, font);
        out += '"';
    } else {
        out += ' ';
        append_header_value(out, font, field);
    }
    out += '\n';
}

// The n bits (1 to 56) of a form row from bit i on, from bit 63 down; the
// other bits are clear. Reads eight bytes at once where the form has them.
std::uint64_t row_bits(const std::uint8_t* row, std::size_t i, std::size_t n,
                       const std::uint8_t* form_end) {
    const std::uint8_t* p = row + i / 8;
    std::uint64_t bits = 0;
    if (form_end - p >= 8) {
        bits = get_bits64(p);
    } else {
        // Near the end of the form: the bytes that are there.
        for (std::ptrdiff_t b = 0; b < 8; ++b) {
            bits = bits << 8 | (b < form_end - p ? p[b] : 0u);
        }
    }
    return bits << (i % 8) & ~std::uint64_t{0} << (64 - n);
}

// Writes the heading line of the block of code c at text; returns its end.
char* put_heading(char* text, unsigned c) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::memcpy(text, "char ", 5);
    text += 5;
    if (c < 0x20 || c > 0x7E) {
        const char code[] = {'0', 'x', HEX[c >> 4], HEX[c & 15u], '\n'};
        std::memcpy(text, code, sizeof code);
        return text + sizeof code;
    }
    if (c == '\\' || c == '\'') {
        const char code[] = {'\'', '\\', static_cast<char>(c), '\'', '\n'};
        std::memcpy(text, code, sizeof code);
        return text + sizeof code;
    }
    const char code[] = {'\'', static_cast<char>(c), '\'', '\n'};
    std::memcpy(text, code, sizeof code);
    return text + sizeof code;
}

// Room for the longest heading line ("char '\\'\n", "char 0x7f\n").
constexpr std::size_t HEADING_ROOM = 16;
constexpr std::string_view END_OF_BLOCK = "endchar\n";

}  // namespace

bool character_in_form(const font_record& font, unsigned c) {
    const unsigned off = font.off_table[c];
    if (off == OFF_ABSENT) {
        return false;
    }
    const unsigned w = font.width_table[c];
    const unsigned form_bits = 8u * font.form_width;
    if (off + w > form_bits) {
        warn("char %d: offset %d + width %d out of range (%d)\n", static_cast<int>(c),
             static_cast<int>(off), static_cast<int>(w), static_cast<int>(form_bits));
        return false;
    }
    return true;
}

std::size_t name_line_length(const font_record& font) {
    std::string line;
    append_header_line(line, font, *find_header_field("name"));
    return line.size() - 1;
}

void write_text_font(const font_record& font, const char* filename) {
    write_text_font_to(font, font_destination(filename));
}

void write_text_font_to(const font_record& font, const font_destination& to) {
    output_file file(to, "w");
    std::string out;
    out += "GDOSFONT\nversion 1.0\n";
    for (const header_field& field : HEADER_FIELDS) {
        if (field.in_text) {
            append_header_line(out, font, field);
        }
    }
    file.write(out);
    out.clear();

    const std::uint8_t* form_end = font.dat_table.data() + font.dat_table.size();
    // Each block is drawn into room of its own, made once for the largest.
    std::unique_ptr<char[]> block;
    std::size_t block_room = 0;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        if (!character_in_form(font, c)) {
            continue;
        }
        const unsigned off = font.off_table[c];
        const unsigned w = font.width_table[c];
        // The last eight cells of a row may be drawn in full and then partly
        // drawn over, so the room has eight bytes more than the block needs.
        const std::size_t room =
            HEADING_ROOM + std::size_t{font.form_height} * (w + 1) + 8 + END_OF_BLOCK.size();
        if (room > block_room) {
            block = make_uninitialized_array<char>(room);
            block_room = room;
        }
        char* cell = put_heading(block.get(), c);
        // The rows are drawn eight cells from each byte's worth of columns,
        // up to 56 columns taken from the form at once.
        for (std::size_t r = 0; r < font.form_height; ++r) {
            const std::uint8_t* row = font.dat_table.data() + r * font.form_width;
            std::size_t k = 0;
            for (; k + 56 <= w; k += 56) {
                std::uint64_t bits = row_bits(row, off + k, 56, form_end);
                for (int b = 0; b < 7; ++b, cell += 8, bits <<= 8) {
                    std::memcpy(cell, CELL_TEXT[bits >> 56].data(), 8);
                }
            }
            if (k < w) {
                const std::size_t n = w - k;
                std::uint64_t bits = row_bits(row, off + k, n, form_end);
                for (std::size_t b = 0; b < n; b += 8, bits <<= 8) {
                    std::memcpy(cell + b, CELL_TEXT[bits >> 56].data(), 8);
                }
                cell += n;
            }
            *cell++ = '\n';
        }
        std::memcpy(cell, END_OF_BLOCK.data(), END_OF_BLOCK.size());
        cell += END_OF_BLOCK.size();
        // Each block goes to the stream before the next warning can be
        // printed, so a failing destination stops the run where it fails.
        file.write(block.get(), static_cast<std::size_t>(cell - block.get()));
    }
    out += "endfont\n";
    file.write(out);
    file.close();
}

}  // namespace glyphmint
