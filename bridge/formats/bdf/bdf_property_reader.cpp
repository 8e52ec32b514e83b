/*
 * Turns the statements between a font's STARTPROPERTIES and ENDPROPERTIES into entries of its
 * property list. read_properties pulls statements one at a time and hands each to read_property,
 * which picks a parser by the property's name: strict ones that fail the line, or any_property,
 * which accepts whatever text it gets. Keyword and text are views into the line buffer and last
 * only until the next statement is fetched, so each line is dealt with completely before the loop
 * goes on. Ascent and descent also go into the shared font_state, where the font reader later
 * prefers them to the bounding box.
 */
#include "formats/bdf/bdf_property_reader.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/record_model.h"

namespace glyphmint::bdf {

namespace {

// A double-quoted string at the start of text, with "" standing for one
// quote: its value, and the text after its closing quote.
struct quoted_string {
    std::string value;
    // A view into the text given to unquote, so it lives no longer than that text; value is a copy
    // because doubled quotes shrink.
    std::string_view after;
};

// The string text starts with, or nullopt where text does not start with a
// quote (quoted false) or the string has no closing quote.
std::optional<quoted_string> unquote(std::string_view text, bool& quoted) {
    quoted = !text.empty() && text.front() == '"';
    if (!quoted) {
        return std::nullopt;
    }
    quoted_string string;
    for (std::size_t i = 1; i < text.size(); ++i) {
        if (text[i] == '"') {
            // A doubled quote is looked for before the closing one: "a""b" x gives the value a"b
            // and leaves the blank and x in after. The extra step of i passes over the second
            // quote, which would otherwise end the string.
            if (i + 1 < text.size() && text[i + 1] == '"') {
                string.value.push_back('"');
                ++i;
                continue;
            }
            string.after = text.substr(i + 1);
            return string;
        }
        string.value.push_back(text[i]);
    }
    return std::nullopt;
}

// A double-quoted property value, with nothing after it but blanks.
std::string string_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    bool quoted = false;
    std::optional<quoted_string> string = unquote(text, quoted);
    // fail does not return, so the order of these checks picks the message, and string holds a
    // value once the first two have passed.
    if (!quoted) {
        lines.fail("%.*s: a quoted string expected", static_cast<int>(name.size()), name.data());
    }
    if (!string) {
        lines.fail("%.*s: the string has no closing quote", static_cast<int>(name.size()),
                   name.data());
    }
    if (!trim_line(string->after).empty()) {
        lines.fail("%.*s: text after the closing quote", static_cast<int>(name.size()),
                   name.data());
    }
    return std::move(string->value);
}

// A glyphmint property's number: a 16-bit field taken as signed or unsigned.
std::uint16_t field_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    const std::int64_t v = integer_value(lines, name, text);
    if (v < -32768 || v > 65535) {
        lines.fail("%.*s: %s does not fit 16 bits", static_cast<int>(name.size()), name.data(),
                   std::to_string(v).c_str());
    }
    // Both readings of a 16-bit field end as the same bits: -1 and 65535 each give 0xFFFF.
    return static_cast<std::uint16_t>(v & 0xFFFF);
}

// The name property: the escaped bytes back, at most 32 of them.
std::array<std::uint8_t, 32> name_value(const bdf_lines& lines, std::string_view name,
                                        std::string_view text) {
    const std::string escaped = string_value(lines, name, text);
    std::array<std::uint8_t, 32> bytes{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < escaped.size(); ++n) {
        // Tested before a byte is stored, so exactly 32 bytes pass and a 33rd fails. The limit
        // counts decoded bytes, an escape of four characters being one; unused places at the end
        // stay zero.
        if (n == bytes.size()) {
            lines.fail("%.*s: longer than 32 bytes", static_cast<int>(name.size()), name.data());
        }
        unsigned byte = static_cast<unsigned char>(escaped[i]);
        if (byte == '\\') {
            unsigned v = 0;
            for (std::size_t k = 1; k <= 3; ++k) {
                // Past the end of the text a zero byte stands in, which is no octal digit, so an
                // escape cut short fails instead of reading beyond the string.
                const char d = i + k < escaped.size() ? escaped[i + k] : '\0';
                if (d < '0' || d > '7') {
                    lines.fail("%.*s: a backslash takes three octal digits",
                               static_cast<int>(name.size()), name.data());
                }
                v = v * 8 + static_cast<unsigned>(d - '0');
            }
            // Three octal digits reach 511, more than a byte holds: \101 gives 65, while \400
            // gives 256 and fails.
            if (v > 0xFF) {
                lines.fail("%.*s: octal escape above \\377", static_cast<int>(name.size()),
                           name.data());
            }
            byte = v;
            i += 4;
        } else {
            ++i;
        }
        bytes[n] = static_cast<std::uint8_t>(byte);
    }
    return bytes;
}

// A property the reader does not examine: a number, a quoted string, or
// else its text as it stands.
font_property any_property(std::string_view name, std::string_view text) {
    // take_integer moves its argument on even when more text follows the number, as in 12 abc, so
    // it works on a copy and the whole text is still there for the later forms.
    std::string_view number_text = text;
    std::int64_t number = 0;
    if (take_integer(number_text, number) && number_text.empty()) {
        return {std::string(name), false, number, {}};
    }
    bool quoted = false;
    std::optional<quoted_string> string = unquote(text, quoted);
    if (string && trim_line(string->after).empty()) {
        return {std::string(name), true, 0, std::move(string->value)};
    }
    // A string without a closing quote, or with text after it, also ends here, its quotes kept,
    // rather than failing the line.
    return {std::string(name), true, 0, std::string(text)};
}

// One property line inside STARTPROPERTIES .. ENDPROPERTIES.
void read_property(const bdf_lines& lines, font_state& state, std::string_view name,
                   std::string_view rest) {
    bitmap_font& font = state.font;
    if (name == "FONT_ASCENT") {
        // Kept at 64 bits here; the font reader clamps it when it fills in the metrics.
        state.font_ascent = integer_value(lines, name, rest);
        add_number_property(font, name, *state.font_ascent);
    } else if (name == "FONT_DESCENT") {
        state.font_descent = integer_value(lines, name, rest);
        add_number_property(font, name, *state.font_descent);
    } else if (name == "POINT_SIZE" || name == "CAP_HEIGHT" || name == "X_HEIGHT") {
        add_number_property(font, name, integer_value(lines, name, rest));
    } else if (name == "FAMILY_NAME") {
        add_text_property(font, name, string_value(lines, name, rest));
    } else {
        if (name.starts_with("GLYPHMINT_")) {
            for (const header_field& field : HEADER_FIELDS) {
                if (!carried_in_property(field) || name != property_name(field.keyword)) {
                    continue;
                }
                if (field.kind == NAME) {
                    const auto bytes = name_value(lines, name, rest);
                    std::size_t length = bytes.size();
                    // Zero bytes at the end are taken as padding and dropped, those in between
                    // stay; a name of nothing but zeros becomes an empty text.
                    while (length > 0 && bytes[length - 1] == 0) {
                        --length;
                    }
                    add_text_property(
                        font, name,
                        std::string_view(reinterpret_cast<const char*>(bytes.data()), length));
                } else {
                    const std::uint16_t bits = field_value(lines, name, rest);
                    add_number_property(font, name,
                                        field.kind == SIGNED_WORD
                                            ? std::int64_t{static_cast<std::int16_t>(bits)}
                                            : std::int64_t{bits});
                }
                return;
            }
            // A glyphmint property this version does not know is kept as
            // any other.
        }
        font.properties.push_back(any_property(name, rest));
    }
}

}  // namespace

void read_properties(bdf_lines& lines, font_state& state, std::int64_t count) {
    std::int64_t found = 0;
    std::string_view name;
    std::string_view rest;
    while (next_statement(lines, name, rest)) {
        if (name == "ENDPROPERTIES") {
            // The announced count is compared only here, so a wrong one is reported at the
            // ENDPROPERTIES line, after every property has been read. Blank and COMMENT lines
            // never reach this loop and are not counted.
            if (found != count) {
                lines.fail("STARTPROPERTIES gives %s properties, %s follow",
                           std::to_string(count).c_str(), std::to_string(found).c_str());
            }
            return;
        }
        read_property(lines, state, name, rest);
        ++found;
    }
    lines.fail("the file ends before ENDPROPERTIES");
}

}  // namespace glyphmint::bdf
