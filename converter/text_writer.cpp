#include "text_writer.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "glyphmint.h"
#include "output_file.h"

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

}  // namespace

std::size_t name_line_length(const font_record& font) {
    std::string line;
    append_header_line(line, font, *find_header_field("name"));
    return line.size() - 1;
}

void write_text_font(const font_record& font, const char* filename) {
    output_file file(filename, "w");
    std::string out;
    out += "GDOSFONT\nversion 1.0\n";
    for (const header_field& field : HEADER_FIELDS) {
        if (field.in_text) {
            append_header_line(out, font, field);
        }
    }
    file.write(out);
    out.clear();

    const unsigned form_bits = 8u * font.form_width;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        const unsigned off = font.off_table[c];
        if (off == OFF_ABSENT) {
            continue;
        }
        const unsigned w = font.width_table[c];
        if (off + w > form_bits) {
            warn("char %d: offset %d + width %d out of range (%d)\n", static_cast<int>(c),
                 static_cast<int>(off), static_cast<int>(w), static_cast<int>(form_bits));
            continue;
        }
        if (c < 0x20 || c > 0x7E) {
            append_format(out, "char 0x%02x\n", c);
        } else if (c == '\\' || c == '\'') {
            append_format(out, "char '\\%c'\n", c);
        } else {
            append_format(out, "char '%c'\n", c);
        }
        // The rows are drawn in place, eight cells from each byte's worth of
        // columns, with the last few one at a time.
        const std::size_t heading = out.size();
        out.resize(heading + std::size_t{font.form_height} * (w + 1));
        char* cell = out.data() + heading;
        for (std::size_t r = 0; r < font.form_height; ++r) {
            const std::uint8_t* row = font.dat_table.data() + r * font.form_width;
            unsigned k = 0;
            for (; k + 8 <= w; k += 8, cell += 8) {
                std::memcpy(cell, CELL_TEXT[get_bits8(row, off + k, 8)].data(), 8);
            }
            for (; k < w; ++k) {
                *cell++ = get_bit(row, off + k) != 0 ? 'X' : '.';
            }
            *cell++ = '\n';
        }
        out += "endchar\n";
        // Each block goes to the stream before the next warning can be
        // printed, so a failing destination stops the run where it fails.
        file.write(out);
        out.clear();
    }
    out += "endfont\n";
    file.write(out);
    file.close();
}

}  // namespace glyphmint
