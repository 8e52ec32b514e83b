#include "text_writer.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "glyphmint.h"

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

}  // namespace

void append_field(std::string& out, const char* format, ...) {
    // Every field the writers format is a number or a short heading.
    char buffer[64];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    out.append(buffer, static_cast<std::size_t>(length));
}

unsigned widen_signed(std::int16_t value) {
    return static_cast<unsigned>(static_cast<std::int32_t>(value));
}

void append_quoted_name(std::string& out, const font_record& font) {
    for (const std::uint8_t byte : font.name) {
        if (byte == 0) {
            break;
        }
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\' && byte != '"') {
            out.push_back(static_cast<char>(byte));
        } else {
            append_field(out, "\\%03o", byte);
        }
    }
}

void write_text_font(const font_record& font, const char* filename) {
    output_file file(filename, "w");
    std::string out;
    out += "GDOSFONT\nversion 1.0\n";
    append_field(out, "font_id %u\n", widen_signed(font.font_id));
    append_field(out, "point %u\n", widen_signed(font.point));
    out += "name \"";
    append_quoted_name(out, font);
    out += "\"\n";
    append_field(out, "first_ade %u\n", font.first_ade);
    append_field(out, "last_ade %u\n", font.last_ade);
    append_field(out, "top %u\n", font.top);
    append_field(out, "ascent %u\n", font.ascent);
    append_field(out, "half %u\n", font.half);
    append_field(out, "descent %u\n", font.descent);
    append_field(out, "bottom %u\n", font.bottom);
    append_field(out, "max_char_width %u\n", font.max_char_width);
    append_field(out, "max_cell_width %u\n", font.max_cell_width);
    append_field(out, "left_offset %u\n", font.left_offset);
    append_field(out, "right_offset %u\n", font.right_offset);
    append_field(out, "thicken %u\n", font.thicken);
    append_field(out, "ul_size %u\n", font.ul_size);
    append_field(out, "lighten 0x%04x\n", font.lighten);
    append_field(out, "skew 0x%04x\n", font.skew);
    append_field(out, "flags 0x%02x\n", font.flags);
    append_field(out, "form_height %u\n", font.form_height);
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
            append_field(out, "char 0x%02x\n", c);
        } else if (c == '\\' || c == '\'') {
            append_field(out, "char '\\%c'\n", c);
        } else {
            append_field(out, "char '%c'\n", c);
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
