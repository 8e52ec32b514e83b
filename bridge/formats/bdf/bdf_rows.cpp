#include "formats/bdf/bdf_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace glyphmint::bdf {

namespace {

constexpr std::array<std::int8_t, 256> HEX_VALUE = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 10; ++i) {
        v[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
    }
    for (int i = 0; i < 6; ++i) {
        v[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
        v[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
    }
    return v;
}();

// The hex digits in the bytes of x (eight, or four in a 32-bit word) to the
// bytes they give in its low half, at once, on a little-endian host; faults
// gets a bit set if any byte is not a digit. Each byte of the word is
// range-checked against '0'..'9' and, case folded, 'A'..'F' (a byte below
// 0x80 plus a bias sets its top bit exactly when it reaches the bound, with
// no carry into the next byte); a digit's value is its low four bits, plus
// nine for a letter (bit 6 set).
template <typename word>
[[gnu::always_inline]] inline word hex_word_to_bytes(word x, word& faults) {
    constexpr word ONES = static_cast<word>(~word{0} / 0xFF);
    constexpr word TOPS = 0x80 * ONES;
    const word digit = (x + 0x50 * ONES) & ~(x + 0x46 * ONES);
    const word upper = x & (0xDF * ONES);
    const word letter = (upper + 0x3F * ONES) & ~(upper + 0x39 * ONES);
    faults |= (x | ~(digit | letter)) & TOPS;
    const word nibbles = (x & (0x0F * ONES)) + ((x >> 6) & ONES) * 9;
    // Byte 2k takes digit 2k as its high nibble and digit 2k + 1 as its low.
    constexpr word LOW_BYTES = static_cast<word>(~word{0} / 0xFFFF * 0x00FF);
    word pairs = ((nibbles << 4) | (nibbles >> 8)) & LOW_BYTES;
    if constexpr (sizeof(word) == 8) {
        pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFFu;
        pairs = (pairs | (pairs >> 16)) & 0xFFFFFFFFu;
    } else {
        pairs = (pairs | (pairs >> 8)) & 0xFFFFu;
    }
    return pairs;
}

// The row_bytes bytes that the 2 * row_bytes hex digits at digits give;
// false if one of them is not a hex digit (row then holds anything). On a
// little-endian host eight digits go at a time, then four, then two. Inlined
// into the row loop: a call costs as much as the two bytes of a narrow row.
[[gnu::always_inline]] inline bool hex_to_row(const char* digits, std::size_t row_bytes,
                                              std::uint8_t* row) {
    std::size_t j = 0;
    bool good = true;
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t faults = 0;
        for (; j + 4 <= row_bytes; j += 4) {
            std::uint64_t x = 0;
            std::memcpy(&x, digits + 2 * j, 8);
            const auto four = static_cast<std::uint32_t>(hex_word_to_bytes(x, faults));
            std::memcpy(row + j, &four, 4);
        }
        if (j + 2 <= row_bytes) {
            std::uint32_t x = 0;
            std::memcpy(&x, digits + 2 * j, 4);
            std::uint32_t few_faults = 0;
            const auto two = static_cast<std::uint16_t>(hex_word_to_bytes(x, few_faults));
            faults |= few_faults;
            std::memcpy(row + j, &two, 2);
            j += 2;
        }
        good = faults == 0;
    }
    int bad = 0;
    for (; j < row_bytes; ++j) {
        const int hi = HEX_VALUE[static_cast<unsigned char>(digits[2 * j])];
        const int lo = HEX_VALUE[static_cast<unsigned char>(digits[2 * j + 1])];
        bad |= hi | lo;
        row[j] = static_cast<std::uint8_t>(hi << 4 | lo);
    }
    return good && bad >= 0;
}

// The rows from p on (before end, with SLACK readable bytes after it) that
// are exactly their 2 * row_bytes hex digits and a line end, LF or CR LF as
// the first of them has it, decoded into row and on, r counting them up to
// h; returns where the first other row starts. rb is row_bytes where it is
// known at compile time (1 to 3: a digit at a time through HEX_VALUE; more:
// eight digits at a time with the loop unrolled), else 0. Each row's last
// byte is masked with pad_mask.
template <std::size_t rb>
const char* plain_rows_of(const char* p, const char* end, std::size_t row_bytes,
                          std::uint8_t pad_mask, std::uint8_t* row, std::int64_t& r,
                          std::int64_t h) {
    if constexpr (rb != 0) {
        row_bytes = rb;
    }
    const std::size_t digit_count = 2 * row_bytes;
    if (r >= h || end - p <= static_cast<std::ptrdiff_t>(digit_count)) {
        return p;
    }
    std::size_t stride = digit_count + 1;
    unsigned line_end = '\n';
    unsigned end_mask = 0xFF;
    if (p[digit_count] != '\n') {
        if (p[digit_count] != '\r' || end - p == static_cast<std::ptrdiff_t>(stride) ||
            p[stride] != '\n') {
            return p;
        }
        ++stride;
        line_end = '\r' | '\n' << 8;
        end_mask = 0xFFFF;
    }
    const std::int64_t n =
        std::min<std::int64_t>(h - r, (end - p) / static_cast<std::ptrdiff_t>(stride));
    std::int64_t k = 0;
    for (; k < n; ++k, p += stride, row += row_bytes) {
        const unsigned ends = static_cast<unsigned char>(p[digit_count]) |
                              static_cast<unsigned>(static_cast<unsigned char>(p[digit_count + 1]))
                                  << 8;
        if constexpr (rb != 0 && rb <= 3) {
            // A digit's value is below 16, a fault's is negative.
            int values = 0;
            for (std::size_t j = 0; j < rb; ++j) {
                const int hi = HEX_VALUE[static_cast<unsigned char>(p[2 * j])];
                const int lo = HEX_VALUE[static_cast<unsigned char>(p[2 * j + 1])];
                values |= hi | lo;
                row[j] =
                    static_cast<std::uint8_t>((hi << 4 | lo) & (j + 1 == rb ? pad_mask : 0xFF));
            }
            if ((((ends & end_mask) ^ line_end) | static_cast<unsigned>(values >> 4)) != 0) {
                break;
            }
        } else {
            if (((ends & end_mask) ^ line_end) != 0 || !hex_to_row(p, row_bytes, row)) {
                break;
            }
            if (row_bytes != 0) {
                row[row_bytes - 1] &= pad_mask;
            }
        }
    }
    r += k;
    return p;
}

// plain_rows_of for rows of row_bytes: its loop for that width where row_bytes
// is one of rb + 1 (1 to 16 bytes), else its loop for any width.
template <std::size_t... rb>
const char* plain_rows_by_width(std::index_sequence<rb...>, const char* p, const char* end,
                                std::size_t row_bytes, std::uint8_t pad_mask, std::uint8_t* row,
                                std::int64_t& r, std::int64_t h) {
    const char* stop = nullptr;
    const bool known =
        ((row_bytes == rb + 1 &&
          (stop = plain_rows_of<rb + 1>(p, end, row_bytes, pad_mask, row, r, h), true)) ||
         ...);
    return known ? stop : plain_rows_of<0>(p, end, row_bytes, pad_mask, row, r, h);
}

// plain_rows_of for any row_bytes, each loop compiled on its own: inlined
// into a reader of many branches it loses its registers.
[[gnu::noinline]] const char* plain_rows(const char* p, const char* end, std::size_t row_bytes,
                                         std::uint8_t pad_mask, std::uint8_t* row, std::int64_t& r,
                                         std::int64_t h) {
    return plain_rows_by_width(std::make_index_sequence<16>(), p, end, row_bytes, pad_mask, row, r,
                               h);
}

// Takes the rows from row r on that plain_rows takes where they stand in the
// buffer into rows (row r at rows + r * row_bytes); r counts them.
inline void take_plain_rows(bdf_lines& lines, std::uint8_t* rows, std::size_t row_bytes,
                            std::uint8_t pad_mask, std::int64_t& r, std::int64_t h) {
    const std::string_view buffered = lines.buffered();
    const char* const begin = buffered.data();
    const std::int64_t first = r;
    const char* const p = plain_rows(begin, begin + buffered.size(), row_bytes, pad_mask,
                                     rows + static_cast<std::size_t>(r) * row_bytes, r, h);
    lines.skip(static_cast<std::size_t>(p - begin), r - first);
}

// Reads rows r to h - 1 of a glyph as read_rows does, from a row that is not
// plain on: each such row as a line, each run of plain rows after it where
// it stands.
[[gnu::noinline]] void read_rows_from(bdf_lines& lines, std::uint8_t* rows, std::size_t row_bytes,
                                      std::uint8_t pad_mask, std::int64_t r, std::int64_t h) {
    const std::size_t digit_count = 2 * row_bytes;
    std::string_view line;
    while (r < h) {
        std::uint8_t* row =
            rows != nullptr ? rows + static_cast<std::size_t>(r) * row_bytes : nullptr;
        if (!lines.next(line)) {
            lines.fail("the file ends inside a bitmap");
        }
        if (line == "ENDCHAR") {
            lines.fail("%s bitmap rows where BBX gives %s", std::to_string(r).c_str(),
                       std::to_string(h).c_str());
        }
        if (line.size() < digit_count || line.size() % 2 != 0) {
            lines.fail("bitmap row of %d hex digits where BBX needs %s",
                       static_cast<int>(line.size()), std::to_string(digit_count).c_str());
        }
        // Digits past the box's width are padding: checked, not kept.
        int bad = 0;
        if (row == nullptr) {
            for (const char digit : line) {
                bad |= HEX_VALUE[static_cast<unsigned char>(digit)];
            }
        } else {
            const char* digits = line.data();
            if (!hex_to_row(digits, row_bytes, row)) {
                bad = -1;
            }
            for (std::size_t i = digit_count; i < line.size(); ++i) {
                bad |= HEX_VALUE[static_cast<unsigned char>(digits[i])];
            }
            if (row_bytes != 0) {
                row[row_bytes - 1] &= pad_mask;
            }
        }
        if (bad < 0) {
            lines.fail("bad hex digit in a bitmap row");
        }
        ++r;
        if (rows != nullptr) {
            take_plain_rows(lines, rows, row_bytes, pad_mask, r, h);
        }
    }
}

}  // namespace

void read_rows(bdf_lines& lines, std::uint8_t* rows, std::int64_t w, std::int64_t h) {
    static constexpr std::uint64_t ENDCHAR = line_start("ENDCHAR\n");
    const std::size_t row_bytes = row_bytes_of(w);
    const auto pad_mask = static_cast<std::uint8_t>(w % 8 == 0 ? 0xFF : 0xFF00u >> (w % 8));
    std::int64_t r = 0;
    if (rows != nullptr) {
        // Rows of exactly their digits, all of them hex digits, each with its
        // line end in the buffer, are taken where they stand: in nearly every
        // glyph, all of them.
        take_plain_rows(lines, rows, row_bytes, pad_mask, r, h);
    }
    if (r < h) {
        read_rows_from(lines, rows, row_bytes, pad_mask, r, h);
    }
    // ENDCHAR as nearly every glyph ends, where it stands; else as a line.
    const std::string_view buffered = lines.buffered();
    if (buffered.size() >= 8 && load_little64(buffered.data()) == ENDCHAR) {
        lines.skip(8, 1);
        return;
    }
    std::string_view line;
    if (!lines.next(line) || line != "ENDCHAR") {
        lines.fail("ENDCHAR expected after %s bitmap rows", std::to_string(h).c_str());
    }
}

}  // namespace glyphmint::bdf
