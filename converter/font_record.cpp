/*
 * Holds the steps that readers and writers of fonts share: printing header values and names as
 * text, checking a decoded header, and laying out a form. check_header relies only on header
 * fields, so it can run before any table is loaded. The failures it finds leave as exceptions
 * carrying a brief message and a detailed one.
 */
#include "font_record.h"

#include <cstdio>

#include "failure.h"

namespace glyphmint {

void append_header_value(std::string& out, const font_record& font, const header_field& field) {
    const std::uint16_t bits = header_word(font, field);
    switch (field.kind) {
        case SIGNED_WORD:
            // The sign extension has to come before the cast to unsigned: -2, held as 0xFFFE,
            // prints as 4294967294 and not as 65534.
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
    // The length is passed explicitly because a name that uses all 32 bytes has no NUL to end it.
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
            // All three digits are needed because scan_escape takes up to three: byte 1 followed
            // by the character 1 becomes \0011 and reads back as two bytes, while \11 would read
            // back as the single byte 9.
            append_format(out, "\\%03o", unsigned{byte});
        }
    }
}

void check_header(const font_record& font, code_range_rule rule) {
    if ((font.flags & FLAG_HORIZONTAL_OFFSETS) != 0) {
        fatal_detailed("horizontal offsets not handled",
                       "the flags 0x%04x say the font has a horizontal offset table, which "
                       "glyphmint's formats do not hold",
                       unsigned{font.flags});
    }
    const bool empty_range =
        rule == ONE_CODE_ALLOWED ? font.first_ade > font.last_ade : font.first_ade >= font.last_ade;
    if (font.last_ade > HIGHEST_CODE || empty_range) {
        char brief[64];
        std::snprintf(brief, sizeof brief, "wrong char range : first = %d, last = %d",
                      font.first_ade, font.last_ade);
        if (font.last_ade > HIGHEST_CODE) {
            fatal_detailed(brief,
                           "the font's codes run from %u to %u; a GDOS font's codes end at %u",
                           unsigned{font.first_ade}, unsigned{font.last_ade}, HIGHEST_CODE);
        }
        // With codes above 255 already dealt with, a reversed range is told apart from the one
        // case left, first_ade equal to last_ade under ONE_CODE_REFUSED.
        if (font.first_ade > font.last_ade) {
            fatal_detailed(brief, "the font's first code, %u, is above its last, %u",
                           unsigned{font.first_ade}, unsigned{font.last_ade});
        }
        fatal_detailed(brief, "the font holds one code, %u; an FNT file holds at least two",
                       unsigned{font.first_ade});
    }
    if (font.max_cell_width >= SIZE_LIMIT || font.form_height >= SIZE_LIMIT) {
        fail_font_size(font.max_cell_width, font.form_height);
    }
}

std::string cell_size_detail(std::int64_t width, std::int64_t height) {
    std::string detail;
    append_format(detail,
                  "the font's cells are %lld x %lld pixels; glyphmint's formats hold cells of "
                  "under %u x %u",
                  static_cast<long long>(width), static_cast<long long>(height), SIZE_LIMIT,
                  SIZE_LIMIT);
    return detail;
}

void fail_font_size(int width, int height, const std::string& detail) {
    char brief[64];
    std::snprintf(brief, sizeof brief, "unreasonable font size %dx%d", width, height);
    release_reserve();
    throw fatal_error(brief, detail, false);
}

void fail_font_size(int width, int height) {
    fail_font_size(width, height, cell_size_detail(width, height));
}

// Needs form_height, width_table and the absent marks in off_table set beforehand; the old offsets
// and form are replaced. For widths 5 and 8 with an absent code between them, the offsets become
// 0, OFF_ABSENT and 5, and the end entry 13. The form is then (13 + 7) / 8 = 2 bytes wide, the
// bits rounded up to whole bytes.
void place_in_code_order(font_record& font) {
    unsigned t = 0;
    for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
        if (font.off_table[c] != OFF_ABSENT) {
            font.off_table[c] = static_cast<std::uint16_t>(t);
            t += font.width_table[c];
        }
    }
    // This entry is what gives the last character its width when derive_widths works from the
    // offsets.
    font.off_table[std::size_t{font.last_ade} + 1] = static_cast<std::uint16_t>(t);
    font.form_width = static_cast<std::uint16_t>((t + 7) / 8);
    font.dat_table = alloc_zeroed(std::size_t{font.form_height} * font.form_width);
}

}  // namespace glyphmint
