#include "c_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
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

// Bytes of "0x%04x, ", the text of one array entry.
constexpr std::size_t WORD_TEXT = 8;

// Output is handed to the file once this much has been formatted. Each write
// system call costs the file system more than its bytes do. Any size of at
// least the stream's own buffer keeps the failures as they were: a file of
// less than a buffer fails at the close, a larger one at its first write.
constexpr std::size_t OUTPUT_PIECE = 256 * 1024;

// The members that stand where the binary header keeps its file positions.
const char* pointer_member(const header_field& field) {
    const std::string_view keyword = field.keyword;
    if (keyword == "hor_table") {
        return "    0,\t\t\t/*   UBYTE *hor_table\t*/\n";
    }
    if (keyword == "off_table") {
        return "    off_table,\t\t/*   UWORD *off_table\t*/\n";
    }
    if (keyword == "dat_table") {
        return "    dat_table,\t\t/*   UWORD *dat_table\t*/\n";
    }
    assert(keyword == "next_font");
    return "    0,  /* struct font * next_font */\n";
}

// The two hex digits of every byte value, as "%02x" prints them, as the
// 16-bit number whose bytes in memory are those two characters.
constexpr std::array<std::uint16_t, 256> HEX_PAIRS = [] {
    constexpr char digits[] = "0123456789abcdef";
    std::array<std::uint16_t, 256> pairs{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const auto first = static_cast<unsigned char>(digits[byte >> 4]);
        const auto second = static_cast<unsigned char>(digits[byte & 15u]);
        pairs[byte] = static_cast<std::uint16_t>(
            std::endian::native == std::endian::little ? second << 8 | first : first << 8 | second);
    }
    return pairs;
}();

// Eight characters as the 64-bit number whose bytes in memory they are.
constexpr std::uint64_t text_word(const char (&text)[9]) {
    std::uint64_t word = 0;
    for (int i = 0; i < 8; ++i) {
        const std::uint64_t byte = static_cast<unsigned char>(text[i]);
        word |= std::endian::native == std::endian::little ? byte << (8 * i) : byte << (56 - 8 * i);
    }
    return word;
}

// Writes what "0x%04x, " prints for the word high << 8 | low at text, as one
// eight-byte store: the frame "0x....,  " with the four digits put in.
void put_form_word(char* text, unsigned high, unsigned low) {
    constexpr std::uint64_t FRAME = text_word("0x\0\0\0\0, ");
    constexpr bool little = std::endian::native == std::endian::little;
    const std::uint64_t digits_high = HEX_PAIRS[high];
    const std::uint64_t digits_low = HEX_PAIRS[low];
    const std::uint64_t entry = FRAME | (little ? digits_high << 16 | digits_low << 32
                                                : digits_high << 40 | digits_low << 24);
    std::memcpy(text, &entry, WORD_TEXT);
}

// Writes what "0x%04x, " prints for value (below 0x10000) at text; returns
// its length.
std::size_t put_word(char* text, unsigned value) {
    static constexpr char HEX[] = "0123456789abcdef";
    text[0] = '0';
    text[1] = 'x';
    text[2] = HEX[value >> 12 & 15u];
    text[3] = HEX[value >> 8 & 15u];
    text[4] = HEX[value >> 4 & 15u];
    text[5] = HEX[value & 15u];
    text[6] = ',';
    text[7] = ' ';
    return WORD_TEXT;
}

// Appends the destination path for the opening comment, where "*/" would
// end the comment early: the slash after a star is written "\/".
void append_comment_path(std::string& out, std::string_view path) {
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '/' && i > 0 && path[i - 1] == '*') {
            out += '\\';
        }
        out += path[i];
    }
}

// Appends the name as a C string literal. Two question marks in a row begin
// a trigraph for a compiler that reads them (C89, C99, C11 and C++ before
// C++17 in their strict modes), which would change the name: a question mark
// that follows one is written as its octal escape "\077".
void append_c_name(std::string& out, const font_record& font) {
    std::string quoted;
    append_quoted_name(quoted, font);
    for (std::size_t i = 0; i < quoted.size(); ++i) {
        if (quoted[i] == '?' && i > 0 && quoted[i - 1] == '?') {
            out += "\\077";
        } else {
            out += quoted[i];
        }
    }
}

// The structure member of one header field. Numbers print as the text writer
// prints them, the hex ones with a single blank after the comma; the name,
// the flags and the four file positions have lines of their own.
void append_member(std::string& out, const font_record& font, const header_field& field) {
    switch (field.kind) {
        case NAME:
            out += "    \"";
            append_c_name(out, font);
            out += "\",  /*   BYTE name[32]\t*/\n";
            return;
        case FLAGS:
            out += "    F_STDFORM | F_MONOSPACE | F_DEFAULT,  /* flags */\n";
            return;
        case FILE_POSITION:
            out += pointer_member(field);
            return;
        case SIGNED_WORD:
        case WORD:
        case HEX_WORD:
            break;
    }
    out += "    ";
    append_header_value(out, font, field);
    out += field.kind == HEX_WORD ? ", /* " : ",  /* ";
    out += field.keyword;
    out += " */\n";
}

}  // namespace

void write_c_font(const font_record& font, const char* filename) {
    write_c_font_to(font, font_destination(filename));
}

void write_c_font_to(const font_record& font, const font_destination& to) {
    const char* const filename = to.name();
    output_file file(to, "w");
    std::string out;
    out += "/*\n * ";
    append_comment_path(out, filename);
    out += " - a font in standard format\n *\n * Automatically generated by glyphmint\n */\n";
    out += "\n#include \"portab.h\"\n#include \"fontdef.h\"\n\n";
    out += "static UWORD off_table[], dat_table[];\n\n";
    out += "struct font_head THISFONT = {\n";
    for (const header_field& field : HEADER_FIELDS) {
        append_member(out, font, field);
    }
    out += "    0   /* UWORD next_seg */\n};\n\n";

    // Line breaks follow the character code, not a count of entries.
    out += "static UWORD off_table[] =\n{\n    ";
    for (unsigned j = font.first_ade; j <= font.last_ade + 1u; ++j) {
        char entry[WORD_TEXT];
        out.append(entry, put_word(entry, font.off_table[j]));
        if ((j & 7u) == 7u) {
            out += "\n    ";
        }
    }
    out += "\n};\n\n";

    // The form as big-endian words; an odd last byte takes the high half of
    // a final word, so no pixel of the form is lost. The words are formatted
    // in place, a line of eight at a time (a line break follows every word j
    // with j & 7 equal to 7), into room made once and never cleared: room for
    // the whole rest of the text when it is less than a piece, else for a
    // piece; a piece goes to the file at the end of the line that fills it.
    // What comes before it waits in the stream's buffer, so the file sees the
    // same bytes go out as from one string.
    out += "static UWORD dat_table[] =\n{\n    ";
    file.write(out);
    constexpr std::string_view FORM_END = "\n};\n";
    const std::size_t form_size = std::size_t{font.form_width} * font.form_height;
    const std::size_t words = (form_size + 1) / 2;
    const std::size_t piece = OUTPUT_PIECE;
    constexpr std::size_t LINE_TEXT = 8 * WORD_TEXT + 5;
    const std::size_t rest_text = words * WORD_TEXT + words / 8 * 5 + FORM_END.size();
    const std::size_t room = std::min(rest_text, piece + LINE_TEXT);
    const auto buffer = make_uninitialized_array<char>(room);
    char* const start = buffer.get();
    std::size_t used = 0;
    const std::uint8_t* form = font.dat_table.data();
    std::size_t j = 0;
    // Whole lines of eight words from sixteen bytes of the form.
    for (; j + 8 <= form_size / 2; j += 8) {
        char* text = start + used;
        const std::uint8_t* bytes = form + 2 * j;
        for (std::size_t k = 0; k < 8; ++k) {
            put_form_word(text + k * WORD_TEXT, bytes[2 * k], bytes[2 * k + 1]);
        }
        std::memcpy(text + 8 * WORD_TEXT, "\n    ", 5);
        used += LINE_TEXT;
        if (used >= piece) {
            file.write(start, used);
            used = 0;
        }
    }
    // The last line, which may be short and end in an odd byte.
    while (j < words) {
        char* text = start + used;
        const std::size_t line_end = std::min(words, j + 8);
        const std::size_t whole_words = std::min(line_end, form_size / 2);
        for (; j < whole_words; ++j, text += WORD_TEXT) {
            put_form_word(text, form[2 * j], form[2 * j + 1]);
        }
        if (j < line_end) {
            put_form_word(text, form[2 * j], 0);
            ++j;
            text += WORD_TEXT;
        }
        if (((j - 1) & 7u) == 7u) {
            std::memcpy(text, "\n    ", 5);
            text += 5;
        }
        used = static_cast<std::size_t>(text - start);
        if (used >= piece) {
            file.write(start, used);
            used = 0;
        }
    }
    if (used + FORM_END.size() <= room) {
        std::memcpy(start + used, FORM_END.data(), FORM_END.size());
        file.write(start, used + FORM_END.size());
    } else {
        file.write(start, used);
        file.write(FORM_END);
    }
    file.close();
}

}  // namespace glyphmint
