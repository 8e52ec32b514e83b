#include "text_reader.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

#include "field_scanners.h"
#include "glyphmint.h"
#include "line_reader.h"

namespace glyphmint {

namespace {

struct text_source {
    std::unique_ptr<line_reader> reader;
    std::array<char, TEXT_LINE_CAPACITY> line{};

    // The failure line names the last line read, whose line feed has already
    // moved the counter on by one.
    [[noreturn]] void syntax_failure() {
        std::string text = "fatal error file " + reader->file_name;
        append_format(text, " line %d\n", reader->line_no - 1);
        reader_close(*reader);
        release_reserve();
        throw syntax_error(text);
    }

    // The next significant line; a syntax failure if there is none.
    const char* next_line() {
        if (reader_next_line(*reader, line) == 0) {
            syntax_failure();
        }
        return line.data();
    }

    void expect_exactly(const char* text) {
        if (std::strcmp(next_line(), text) != 0) {
            syntax_failure();
        }
    }

    // A line "keyword value" with a number value; returns its low 16 bits.
    std::uint16_t number_line(const char* keyword) {
        const char* mark = next_line();
        std::int32_t value = 0;
        if (scan_keyword(mark, keyword) == 0 || scan_blanks(mark) == 0 ||
            scan_number(mark, value) == 0 || scan_end(mark) == 0) {
            syntax_failure();
        }
        return static_cast<std::uint16_t>(value);
    }

    // A line "keyword string" into the name.
    void name_line(const char* keyword, font_record& font) {
        const char* mark = next_line();
        if (scan_keyword(mark, keyword) == 0 || scan_blanks(mark) == 0 ||
            scan_string(mark, font.name) == 0 || scan_end(mark) == 0) {
            syntax_failure();
        }
    }
};

void read_header(text_source& in, font_record& font) {
    in.expect_exactly("GDOSFONT");
    in.expect_exactly("version 1.0");
    for (const header_field& field : HEADER_FIELDS) {
        if (!field.in_text) {
            continue;
        }
        if (field.kind == NAME) {
            in.name_line(field.keyword, font);
        } else {
            set_header_word(font, field, in.number_line(field.keyword));
        }
    }
}

// Every character keeps its picture here until "endfont", one run of bits
// row after row. A slot holds the widest rows the line reader can deliver, so
// no row, however much wider than max_cell_width, reaches past it.
struct glyph_store {
    std::size_t slot_size;
    std::vector<std::uint8_t> bits;

    glyph_store(const font_record& font)
        : slot_size((std::size_t{MAX_ROW_CELLS} * font.form_height + 7) / 8),
          bits(alloc_zeroed(slot_size * (std::size_t{font.last_ade} - font.first_ade + 1))) {}

    std::uint8_t* slot(const font_record& font, std::size_t code) {
        return bits.data() + (code - font.first_ade) * slot_size;
    }
};

// What each byte of a bitmap row stands for: "X" a set cell, "." a clear
// one, anything else no cell at all.
constexpr unsigned NOT_A_CELL = 2;
constexpr std::array<std::uint8_t, 256> CELL_KINDS = [] {
    std::array<std::uint8_t, 256> kinds{};
    kinds.fill(NOT_A_CELL);
    kinds['X'] = 1;
    kinds['.'] = 0;
    return kinds;
}();

// Constants for taking eight cells at a time as one 64-bit word. GATHER
// moves the low bit of each byte into the top byte, the cell at the lowest
// address to the most significant bit, whichever byte order the host has.
constexpr std::uint64_t LOW_BITS = 0x0101010101010101u;
constexpr std::uint64_t ALL_DOTS = LOW_BITS * '.';
constexpr std::uint64_t DOT_TO_X = 'X' ^ '.';
constexpr std::uint64_t GATHER =
    std::endian::native == std::endian::little ? 0x8040201008040201u : 0x0102040810204080u;
static_assert((DOT_TO_X >> 1 & 1u) == 1u, "a set cell shows in bit 1 of its difference");

// Sets the bits of one bitmap row in slot from bit k on, moves k past them and
// counts its cells; false if the row holds a byte that is not a cell. Cells
// are looked up rather than compared, so that no branch depends on their
// values (to the branch predictor a picture is close to random), and eight of
// them at a time make one byte.
bool take_row(const char* row, std::uint8_t* slot, std::size_t& k, std::uint16_t& cells) {
    const auto* p = reinterpret_cast<const unsigned char*>(row);
    const std::size_t n = std::strlen(row);
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8, k += 8) {
        // Eight cells as one word: relative to ".", a cell differs by 0 or by
        // "X" ^ "." in each byte, and nothing else is a cell.
        std::uint64_t word = 0;
        std::memcpy(&word, p + i, 8);
        const std::uint64_t diff = word ^ ALL_DOTS;
        const std::uint64_t set = (diff >> 1) & LOW_BITS;
        if (diff != set * DOT_TO_X) {
            return false;
        }
        const auto byte = static_cast<unsigned>(set * GATHER >> 56);
        const std::size_t shift = k % 8;
        slot[k / 8] = static_cast<std::uint8_t>(slot[k / 8] | byte >> shift);
        if (shift != 0) {
            slot[k / 8 + 1] =
                static_cast<std::uint8_t>(slot[k / 8 + 1] | (byte << (8 - shift) & 0xFFu));
        }
    }
    // The last few cells one at a time, gathered per slot byte.
    unsigned gathered = 0;
    for (; i < n; ++i, ++k) {
        const unsigned kind = CELL_KINDS[p[i]];
        if (kind == NOT_A_CELL) {
            return false;
        }
        gathered |= (kind & 1u) << (7 - k % 8);
        if (k % 8 == 7) {
            slot[k / 8] = static_cast<std::uint8_t>(slot[k / 8] | gathered);
            gathered = 0;
        }
    }
    if (k % 8 != 0) {
        slot[k / 8] = static_cast<std::uint8_t>(slot[k / 8] | gathered);
    }
    cells = static_cast<std::uint16_t>(n);
    return true;
}

// Reads the rows and "endchar" of one character block into its slot;
// returns the block's width, the length of its first row (0 without rows).
std::uint16_t read_character(text_source& in, font_record& font, glyph_store& store,
                             std::size_t code) {
    std::uint8_t* slot = store.slot(font, code);
    std::uint16_t width = 0;
    std::size_t k = 0;
    for (std::size_t r = 0; r < font.form_height; ++r) {
        const char* row = in.next_line();
        std::uint16_t cells = 0;
        if (!take_row(row, slot, k, cells)) {
            in.syntax_failure();
        }
        if (r == 0) {
            width = cells;
        } else if (cells != width) {
            warn("bitmap lines of different lengths\n");
            in.syntax_failure();
        }
    }
    in.expect_exactly("endchar");
    return width;
}

// Sets in dst every bit that is set in the n bits of src from bit position
// from, at bit position to onwards (the numbering of get_bit), eight bits at a
// time. It touches only the bytes that hold those bits.
void or_bits(std::uint8_t* dst, std::size_t to, const std::uint8_t* src, std::size_t from,
             std::size_t n) {
    while (n > 0) {
        const std::size_t take = n < 8 ? n : 8;
        const unsigned placed = get_bits8(src, from, take) << 8 >> (to % 8);
        dst[to / 8] = static_cast<std::uint8_t>(dst[to / 8] | placed >> 8);
        if (to % 8 + take > 8) {
            dst[to / 8 + 1] = static_cast<std::uint8_t>(dst[to / 8 + 1] | (placed & 0xFFu));
        }
        from += take;
        to += take;
        n -= take;
    }
}

void pack_form(font_record& font, glyph_store& store) {
    std::uint16_t t = 0;
    for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
        if (font.off_table[c] != OFF_ABSENT) {
            font.off_table[c] = t;
            t = static_cast<std::uint16_t>(t + font.width_table[c]);
        }
    }
    font.off_table[std::size_t{font.last_ade} + 1] = t;
    font.form_width = static_cast<std::uint16_t>((t + 7u) / 8u);
    font.dat_table = alloc_zeroed(std::size_t{font.form_height} * font.form_width);
    for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
        if (font.off_table[c] == OFF_ABSENT) {
            continue;
        }
        const std::uint8_t* slot = store.slot(font, c);
        const std::size_t w = font.width_table[c];
        for (std::size_t r = 0; r < font.form_height; ++r) {
            std::uint8_t* row = font.dat_table.data() + r * font.form_width;
            or_bits(row, font.off_table[c], slot, r * w, w);
        }
    }
}

}  // namespace

font_record read_text_font(const char* filename) {
    font_record font;
    text_source in;
    in.reader = reader_open(filename);
    if (!in.reader) {
        fatal("fopen");
    }
    read_header(in, font);
    check_header(font, ONE_CODE_ALLOWED);

    glyph_store store(font);
    for (std::size_t c = 0; c < 256; ++c) {
        font.off_table[c] = OFF_ABSENT;
    }
    for (;;) {
        const char* mark = in.next_line();
        if (std::strcmp(mark, "endfont") == 0) {
            break;
        }
        std::int32_t n = 0;
        if (scan_keyword(mark, "char") == 0 || scan_blanks(mark) == 0 ||
            scan_number(mark, n) == 0 || scan_end(mark) == 0) {
            in.syntax_failure();
        }
        if (n < font.first_ade || n > font.last_ade) {
            warn("wrong character number %d\n", n);
            in.syntax_failure();
        }
        const auto code = static_cast<std::size_t>(n);
        font.width_table[code] = read_character(in, font, store, code);
        font.off_table[code] = 0;
    }
    reader_close(*in.reader);
    pack_form(font, store);
    return font;
}

}  // namespace glyphmint
