#include "font_record.h"

#include "failure.h"

namespace glyphmint {

void append_header_value(std::string& out, const font_record& font, const header_field& field) {
    const std::uint16_t bits = header_word(font, field);
    switch (field.kind) {
        case SIGNED_WORD:
            append_format(out, "%u",
                          static_cast<unsigned>(std::int32_t{static_cast<std::int16_t>(bits)}));
            return;
        case HEX_WORD:
            append_format(out, "0x%04x", unsigned{bits});
            return;
        case FLAGS:
            append_format(out, "0x%02x", unsigned{bits});
            return;
        case WORD:
        case NAME:
        case FILE_POSITION:
            break;
    }
    append_format(out, "%u", unsigned{bits});
}

void append_quoted_name(std::string& out, const font_record& font) {
    append_quoted_bytes(
        out, std::string_view(reinterpret_cast<const char*>(font.name.data()), font.name.size()));
}

void append_quoted_bytes(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<std::uint8_t>(c);
        if (byte == 0) {
            break;
        }
        if (byte >= 0x20 && byte <= 0x7E && byte != '\\' && byte != '"') {
            out.push_back(static_cast<char>(byte));
        } else {
            append_format(out, "\\%03o", unsigned{byte});
        }
    }
}

void check_header(const font_record& font, code_range_rule rule) {
    if ((font.flags & FLAG_HORIZONTAL_OFFSETS) != 0) {
        fatal("horizontal offsets not handled");
    }
    const bool empty_range =
        rule == ONE_CODE_ALLOWED ? font.first_ade > font.last_ade : font.first_ade >= font.last_ade;
    if (font.last_ade > HIGHEST_CODE || empty_range) {
        fatal("wrong char range : first = %d, last = %d", font.first_ade, font.last_ade);
    }
    if (font.max_cell_width >= SIZE_LIMIT || font.form_height >= SIZE_LIMIT) {
        fatal("unreasonable font size %dx%d", font.max_cell_width, font.form_height);
    }
}

}  // namespace glyphmint
