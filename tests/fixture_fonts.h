#pragma once
// Fonts built in code for the tests, the benchmarks and the fuzz seeds: a
// binary font file field by field, in either byte order and with its tables
// anywhere, and a text font line by line. Header-only; it takes the header's
// layout from the converter's table of header fields and uses nothing else
// of the converter, so a program that includes it needs no converter library.
// Values go in as they are, valid or not: fixtures show faults too.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Relative, so that a program including this needs no include path.
#include "../converter/font_record.h"

namespace glyphmint_fixture {

// The table entry of a header field; an unknown keyword is a mistake in the
// fixture and throws.
inline const glyphmint::header_field& header_field_named(std::string_view keyword) {
    const glyphmint::header_field* field = glyphmint::find_header_field(keyword);
    if (field == nullptr) {
        throw std::invalid_argument("no header field " + std::string(keyword));
    }
    return *field;
}

// A binary font file. The defaults give a small valid font: codes 65..68,
// each 8 columns wide, in a 4 x 2 form, point 10, name "Test",
// max_char_width and max_cell_width 8. Unless their positions are set, the
// offset table follows the header and the form follows the table (or, with
// form_first, the other way round), and hor_table holds 88.
class fnt_bytes {
  public:
    fnt_bytes() {
        set("point", 10).name("Test").set("first_ade", 65).set("last_ade", 68);
        set("max_char_width", 8).set("max_cell_width", 8).set("form_width", 4);
        set("form_height", 2).entries({0, 8, 16, 24, 32});
        form(std::string("\x18\x3c\x7e\xff\x81\x42\x24\x18", 8));
    }

    // Any header field but the name, by its keyword: a 16-bit field takes
    // value as its bits (0xFFFE for -2), a file position all 32.
    fnt_bytes& set(std::string_view keyword, std::uint32_t value) {
        const glyphmint::header_field& field = header_field_named(keyword);
        if (field.kind == glyphmint::NAME ||
            (field.kind != glyphmint::FILE_POSITION && value > 0xFFFFu)) {
            throw std::invalid_argument("no such value for " + std::string(keyword));
        }
        values_[field.offset] = value;
        return *this;
    }
    // Every 16-bit header field and the name as font holds them.
    fnt_bytes& fields_of(const glyphmint::font_record& font) {
        for (const glyphmint::header_field& field : glyphmint::HEADER_FIELDS) {
            if (glyphmint::is_header_word(field)) {
                values_[field.offset] = glyphmint::header_word(font, field);
            }
        }
        name_.assign(font.name.begin(), font.name.end());
        return *this;
    }
    // Up to 32 name bytes, the rest zero.
    fnt_bytes& name(const std::string& bytes) {
        name_ = bytes.substr(0, 32);
        return *this;
    }
    // The offset table's entries, first_ade to last_ade + 1 as a reader
    // takes them, or any other count.
    fnt_bytes& entries(const std::vector<std::uint16_t>& values) {
        entries_ = values;
        return *this;
    }
    fnt_bytes& form(const std::string& bytes) {
        form_ = bytes;
        return *this;
    }
    fnt_bytes& little_endian(bool on = true) {
        little_ = on;
        return *this;
    }
    // Bytes placed between the two tables.
    fnt_bytes& gap(const std::string& bytes) {
        gap_ = bytes;
        return *this;
    }
    // The form right after the header, the offset table after it.
    fnt_bytes& form_first(bool on = true) {
        form_first_ = on;
        return *this;
    }

    std::string build() const {
        const std::size_t table_size = 2 * entries_.size();
        const std::size_t off_at = HEADER + (form_first_ ? form_.size() + gap_.size() : 0);
        const std::size_t dat_at = HEADER + (form_first_ ? 0 : table_size + gap_.size());
        std::map<std::size_t, std::uint32_t> values = values_;
        values.emplace(header_field_named("hor_table").offset, HEADER);
        values.emplace(header_field_named("off_table").offset, static_cast<std::uint32_t>(off_at));
        values.emplace(header_field_named("dat_table").offset, static_cast<std::uint32_t>(dat_at));

        std::string file(HEADER, '\0');
        for (const glyphmint::header_field& field : glyphmint::HEADER_FIELDS) {
            if (field.kind == glyphmint::NAME) {
                file.replace(field.offset, name_.size(), name_);
                continue;
            }
            const auto value = values.find(field.offset);
            put(file, field.offset, value == values.end() ? 0 : value->second,
                glyphmint::header_size_of(field.kind));
        }
        std::string table(table_size, '\0');
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            put(table, 2 * i, entries_[i], 2);
        }
        return form_first_ ? file + form_ + gap_ + table : file + table + gap_ + form_;
    }

  private:
    static constexpr std::size_t HEADER = glyphmint::HEADER_SIZE;

    // size bytes of value at bytes[at], in the file's byte order.
    void put(std::string& bytes, std::size_t at, std::uint32_t value, std::size_t size) const {
        for (std::size_t i = 0; i < size; ++i) {
            const std::size_t shift = 8 * (little_ ? i : size - 1 - i);
            bytes[at + i] = static_cast<char>(value >> shift & 0xFFu);
        }
    }

    std::map<std::size_t, std::uint32_t> values_;  // by header position
    std::string name_;
    std::vector<std::uint16_t> entries_;
    std::string form_;
    std::string gap_;
    bool little_ = false;
    bool form_first_ = false;
};

// The "char" line of a code as the text writer heads a block: a character
// literal for printable ASCII (backslash and apostrophe escaped), else two
// hex digits.
inline std::string text_heading(unsigned code) {
    static const char HEX[] = "0123456789abcdef";
    if (code < 0x20 || code > 0x7E) {
        return std::string("char 0x") + HEX[code >> 4 & 15u] + HEX[code & 15u];
    }
    const auto c = static_cast<char>(code);
    if (c == '\\' || c == '\'') {
        return std::string("char '\\") + c + "'";
    }
    return std::string("char '") + c + "'";
}

// A text font, line by line. Started from a record, it holds the two first
// lines and the header lines in the text writer's layout (numbers in
// decimal, lighten and skew as four hex digits, flags as two or more, the
// name quoted as the record holds it, up to its NUL, escaping nothing).
// Lines are edited by their keyword: the first line that is the keyword
// itself or begins with it and a blank.
class txt_lines {
  public:
    txt_lines() = default;
    explicit txt_lines(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    explicit txt_lines(const glyphmint::font_record& font) {
        lines_ = {"GDOSFONT", "version 1.0"};
        for (const glyphmint::header_field& field : glyphmint::HEADER_FIELDS) {
            if (!field.in_text) {
                continue;
            }
            std::string line = std::string(field.keyword) + ' ';
            if (field.kind == glyphmint::NAME) {
                line += '"';
                for (std::size_t i = 0; i < font.name.size() && font.name[i] != 0; ++i) {
                    line += static_cast<char>(font.name[i]);
                }
                line += '"';
            } else {
                line += value_text(field, glyphmint::header_word(font, field));
            }
            lines_.push_back(line);
        }
    }

    // Appends a line as it is.
    txt_lines& add(const std::string& line) {
        lines_.push_back(line);
        return *this;
    }
    // Appends a character block: heading line, rows, "endchar".
    txt_lines& character(const std::string& heading, const std::vector<std::string>& rows) {
        lines_.push_back(heading);
        lines_.insert(lines_.end(), rows.begin(), rows.end());
        lines_.push_back("endchar");
        return *this;
    }
    txt_lines& end_font() { return add("endfont"); }

    // The line of keyword becomes "keyword value".
    txt_lines& value(const std::string& keyword, const std::string& text) {
        return replace(keyword, keyword + " " + text);
    }
    txt_lines& replace(const std::string& keyword, const std::string& line) {
        lines_.at(index_of(keyword)) = line;
        return *this;
    }
    txt_lines& insert_before(const std::string& keyword, const std::string& line) {
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index_of(keyword)), line);
        return *this;
    }
    txt_lines& remove(const std::string& keyword) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index_of(keyword)));
        return *this;
    }
    // Keeps the lines up to the line of keyword, that one included.
    txt_lines& keep_through(const std::string& keyword) {
        lines_.resize(index_of(keyword) + 1);
        return *this;
    }

    const std::vector<std::string>& lines() const { return lines_; }

    // Every line followed by eol.
    std::string text(const std::string& eol = "\n") const {
        std::string out;
        for (const std::string& line : lines_) {
            out += line;
            out += eol;
        }
        return out;
    }

  private:
    static std::string value_text(const glyphmint::header_field& field, std::uint16_t bits) {
        static const char HEX[] = "0123456789abcdef";
        if (field.kind == glyphmint::SIGNED_WORD) {
            return std::to_string(
                static_cast<std::uint32_t>(std::int32_t{static_cast<std::int16_t>(bits)}));
        }
        if (field.kind != glyphmint::HEX_WORD && field.kind != glyphmint::FLAGS) {
            return std::to_string(bits);
        }
        std::string digits;
        for (unsigned v = bits; v != 0; v >>= 4) {
            digits.insert(digits.begin(), HEX[v & 15u]);
        }
        const std::size_t width = field.kind == glyphmint::HEX_WORD ? 4 : 2;
        return "0x" + std::string(digits.size() < width ? width - digits.size() : 0, '0') + digits;
    }

    std::size_t index_of(const std::string& keyword) const {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const std::string& line = lines_[i];
            if (line == keyword || line.rfind(keyword + " ", 0) == 0) {
                return i;
            }
        }
        throw std::invalid_argument("no line " + keyword);
    }

    std::vector<std::string> lines_;
};

}  // namespace glyphmint_fixture
