#include "text_reader.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <string>

#include "failure.h"
#include "field_scanners.h"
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
        const int read_error = reader->read_error;
        reader_close(*reader);
        release_reserve();
        if (read_error != 0) {
            throw syntax_error(text, system_failure("read", reader->file_name.c_str(), read_error));
        }
        throw syntax_error(text);
    }

    // The next significant line; a syntax failure if there is none.
    const char* next_line() {
        if (reader_next_line(*reader, line) == 0) {
            syntax_failure();
        }
        return line.data();
    }

    // The next significant line where it stands, with its length, for the
    // bitmap rows; a syntax failure if there is none.
    const char* next_row(std::size_t& length) {
        const char* row = nullptr;
        if (reader_next_line_in_place(*reader, line, row, length) == 0) {
            syntax_failure();
        }
        return row;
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
// no row, however much wider than max_cell_width, reaches past it. Eight
// bytes after the last slot let the packer take any slot's bits eight bytes
// at a time.
struct glyph_store {
    static constexpr std::size_t SLACK = 8;
    std::size_t slot_size;
    std::vector<std::uint8_t> bits;

    glyph_store(const font_record& font)
        : slot_size((std::size_t{MAX_ROW_CELLS} * font.form_height + 7) / 8),
          bits(alloc_zeroed(slot_size * (std::size_t{font.last_ade} - font.first_ade + 1) +
                            SLACK)) {}

    std::uint8_t* slot(const font_record& font, std::size_t code) {
        return bits.data() + (code - font.first_ade) * slot_size;
    }
};

// Constants for taking eight cells at a time as one 64-bit word. GATHER
// moves the low bit of each byte into the top byte, the cell at the lowest
// address to the most significant bit, whichever byte order the host has.
constexpr std::uint64_t LOW_BITS = 0x0101010101010101u;
constexpr std::uint64_t ALL_DOTS = LOW_BITS * '.';
constexpr std::uint64_t DOT_TO_X = 'X' ^ '.';
constexpr std::uint64_t GATHER =
    std::endian::native == std::endian::little ? 0x8040201008040201u : 0x0102040810204080u;
static_assert((DOT_TO_X >> 1 & 1u) == 1u, "a set cell shows in bit 1 of its difference");

// The cells of the eight bytes of word as the bits of a byte value, the
// first byte in memory as the most significant bit. Relative to ".", a cell
// differs by 0 or by "X" ^ "." in each byte, and nothing else is a cell: a
// byte that is not a cell leaves a bit set in bad. No branch depends on the
// cells' values (to the branch predictor a picture is close to random).
std::uint64_t gather_cells(std::uint64_t word, std::uint64_t& bad) {
    const std::uint64_t diff = word ^ ALL_DOTS;
    const std::uint64_t set = (diff >> 1) & LOW_BITS;
    bad |= diff ^ set * DOT_TO_X;
    return set * GATHER >> 56;
}

std::uint64_t load_word(const unsigned char* p) {
    std::uint64_t word = 0;
    std::memcpy(&word, p, 8);
    return word;
}

// The last `cells` (1 to 7) bytes of a row of `length` bytes at p, as the
// first bytes of a word made up with "."; no byte after the row is read.
std::uint64_t last_cells(const unsigned char* p, std::size_t length, std::size_t cells) {
    constexpr bool little = std::endian::native == std::endian::little;
    const auto made_up = static_cast<unsigned>(8 * (8 - cells));
    const auto kept = static_cast<unsigned>(8 * cells);
    if (length >= 8) {
        // The row's last eight bytes, the ones already taken shifted out.
        std::uint64_t word = 0;
        std::memcpy(&word, p + length - 8, 8);
        return little ? word >> made_up | ALL_DOTS << kept : word << made_up | ALL_DOTS >> kept;
    }
    std::uint64_t word = 0;
    for (std::size_t k = cells; k-- > 0;) {
        word = little ? word << 8 | p[length - cells + k]
                      : word >> 8 | std::uint64_t{p[length - cells + k]} << 56;
    }
    return little ? word | ALL_DOTS << kept : word | ALL_DOTS >> kept;
}

// Appends the cells of a bitmap row to sink and sets n to their number;
// false if the row holds a byte that is not a cell. The row is the line's
// `length` bytes up to its first NUL, as for the scanners. Cells are taken
// eight at a time as one word, and go to the sink 64 at a time.
bool take_row(const char* row, std::size_t length, bit_sink& sink, std::size_t& n) {
    const auto* p = reinterpret_cast<const unsigned char*>(row);
    std::size_t i = 0;  // cells before i are in the sink
    for (;;) {
        std::uint64_t bad = 0;
        for (; length - i >= 64; i += 64) {
            std::uint64_t group = 0;
            for (std::size_t w = 0; w < 64; w += 8) {
                group = group << 8 | gather_cells(load_word(p + i + w), bad);
            }
            if (bad != 0) {
                break;
            }
            sink.put(group, 64);
        }
        if (bad == 0) {
            // Fewer than 64 cells are left.
            std::uint64_t group = 0;
            std::size_t k = i;
            for (; length - k >= 8; k += 8) {
                group = group << 8 | gather_cells(load_word(p + k), bad);
            }
            if (k < length) {
                const std::size_t cells = length - k;
                group =
                    group << cells | gather_cells(last_cells(p, length, cells), bad) >> (8 - cells);
            }
            if (bad == 0) {
                const auto bits = static_cast<unsigned>(length - i);
                if (bits != 0) {
                    sink.put(group << (64 - bits), bits);
                }
                n = length;
                return true;
            }
        }
        // A byte from i on is not a cell: the row ends there if it is a NUL,
        // and its cells from i on are taken again.
        std::size_t j = i;
        while (p[j] == 'X' || p[j] == '.') {
            ++j;
        }
        if (p[j] != 0) {
            return false;
        }
        length = j;
    }
}

// Reads the rows and "endchar" of one character block into its slot;
// returns the block's width, the length of its first row (0 without rows).
std::uint16_t read_character(text_source& in, font_record& font, glyph_store& store,
                             std::size_t code) {
    bit_sink sink{store.slot(font, code)};
    std::uint16_t width = 0;
    for (std::size_t r = 0; r < font.form_height; ++r) {
        std::size_t length = 0;
        const char* row = in.next_row(length);
        std::size_t cells = 0;
        if (!take_row(row, length, sink, cells)) {
            in.syntax_failure();
        }
        if (r == 0) {
            width = static_cast<std::uint16_t>(cells);
        } else if (cells != width) {
            warn("bitmap lines of different lengths\n");
            in.syntax_failure();
        }
    }
    sink.finish();
    in.expect_exactly("endchar");
    return width;
}

void pack_form(font_record& font, glyph_store& store) {
    place_in_code_order(font);
    // The present characters stand side by side in code order from column 0,
    // so each row of the form is their rows one after the other; bit r * w + j
    // of a slot is column j of row r. Up to 56 bits move at a time.
    for (std::size_t r = 0; r < font.form_height; ++r) {
        bit_sink sink{font.dat_table.data() + r * font.form_width};
        for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
            if (font.off_table[c] == OFF_ABSENT) {
                continue;
            }
            const std::uint8_t* slot = store.slot(font, c);
            const std::size_t w = font.width_table[c];
            for (std::size_t from = r * w, left = w; left > 0;) {
                const unsigned n = left < 56 ? static_cast<unsigned>(left) : 56u;
                const std::uint64_t bits =
                    get_bits64(slot + from / 8) << (from % 8) & ~std::uint64_t{0} << (64 - n);
                sink.put(bits, n);
                from += n;
                left -= n;
            }
        }
        sink.finish();
    }
}

// The font of the lines in.reader delivers.
font_record read_text_lines(text_source& in) {
    font_record font;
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

}  // namespace

font_record read_text_font(const char* filename) {
    text_source in;
    in.reader = reader_open(filename);
    if (!in.reader) {
        fatal_system(CANNOT_OPEN, "open", filename, errno);
    }
    return read_text_lines(in);
}

font_record text_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name) {
    text_source in;
    in.reader = reader_of_bytes(bytes, name);
    return read_text_lines(in);
}

}  // namespace glyphmint
