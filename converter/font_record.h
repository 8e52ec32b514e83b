#pragma once
// The in-memory font that every reader builds and every writer consumes, and
// bit access to bitmaps (most significant bit first). Readers guarantee the
// invariants listed on font_record before they return one.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace glyphmint {

// Marks a character code that has no character in off_table.
inline constexpr std::uint16_t OFF_ABSENT = 0xFFFF;

// The highest character code a font holds.
inline constexpr unsigned HIGHEST_CODE = 255;

// max_cell_width and form_height stay below this.
inline constexpr unsigned SIZE_LIMIT = 40;

// The widest cell of a font packed in code order that the readers of other
// formats build: 256 such cells still fit the 16-bit offsets.
inline constexpr unsigned WIDEST_PACKED_CELL = 255;

// Bits of the flags field: a horizontal offset table follows the header (no
// record has it), and every character has the same width.
inline constexpr std::uint16_t FLAG_HORIZONTAL_OFFSETS = 2;
inline constexpr std::uint16_t FLAG_MONOSPACED = 8;

// A GDOS font. Invariants after any reader: first_ade <= last_ade <= 255,
// max_cell_width < 40, form_height < 40, the flags bit of value 2 clear, and
// dat_table holds exactly form_width * form_height bytes.
struct font_record {
    std::int16_t font_id = 0;
    std::int16_t point = 0;
    std::array<std::uint8_t, 32> name{};  // NUL-terminated unless all 32 are used
    std::uint16_t first_ade = 0;
    std::uint16_t last_ade = 0;
    std::uint16_t top = 0;
    std::uint16_t ascent = 0;
    std::uint16_t half = 0;
    std::uint16_t descent = 0;
    std::uint16_t bottom = 0;
    std::uint16_t max_char_width = 0;
    std::uint16_t max_cell_width = 0;
    std::uint16_t left_offset = 0;
    std::uint16_t right_offset = 0;
    std::uint16_t thicken = 0;
    std::uint16_t ul_size = 0;
    std::uint16_t lighten = 0;
    std::uint16_t skew = 0;
    std::uint16_t flags = 0;
    std::array<std::uint16_t, 256> width_table{};
    std::array<std::uint16_t, 257> off_table{};  // form column of each code; 256 = end
    std::vector<std::uint8_t> dat_table;         // the font form, row after row
    std::uint16_t form_width = 0;                // bytes per form row
    std::uint16_t form_height = 0;               // rows

    // Every member equal, name bytes after a NUL and table entries outside
    // the code range included.
    bool operator==(const font_record&) const = default;
};

// The header, described once. Each field of the binary header has an entry in
// HEADER_FIELDS, in file order; the binary reader and writer, the text reader
// and the text and C writers all go through the table, so a field is added or
// renamed here alone. The text format holds the entries marked in_text in
// table order; the C initialiser holds every entry in table order, then its
// own next_seg member.
//
// Going through every field from another front end: for each entry of
// HEADER_FIELDS, is_header_word() tells a 16-bit member, read with
// header_word() and stored with set_header_word() (low 16 bits, as every
// reader keeps them); kind NAME is font.name; FILE_POSITION has no member.
// find_header_field() finds an entry by its keyword, and append_header_value()
// prints a word as the text format does. check_header() then makes the
// readers' checks.
//
// How each kind is read and written:
// - SIGNED_WORD: a signed 16-bit member; both text forms print it with "%u"
//   after widening it with its sign to 32 bits, so 0xFFFF prints as
//   4294967295, which the text reader's 32-bit arithmetic brings back to the
//   same 16 bits.
// - WORD: an unsigned 16-bit member, "%u".
// - HEX_WORD: an unsigned 16-bit member, "0x%04x" (lighten and skew).
// - FLAGS: the flags member, "0x%02x" in the text format. Irregular in C: the
//   C writer writes the fixed words "F_STDFORM | F_MONOSPACE | F_DEFAULT" in
//   its place, whatever the record holds.
// - NAME: the 32 name bytes, copied as they are in the binary file; irregular
//   in both text forms, which quote the bytes up to the first NUL
//   (append_quoted_name).
// - FILE_POSITION: a 32-bit number of the binary file only, with no member:
//   the table positions hor_table, off_table and dat_table and the next_font
//   link. The binary reader follows off_table and dat_table and ignores the
//   others; the binary writer computes all four. Irregular in C, which writes
//   a fixed pointer line for each; absent from the text format.
// Numbers of the binary header are 16-bit words except FILE_POSITION (four
// bytes); the name takes 32 bytes.
enum header_kind { SIGNED_WORD, WORD, HEX_WORD, FLAGS, NAME, FILE_POSITION };

struct header_field {
    const char* keyword;  // the field's name: text keyword and C comment
    std::size_t offset;   // first byte in the binary header
    header_kind kind;
    bool in_text;  // has a line in the text format; form_width has none (derived)
    std::uint16_t font_record::*word;        // WORD, HEX_WORD, FLAGS; else nullptr
    std::int16_t font_record::*signed_word;  // SIGNED_WORD; else nullptr
};

inline constexpr std::size_t HEADER_SIZE = 88;

inline constexpr std::array<header_field, 25> HEADER_FIELDS{{
    {"font_id", 0, SIGNED_WORD, true, nullptr, &font_record::font_id},
    {"point", 2, SIGNED_WORD, true, nullptr, &font_record::point},
    {"name", 4, NAME, true, nullptr, nullptr},
    {"first_ade", 36, WORD, true, &font_record::first_ade, nullptr},
    {"last_ade", 38, WORD, true, &font_record::last_ade, nullptr},
    {"top", 40, WORD, true, &font_record::top, nullptr},
    {"ascent", 42, WORD, true, &font_record::ascent, nullptr},
    {"half", 44, WORD, true, &font_record::half, nullptr},
    {"descent", 46, WORD, true, &font_record::descent, nullptr},
    {"bottom", 48, WORD, true, &font_record::bottom, nullptr},
    {"max_char_width", 50, WORD, true, &font_record::max_char_width, nullptr},
    {"max_cell_width", 52, WORD, true, &font_record::max_cell_width, nullptr},
    {"left_offset", 54, WORD, true, &font_record::left_offset, nullptr},
    {"right_offset", 56, WORD, true, &font_record::right_offset, nullptr},
    {"thicken", 58, WORD, true, &font_record::thicken, nullptr},
    {"ul_size", 60, WORD, true, &font_record::ul_size, nullptr},
    {"lighten", 62, HEX_WORD, true, &font_record::lighten, nullptr},
    {"skew", 64, HEX_WORD, true, &font_record::skew, nullptr},
    {"flags", 66, FLAGS, true, &font_record::flags, nullptr},
    {"hor_table", 68, FILE_POSITION, false, nullptr, nullptr},
    {"off_table", 72, FILE_POSITION, false, nullptr, nullptr},
    {"dat_table", 76, FILE_POSITION, false, nullptr, nullptr},
    {"form_width", 80, WORD, false, &font_record::form_width, nullptr},
    {"form_height", 82, WORD, true, &font_record::form_height, nullptr},
    {"next_font", 84, FILE_POSITION, false, nullptr, nullptr},
}};

// Bytes a field takes in the binary header.
constexpr std::size_t header_size_of(header_kind kind) {
    return kind == NAME ? 32 : kind == FILE_POSITION ? 4 : 2;
}

// The entry named keyword, or nullptr. In a constant expression a name that
// is not in the table does not compile.
constexpr const header_field* find_header_field(std::string_view keyword) {
    for (const header_field& field : HEADER_FIELDS) {
        if (keyword == field.keyword) {
            return &field;
        }
    }
    return nullptr;
}

// Whether the field is one of the record's 16-bit members.
constexpr bool is_header_word(const header_field& field) {
    return field.word != nullptr || field.signed_word != nullptr;
}

// The 16 bits of a word field (a signed one taken as unsigned); the field
// must satisfy is_header_word.
constexpr std::uint16_t header_word(const font_record& font, const header_field& field) {
    return field.word != nullptr ? font.*field.word
                                 : static_cast<std::uint16_t>(font.*field.signed_word);
}

// Stores 16 bits into a word field (a signed one takes them as its two's
// complement); the field must satisfy is_header_word.
constexpr void set_header_word(font_record& font, const header_field& field, std::uint16_t bits) {
    if (field.word != nullptr) {
        font.*field.word = bits;
    } else {
        font.*field.signed_word = static_cast<std::int16_t>(bits);
    }
}

// The fields lie side by side from byte 0 to the end of the header.
static_assert([] {
    std::size_t at = 0;
    for (const header_field& field : HEADER_FIELDS) {
        if (field.offset != at || (field.kind == SIGNED_WORD) != (field.signed_word != nullptr) ||
            ((field.kind == WORD || field.kind == HEX_WORD || field.kind == FLAGS) !=
             (field.word != nullptr))) {
            return false;
        }
        at += header_size_of(field.kind);
    }
    return at == HEADER_SIZE;
}());

// Appends the value of a word field as both text forms print it: "%u" (a
// signed field widened with its sign), "0x%04x" for HEX_WORD, "0x%02x" for
// FLAGS. The field must satisfy is_header_word.
void append_header_value(std::string& out, const font_record& font, const header_field& field);

// Appends the name's bytes as the text and C writers quote them: up to 32
// bytes, stopping at NUL; printable ASCII but backslash and double quote as
// itself, every other byte as a backslash and three octal digits.
void append_quoted_name(std::string& out, const font_record& font);

// Appends bytes up to the first NUL quoted as append_quoted_name quotes a
// name's.
void append_quoted_bytes(std::string& out, std::string_view bytes);

// What check_header makes of a font whose first_ade equals last_ade: the
// text reader accepts one, the binary reader refuses it.
enum code_range_rule { ONE_CODE_ALLOWED, ONE_CODE_REFUSED };

// The checks both readers make on the header fields once they have them, in
// this order: the flags bit of value 2 ("horizontal offsets not handled"), the
// code range ("wrong char range : first = %d, last = %d"), max_cell_width and
// form_height below 40 (fail_font_size). Throws fatal_error with the first
// that fails; a font that passes meets the header invariants.
void check_header(const font_record& font, code_range_rule rule);

// Throws fatal_error "unreasonable font size WIDTHxHEIGHT": a cell too wide
// or too tall; its detailed form (naming no file) is cell_size_detail's.
[[noreturn]] void fail_font_size(int width, int height);

// The same with the detailed form given: the true sizes where the record's
// fields would clamp them, or what else broke the limit.
[[noreturn]] void fail_font_size(int width, int height, const std::string& detail);

// "the font's cells are W x H pixels; glyphmint's formats hold cells of under
// 40 x 40".
std::string cell_size_detail(std::int64_t width, std::int64_t height);

// Bit i of bits, counted from the most significant bit of bits[0]: 0 or 1.
// The caller guarantees i / 8 < bits.size(). The readers and writers move
// bits eight or 64 at a time (get_bits8, get_bits64); this one bit is for
// checks and tests.
inline int get_bit(const std::uint8_t* bits, std::size_t i) {
    return (bits[i / 8] & (0x80u >> (i % 8))) != 0 ? 1 : 0;
}

// The n bits (1 to 8) from bit i on, left-aligned in one byte: bit i is the
// value 0x80. Reads the byte after bit i's only when those bits reach into it.
inline unsigned get_bits8(const std::uint8_t* bits, std::size_t i, std::size_t n) {
    unsigned pair = unsigned{bits[i / 8]} << 8;
    if (i % 8 + n > 8) {
        pair |= bits[i / 8 + 1];
    }
    return (pair << (i % 8) >> 8) & (0xFF00u >> n) & 0xFFu;
}

// Sets bit i of bits (same numbering); never clears a bit.
inline void set_bit(std::uint8_t* bits, std::size_t i) {
    bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (0x80u >> (i % 8)));
}

// A 64-bit value with its bytes in the other order on a little-endian host:
// what turns eight bytes in memory into a big-endian number, or back.
inline std::uint64_t big_endian_order(std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
#if defined(__GNUC__)
        value = __builtin_bswap64(value);
#else
        value = (value & 0x00000000FFFFFFFFu) << 32 | (value & 0xFFFFFFFF00000000u) >> 32;
        value = (value & 0x0000FFFF0000FFFFu) << 16 | (value & 0xFFFF0000FFFF0000u) >> 16;
        value = (value & 0x00FF00FF00FF00FFu) << 8 | (value & 0xFF00FF00FF00FF00u) >> 8;
#endif
    }
    return value;
}

// The 64 bits of bits[0..7] in the numbering above, bit 0 as the most
// significant: the way to take up to 57 bits from any bit on at once.
inline std::uint64_t get_bits64(const std::uint8_t* bits) {
    std::uint64_t value = 0;
    std::memcpy(&value, bits, 8);
    return big_endian_order(value);
}

// Stores value in bits[0..7], most significant byte first.
inline void put_bits64(std::uint8_t* bits, std::uint64_t value) {
    value = big_endian_order(value);
    std::memcpy(bits, &value, 8);
}

// Copies the n bits of in (in_bytes bytes) from bit `from` on to the first n
// bits of out, which gets (n + 7) / 8 bytes, the bits past n in its last
// byte clear. The bits must lie inside in; no byte past it is read. Moves 56
// bits at a time.
inline void copy_bits(const std::uint8_t* in, std::size_t in_bytes, std::size_t from, std::size_t n,
                      std::uint8_t* out) {
    const std::size_t whole = n / 8;
    const std::uint8_t* const first = in + from / 8;
    const auto shift = static_cast<unsigned>(from % 8);
    std::size_t k = 0;
    if (shift == 0) {
        // A glyph without ink has no bits and no storage for them.
        if (whole != 0) {
            std::memcpy(out, first, whole);
        }
        k = whole;
    }
    for (; k + 7 <= whole && static_cast<std::size_t>(first - in) + k + 8 <= in_bytes; k += 7) {
        const std::uint64_t bits = big_endian_order(get_bits64(first + k) << shift);
        std::memcpy(out + k, &bits, 7);
    }
    for (; k < whole; ++k) {
        out[k] = static_cast<std::uint8_t>(get_bits8(in, from + 8 * k, 8));
    }
    if (n % 8 != 0) {
        out[whole] = static_cast<std::uint8_t>(get_bits8(in, from + 8 * whole, n % 8));
    }
}

// Sets bits one after another from the first bit of out on, in the numbering
// of get_bit; bits are only ever set, never cleared. Bits go out eight whole
// bytes at a time, each byte once, so nothing is written past the last bit.
struct bit_sink {
    std::uint8_t* out;
    std::uint64_t pending = 0;  // bits not yet in out, from bit 63 down
    unsigned count = 0;         // how many; fewer than 64 between calls

    // Appends the n (1 to 64) bits at the top of bits, whose other bits are
    // clear.
    void put(std::uint64_t bits, unsigned n) {
        pending |= bits >> count;
        if (count + n < 64) {
            count += n;
            return;
        }
        put_bits64(out, get_bits64(out) | pending);
        out += 8;
        const unsigned used = 64 - count;
        pending = used < 64 ? bits << used : 0;
        count = count + n - 64;
    }

    // Passes over n bits (any number), leaving them as they are.
    void skip(std::size_t n) {
        if (count + n < 64) {
            count += static_cast<unsigned>(n);
            return;
        }
        put_bits64(out, get_bits64(out) | pending);
        n -= 64 - count;
        out += 8 + n / 64 * 8;
        pending = 0;
        count = static_cast<unsigned>(n % 64);
    }

    // Sets the bits still pending, in as many bytes as they reach into.
    void finish() {
        for (unsigned i = 0; i < count; i += 8) {
            *out = static_cast<std::uint8_t>(*out | pending >> 56);
            ++out;
            pending <<= 8;
        }
        count = 0;
    }
};

// Packs the form of font in code order: each character from first_ade to
// last_ade whose off_table entry is not OFF_ABSENT gets the next columns,
// from column 0 on, as many as its width_table entry; then the end offset at
// last_ade + 1, form_width, and a zeroed dat_table of form_height rows for
// the caller to set the bits of. The widths must sum to less than 65536.
void place_in_code_order(font_record& font);

}  // namespace glyphmint
