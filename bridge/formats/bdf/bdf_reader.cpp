#include "formats/bdf/bdf_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "characters/character_mapping.h"
#include "failure.h"
#include "font_record.h"
#include "model/record_model.h"

namespace glyphmint {

namespace {

constexpr std::size_t LINE_LIMIT = 65536;  // longest line the reader takes
constexpr std::size_t READ_BLOCK = 64 * 1024;
constexpr std::int64_t MAX_RESERVED_GLYPHS = 65536;  // glyphs room is made for at CHARS

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// Bytes the reader may look at past the end of what it read, so that words
// and rows are examined eight bytes at a time without a check of where the
// data ends.
constexpr std::size_t SLACK = 16;

// The eight bytes from p on as a number, the first in the low byte.
std::uint64_t load_little64(const char* p) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        x = __builtin_bswap64(x);
    }
    return x;
}

// The top bit set in each byte of x that equals c; exact up to the first
// such byte (a byte above it may be marked wrongly), which is all the callers
// take.
constexpr std::uint64_t bytes_equal(std::uint64_t x, char c) {
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    const std::uint64_t v = x ^ (ONES * static_cast<unsigned char>(c));
    return (v - ONES) & ~v & (ONES * 0x80);
}

// Where the first blank of text lies, or its size; text lies in the reader's
// buffer, which may be read up to SLACK bytes past the text.
std::size_t word_end(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); i += 8) {
        const std::uint64_t x = load_little64(text.data() + i);
        const std::uint64_t blanks = bytes_equal(x, ' ') | bytes_equal(x, '\t');
        if (blanks != 0) {
            return std::min(text.size(),
                            i + static_cast<std::size_t>(std::countr_zero(blanks)) / 8);
        }
    }
    return text.size();
}

// The first LF from begin on before end, or nullptr: the first 32 bytes
// eight at a time (most lines are short; SLACK readable bytes follow end),
// the rest by memchr.
const char* find_line_end(const char* begin, const char* end) {
    const char* q = begin;
    for (int k = 0; k < 4; ++k, q += 8) {
        if (q >= end) {
            return nullptr;
        }
        const std::uint64_t ends = bytes_equal(load_little64(q), '\n');
        if (ends != 0) {
            const char* found = q + std::countr_zero(ends) / 8;
            return found < end ? found : nullptr;
        }
    }
    return q < end
               ? static_cast<const char*>(std::memchr(q, '\n', static_cast<std::size_t>(end - q)))
               : nullptr;
}

// The first word of text; text keeps what follows it.
std::string_view take_word(std::string_view& text) {
    const std::size_t i = word_end(text);
    const std::string_view word = text.substr(0, i);
    text.remove_prefix(i);
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return word;
}

// The file's lines, read in large blocks from the file or from its bytes in
// memory; each line without its line end and the blanks around it.
class bdf_lines {
  public:
    explicit bdf_lines(const char* filename) : bdf_lines(filename, {}, true) {}

    bdf_lines(std::span<const std::uint8_t> bytes, const char* name)
        : bdf_lines(name, bytes, false) {}

  private:
    bdf_lines(const char* filename, std::span<const std::uint8_t> bytes, bool from_file)
        : file_(from_file ? std::fopen(filename, "rb") : nullptr),
          bytes_(bytes),
          name_(filename),
          // Zeroed by calloc, which for a block this large takes fresh pages
          // without touching them; past the bytes fread delivered lie those
          // of earlier reads or zeros, looked at only where a result does
          // not depend on them.
          buffer_(static_cast<char*>(std::calloc(READ_BLOCK + LINE_LIMIT + SLACK, 1))) {
        if (!buffer_) {
            release_reserve();
            throw std::bad_alloc();
        }
        if (from_file && !file_) {
            fatal_system(CANNOT_OPEN, "open", filename, errno);
        }
    }

  public:
    // The next line, or false at the end of the file.
    bool next(std::string_view& line) {
        for (;;) {
            const char* begin = buffer_.get() + start_;
            const char* end = find_line_end(begin, buffer_.get() + filled_);
            if (end != nullptr) {
                ++line_no_;
                if (static_cast<std::size_t>(end - begin) > LINE_LIMIT) {
                    fail_long_line();
                }
                check_nul(end);
                line = trim(std::string_view(begin, static_cast<std::size_t>(end - begin)));
                start_ = static_cast<std::size_t>(end - buffer_.get()) + 1;
                return true;
            }
            if (at_end_) {
                if (start_ == filled_) {
                    return false;
                }
                ++line_no_;
                if (filled_ - start_ > LINE_LIMIT) {
                    fail_long_line();
                }
                check_nul(buffer_.get() + filled_);
                line = trim(std::string_view(begin, filled_ - start_));
                start_ = filled_;
                return true;
            }
            refill();
        }
    }

    // The bytes read but not yet taken as lines, from the start of the next
    // line on; skip() takes lines from them. SLACK readable bytes follow them.
    std::string_view buffered() const { return {buffer_.get() + start_, filled_ - start_}; }

    // The bytes of buffered() before the file's first NUL byte, if it lies
    // among them.
    std::string_view buffered_before_nul() const {
        const std::size_t stop = nul_ != NO_NUL && nul_ < filled_ ? nul_ : filled_;
        return {buffer_.get() + start_, stop > start_ ? stop - start_ : 0};
    }

    // Takes the first bytes of buffered(), which make up count whole lines,
    // their line ends included.
    void skip(std::size_t bytes, std::int64_t count) {
        start_ += bytes;
        line_no_ += count;
    }

    // Never returns: "NAME line N: " and the message ("NAME: " before the
    // first line).
    [[noreturn]] GLYPHMINT_PRINTF(2, 3) void fail(const char* format, ...) const {
        char what[256];
        std::va_list args;
        va_start(args, format);
        std::vsnprintf(what, sizeof what, format, args);
        va_end(args);
        if (line_no_ == 0) {
            fatal("%s: %s", name_.c_str(), what);
        }
        fatal("%s line %s: %s", name_.c_str(), std::to_string(line_no_).c_str(), what);
    }

  private:
    [[noreturn]] void fail_long_line() const {
        fail("line longer than %d bytes", static_cast<int>(LINE_LIMIT));
    }

    void refill() {
        const std::size_t rest = filled_ - start_;
        if (rest >= LINE_LIMIT) {
            ++line_no_;
            fail_long_line();
        }
        std::memmove(buffer_.get(), buffer_.get() + start_, rest);
        if (nul_ != NO_NUL) {
            nul_ -= start_;
        }
        start_ = 0;
        filled_ = rest;
        const std::size_t got = read_block(buffer_.get() + filled_);
        if (nul_ == NO_NUL) {
            // The first NUL byte of the file is found a block at a time; the
            // line that holds it fails.
            const void* found = std::memchr(buffer_.get() + filled_, '\0', got);
            if (found != nullptr) {
                nul_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
            }
        }
        if (filled_ == 0 && !bom_checked_) {
            // A UTF-8 byte-order mark before the first line is passed over.
            bom_checked_ = true;
            if (got >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) {
                start_ = 3;
            }
        }
        filled_ += got;
        if (got < READ_BLOCK) {
            at_end_ = true;
        }
    }

    // Reads the next READ_BLOCK bytes of the file, or as many as are left,
    // into block; returns how many.
    std::size_t read_block(char* block) {
        if (!file_) {
            const std::size_t got = std::min(READ_BLOCK, bytes_.size());
            std::copy_n(bytes_.begin(), got, block);
            bytes_ = bytes_.subspan(got);
            return got;
        }
        const std::size_t got = std::fread(block, 1, READ_BLOCK, file_.get());
        if (got < READ_BLOCK && std::ferror(file_.get()) != 0) {
            fatal_system("read", "read", name_.c_str(), errno);
        }
        return got;
    }

    // Fails the line that ends at end if the file's first NUL byte lies in it.
    void check_nul(const char* end) const {
        const char* begin = buffer_.get() + start_;
        if (nul_ != NO_NUL && nul_ < static_cast<std::size_t>(end - buffer_.get())) {
            fail(
                "a NUL byte in column %s",
                std::to_string(nul_ - static_cast<std::size_t>(begin - buffer_.get()) + 1).c_str());
        }
    }

    static constexpr std::size_t NO_NUL = std::numeric_limits<std::size_t>::max();

    file_ptr file_;                        // none for bytes in memory
    std::span<const std::uint8_t> bytes_;  // the bytes in memory not yet read
    std::string name_;
    struct free_block {
        void operator()(char* block) const noexcept { std::free(block); }
    };
    std::unique_ptr<char, free_block> buffer_;
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    bool at_end_ = false;
    bool bom_checked_ = false;
    std::size_t nul_ = NO_NUL;  // where in the buffer the first NUL byte is
    std::int64_t line_no_ = 0;  // a file of more than 2^31 lines keeps counting
};

// A decimal integer with an optional sign, at most ten digits; the text
// moves past it and the blanks after it.
bool take_integer(std::string_view& text, std::int64_t& value) {
    const char* p = text.data();
    const char* const end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) {
        negative = *p == '-';
        ++p;
    }
    const char* const digits = p;
    std::int64_t v = 0;
    while (p < end && static_cast<unsigned char>(*p - '0') < 10) {
        if (p - digits == 10) {
            return false;
        }
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (p == digits || (p < end && !is_blank(*p))) {
        return false;
    }
    while (p < end && is_blank(*p)) {
        ++p;
    }
    value = negative ? -v : v;
    text = std::string_view(p, static_cast<std::size_t>(end - p));
    return true;
}

// Exactly count integers and nothing after them, or fails the line.
template <std::size_t N>
std::array<std::int64_t, N> integers(const bdf_lines& lines, std::string_view keyword,
                                     std::string_view text) {
    std::array<std::int64_t, N> values{};
    for (std::int64_t& v : values) {
        if (!take_integer(text, v)) {
            lines.fail("%.*s: bad number", static_cast<int>(keyword.size()), keyword.data());
        }
    }
    if (!text.empty()) {
        lines.fail("%.*s: %d numbers expected", static_cast<int>(keyword.size()), keyword.data(),
                   static_cast<int>(N));
    }
    return values;
}

// A double-quoted property value, with "" standing for one quote.
std::string string_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    if (text.empty() || text.front() != '"') {
        lines.fail("%.*s: a quoted string expected", static_cast<int>(name.size()), name.data());
    }
    std::string value;
    std::size_t i = 1;
    for (;;) {
        if (i >= text.size()) {
            lines.fail("%.*s: the string has no closing quote", static_cast<int>(name.size()),
                       name.data());
        }
        if (text[i] == '"') {
            if (i + 1 < text.size() && text[i + 1] == '"') {
                value.push_back('"');
                i += 2;
                continue;
            }
            break;
        }
        value.push_back(text[i]);
        ++i;
    }
    if (!trim(text.substr(i + 1)).empty()) {
        lines.fail("%.*s: text after the closing quote", static_cast<int>(name.size()),
                   name.data());
    }
    return value;
}

std::int64_t integer_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    return integers<1>(lines, name, text)[0];
}

// A glyphmint property's number: a 16-bit field taken as signed or unsigned.
std::uint16_t field_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    const std::int64_t v = integer_value(lines, name, text);
    if (v < -32768 || v > 65535) {
        lines.fail("%.*s: %s does not fit 16 bits", static_cast<int>(name.size()), name.data(),
                   std::to_string(v).c_str());
    }
    return static_cast<std::uint16_t>(v & 0xFFFF);
}

// The name property: the escaped bytes back, at most 32 of them.
std::array<std::uint8_t, 32> name_value(const bdf_lines& lines, std::string_view name,
                                        std::string_view text) {
    const std::string escaped = string_value(lines, name, text);
    std::array<std::uint8_t, 32> bytes{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < escaped.size(); ++n) {
        if (n == bytes.size()) {
            lines.fail("%.*s: longer than 32 bytes", static_cast<int>(name.size()), name.data());
        }
        unsigned byte = static_cast<unsigned char>(escaped[i]);
        if (byte == '\\') {
            unsigned v = 0;
            for (std::size_t k = 1; k <= 3; ++k) {
                const char d = i + k < escaped.size() ? escaped[i + k] : '\0';
                if (d < '0' || d > '7') {
                    lines.fail("%.*s: a backslash takes three octal digits",
                               static_cast<int>(name.size()), name.data());
                }
                v = v * 8 + static_cast<unsigned>(d - '0');
            }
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

// The next line that says something, blank and COMMENT lines passed over,
// as its first word and the rest after the blanks that follow it; false at
// the end of the file.
bool next_statement(bdf_lines& lines, std::string_view& keyword, std::string_view& rest) {
    std::string_view line;
    while (lines.next(line)) {
        rest = line;
        keyword = take_word(rest);
        if (!keyword.empty() && keyword != "COMMENT") {
            return true;
        }
    }
    return false;
}

// The advance of a DWIDTH line.
std::int64_t advance_value(const bdf_lines& lines, std::string_view keyword,
                           std::string_view text) {
    const auto v = integers<2>(lines, keyword, text);
    if (v[0] < 0) {
        lines.fail("DWIDTH: negative advance %s", std::to_string(v[0]).c_str());
    }
    return v[0];
}

// A value of the file as the model holds it: clamped to 32 bits, which keeps
// every sum the layout makes of such values beyond any limit it checks.
std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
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

// Reads the rows of one glyph (the BITMAP line has been read). A glyph that
// is kept stores its rows; any other is only checked.
void read_bitmap(bdf_lines& lines, bitmap_glyph* keep, std::int64_t w, std::int64_t h) {
    const auto row_bytes = static_cast<std::size_t>((w + 7) / 8);
    const auto pad_mask = static_cast<std::uint8_t>(w % 8 == 0 ? 0xFF : 0xFF00u >> (w % 8));
    if (keep != nullptr) {
        // Every byte is written below before the glyph is kept.
        keep->bits.resize(row_bytes * static_cast<std::size_t>(h));
    }
    const std::size_t digit_count = 2 * row_bytes;
    std::string_view line;
    for (std::int64_t r = 0; r < h; ++r) {
        std::uint8_t* row =
            keep != nullptr ? keep->bits.data() + static_cast<std::size_t>(r) * row_bytes : nullptr;
        // Rows of exactly their digits, all of them hex digits, each with its
        // line end in the buffer, are taken where they stand; the first other
        // row goes the whole way below.
        if (row != nullptr) {
            const std::string_view buffered = lines.buffered();
            const char* const begin = buffered.data();
            const char* const end = begin + buffered.size();
            const std::int64_t first = r;
            const char* p = begin;
            p = plain_rows(p, end, row_bytes, pad_mask, row, r, h);
            lines.skip(static_cast<std::size_t>(p - begin), r - first);
            if (r == h) {
                break;
            }
            row = keep->bits.data() + static_cast<std::size_t>(r) * row_bytes;
        }
        if (!lines.next(line)) {
            lines.fail("the file ends inside a bitmap");
        }
        if (line == "ENDCHAR") {
            lines.fail("%s bitmap rows where BBX gives %s", std::to_string(r).c_str(),
                       std::to_string(h).c_str());
        }
        if (line.size() < 2 * row_bytes || line.size() % 2 != 0) {
            lines.fail("bitmap row of %d hex digits where BBX needs %s",
                       static_cast<int>(line.size()), std::to_string(2 * row_bytes).c_str());
        }
        // Digits past the box's width are padding: checked, not kept.
        int bad = 0;
        if (keep == nullptr) {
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
    }
    if (!lines.next(line) || line != "ENDCHAR") {
        lines.fail("ENDCHAR expected after %s bitmap rows", std::to_string(h).c_str());
    }
}

// What the reader collects besides the model itself.
struct bdf_state {
    bitmap_font font;
    std::optional<std::array<std::int64_t, 4>> bbox;  // FONTBOUNDINGBOX
    std::optional<std::int64_t> font_ascent;
    std::optional<std::int64_t> font_descent;
    std::array<bool, HIGHEST_CODE + 1> seen{};  // codes 0 to 255 met so far
    bdf_glyphs keep = bdf_glyphs::ALL;
    // Whether a plain glyph of a code past 255 is only checked and counted.
    bool past_gdos_dropped = false;
    std::vector<std::uint8_t> dropped_rows;  // where such a glyph's rows go
    // The lines after ENCODING up to BITMAP of the last plain glyph that
    // began with ENCODING, and what they gave: in most fonts the next
    // glyph's are the same bytes.
    struct {
        std::array<char, 96> bytes{};
        std::size_t size = 0;    // 0: none yet
        std::int64_t lines = 0;  // BITMAP not counted
        bool has_advance = false;
        std::int64_t advance = 0;
        bool has_box = false;
        std::array<std::int64_t, 4> box{};
    } tail;
};

// The eight bytes of a keyword line's start as load_little64 gives them,
// the bytes past the first `length` of text cleared.
constexpr std::uint64_t line_start(std::string_view text) {
    std::uint64_t x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        x |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return x;
}

constexpr std::uint64_t low_bytes(std::size_t n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// A number as a plain glyph line has it: an optional '-' and one to nine
// digits, then the byte stop; p moves past stop. False (p anywhere) for
// anything else, which take_integer may still take.
[[gnu::always_inline]] inline bool plain_number(const char*& at, const char* end, char stop,
                                                std::int64_t& value) {
    const char* p = at;
    const bool negative = p < end && *p == '-';
    p += negative ? 1 : 0;
    const char* const digits = p;
    const char* const limit = std::min(end, digits + 10);
    std::int64_t v = 0;
    while (p < limit && static_cast<unsigned char>(*p - '0') < 10) {
        v = v * 10 + (*p - '0');
        ++p;
    }
    if (p == digits || p - digits > 9 || p == end || *p != stop) {
        return false;
    }
    at = p + 1;
    value = negative ? -v : v;
    return true;
}

// Gives a glyph what its lines before BITMAP said: its code (and a code of
// another encoding), name, advance and box of width, height and offsets.
void set_glyph_fields(bitmap_glyph& glyph, std::int64_t code, std::string_view name,
                      std::int64_t other_code, std::int64_t advance,
                      const std::array<std::int64_t, 4>& box) {
    glyph.code = static_cast<std::int32_t>(code);
    glyph.name = std::string(name);
    glyph.other_code = static_cast<std::int32_t>(other_code);
    glyph.advance = clamp32(advance);
    glyph.width = static_cast<std::int32_t>(box[0]);
    glyph.height = static_cast<std::int32_t>(box[1]);
    glyph.x = clamp32(box[2]);
    glyph.y = clamp32(box[3]);
}

// The longest SWIDTH line a plain glyph has.
constexpr std::ptrdiff_t PLAIN_LINE = 128;

// One glyph in the plain form nearly every file has, read where it stands
// in the buffer: the whole glyph there, from the line after STARTCHAR to its
// ENDCHAR; lines of ENCODING (one or two numbers), SWIDTH, DWIDTH and BBX,
// each of the last three at most once, then BITMAP and rows that
// plain_rows takes, every line ended by LF alone and without blanks but one
// space between words; numbers as plain_number takes them; a glyph the
// model holds, with no fault. Reads it as read_glyph would and returns true;
// returns false, having changed nothing, for any other, which read_glyph
// then reads line by line.
[[gnu::noinline]] bool read_plain_glyph(bdf_lines& lines, bdf_state& state, std::string_view name,
                                        const std::optional<std::int64_t>& font_dwidth) {
    static constexpr std::uint64_t ENCODING = line_start("ENCODING");
    static constexpr std::uint64_t SWIDTH = line_start("SWIDTH ");
    static constexpr std::uint64_t DWIDTH = line_start("DWIDTH ");
    static constexpr std::uint64_t BBX = line_start("BBX ");
    static constexpr std::uint64_t BITMAP = line_start("BITMAP\n");
    static constexpr std::uint64_t ENDCHAR = line_start("ENDCHAR\n");
    const std::string_view buffered = lines.buffered_before_nul();
    const char* const begin = buffered.data();
    const char* const end = begin + buffered.size();
    const char* p = begin;
    std::int64_t code = 0;
    bool has_code = false;
    std::int64_t other_code = NO_CODE;
    std::optional<std::int64_t> advance = font_dwidth;
    bool has_advance = false;
    std::array<std::int64_t, 4> box{};
    bool has_box = false;
    std::int64_t line_count = 1;       // the BITMAP line
    const char* tail_start = nullptr;  // after a first line of ENCODING
    for (;; ++line_count) {
        if (end - p < 8) {
            return false;
        }
        const std::uint64_t x = load_little64(p);
        if (x == ENCODING) {
            p += 8;
            if (has_code || p == end || *p != ' ') {
                return false;
            }
            ++p;
            const char* const second = p;
            std::int64_t alternative = NO_CODE;
            if (!plain_number(p, end, '\n', code)) {
                p = second;
                if (!plain_number(p, end, ' ', code) || !plain_number(p, end, '\n', alternative)) {
                    return false;
                }
            }
            has_code = true;
            if (code == NO_CODE && alternative >= 0 && alternative <= MAX_CODE) {
                other_code = alternative;
            }
            if (line_count == 1) {
                const auto& tail = state.tail;
                if (tail.size != 0 && static_cast<std::size_t>(end - p) >= tail.size &&
                    std::memcmp(p, tail.bytes.data(), tail.size) == 0) {
                    // The same lines give the same.
                    p += tail.size;
                    line_count += 1 + tail.lines;
                    has_advance = tail.has_advance;
                    if (has_advance) {
                        advance = tail.advance;
                    }
                    has_box = tail.has_box;
                    box = tail.box;
                    break;
                }
                tail_start = p;
            }
        } else if ((x & low_bytes(7)) == SWIDTH) {
            // Its numbers carry nothing the model holds.
            const char* const line_end = find_line_end(p + 7, std::min(end, p + PLAIN_LINE));
            if (line_end == nullptr) {
                return false;
            }
            p = line_end + 1;
        } else if ((x & low_bytes(7)) == DWIDTH) {
            p += 7;
            std::int64_t a = 0;
            std::int64_t ignored = 0;
            if (has_advance || !plain_number(p, end, ' ', a) ||
                !plain_number(p, end, '\n', ignored) || a < 0) {
                return false;
            }
            has_advance = true;
            advance = a;
        } else if ((x & low_bytes(4)) == BBX) {
            p += 4;
            if (has_box || !plain_number(p, end, ' ', box[0]) ||
                !plain_number(p, end, ' ', box[1]) || !plain_number(p, end, ' ', box[2]) ||
                !plain_number(p, end, '\n', box[3]) || box[0] < 0 || box[1] < 0) {
                return false;
            }
            has_box = true;
        } else if ((x & low_bytes(7)) == BITMAP) {
            p += 7;
            auto& tail = state.tail;
            if (tail_start != nullptr &&
                static_cast<std::size_t>(p - tail_start) <= tail.bytes.size()) {
                tail.size = static_cast<std::size_t>(p - tail_start);
                std::memcpy(tail.bytes.data(), tail_start, tail.size);
                tail.lines = line_count - 2;
                tail.has_advance = has_advance;
                tail.advance = advance.value_or(0);
                tail.has_box = has_box;
                tail.box = box;
            }
            break;
        } else {
            return false;
        }
    }
    if (!has_code || !has_box || !advance) {
        return false;
    }
    const auto [w, h, x, y] = box;
    const bool gdos_code = code >= 0 && code <= HIGHEST_CODE;
    if ((gdos_code && (w > WIDEST_PACKED_CELL || h > WIDEST_PACKED_CELL ||
                       state.seen[static_cast<std::size_t>(code)])) ||
        code < NO_CODE || code > MAX_CODE || w > MAX_GLYPH_SIDE || h > MAX_GLYPH_SIDE) {
        return false;
    }
    const auto row_bytes = static_cast<std::size_t>((w + 7) / 8);
    if (static_cast<std::size_t>(end - p) < static_cast<std::size_t>(h) * (2 * row_bytes + 1) + 8) {
        return false;
    }
    const auto pad_mask = static_cast<std::uint8_t>(w % 8 == 0 ? 0xFF : 0xFF00u >> (w % 8));
    if (state.past_gdos_dropped && code > HIGHEST_CODE) {
        std::vector<std::uint8_t>& rows = state.dropped_rows;
        if (rows.size() < row_bytes * static_cast<std::size_t>(h)) {
            rows.resize(row_bytes * static_cast<std::size_t>(h));
        }
        std::int64_t r = 0;
        p = plain_rows(p, end, row_bytes, pad_mask, rows.data(), r, h);
        if (r != h || end - p < 8 || load_little64(p) != ENDCHAR) {
            return false;
        }
        ++state.font.glyphs_not_held;
        lines.skip(static_cast<std::size_t>(p + 8 - begin), line_count + h + 1);
        return true;
    }
    std::vector<bitmap_glyph>& glyphs = state.font.glyphs;
    bitmap_glyph& glyph = glyphs.emplace_back();
    glyph.bits.resize(row_bytes * static_cast<std::size_t>(h));
    std::int64_t r = 0;
    std::uint8_t* const row = glyph.bits.data();
    p = plain_rows(p, end, row_bytes, pad_mask, row, r, h);
    if (r != h || end - p < 8 || load_little64(p) != ENDCHAR) {
        glyphs.pop_back();
        return false;
    }
    p += 8;
    if (gdos_code) {
        state.seen[static_cast<std::size_t>(code)] = true;
    }
    set_glyph_fields(glyph, code, name, other_code, *advance, box);
    lines.skip(static_cast<std::size_t>(p - begin), line_count + h + 1);
    return true;
}

// A STARTCHAR line at the start of the buffer in the plain form, after up
// to eight empty lines: the
// keyword, one space, and a name of up to PLAIN_LINE bytes that neither
// starts nor ends with a blank (nor ends with CR), ended by LF. Takes the
// line and gives the name as next_statement would; false, taking nothing,
// for any other line.
bool take_plain_startchar(bdf_lines& lines, std::string_view& name) {
    static constexpr std::uint64_t STARTCHA = line_start("STARTCHA");
    const std::string_view buffered = lines.buffered_before_nul();
    const char* begin = buffered.data();
    const char* const end = begin + buffered.size();
    // Empty lines before it, as between the glyphs of many files.
    std::int64_t empty = 0;
    while (begin < end && *begin == '\n' && empty < 8) {
        ++begin;
        ++empty;
    }
    if (end - begin < 12 || load_little64(begin) != STARTCHA || begin[8] != 'R' ||
        begin[9] != ' ' || is_blank(begin[10])) {
        return false;
    }
    const char* const line_end = find_line_end(begin + 10, std::min(end, begin + PLAIN_LINE));
    if (line_end == nullptr || line_end == begin + 10 || is_blank(line_end[-1]) ||
        line_end[-1] == '\r') {
        return false;
    }
    name = std::string_view(begin + 10, static_cast<std::size_t>(line_end - (begin + 10)));
    lines.skip(static_cast<std::size_t>(line_end + 1 - buffered.data()), empty + 1);
    return true;
}

// One glyph, from the line after STARTCHAR to its ENDCHAR.
void read_glyph(bdf_lines& lines, bdf_state& state, std::string_view name,
                const std::optional<std::int64_t>& font_dwidth) {
    std::optional<std::int64_t> code;
    std::int64_t other_code = NO_CODE;
    std::optional<std::int64_t> advance = font_dwidth;
    std::optional<std::array<std::int64_t, 4>> box;
    if (read_plain_glyph(lines, state, name, font_dwidth)) {
        return;
    }
    // The name stands in the buffer, which reading the glyph's lines may
    // refill: it is kept apart first.
    const std::string held_name(name);
    name = held_name;
    std::string_view keyword;
    std::string_view rest;
    while (next_statement(lines, keyword, rest)) {
        if (keyword == "ENCODING") {
            std::int64_t n = 0;
            std::int64_t alternative = NO_CODE;
            if (!take_integer(rest, n) || (!rest.empty() && !take_integer(rest, alternative)) ||
                !rest.empty()) {
                lines.fail("ENCODING: bad number");
            }
            if (n >= 0 && n <= HIGHEST_CODE) {
                if (state.seen[static_cast<std::size_t>(n)]) {
                    lines.fail("code %s given twice", std::to_string(n).c_str());
                }
                state.seen[static_cast<std::size_t>(n)] = true;
            }
            code = n;
            if (n == NO_CODE && alternative >= 0 && alternative <= MAX_CODE) {
                other_code = alternative;
            }
        } else if (keyword == "DWIDTH") {
            advance = advance_value(lines, keyword, rest);
        } else if (keyword == "BBX") {
            box = integers<4>(lines, keyword, rest);
            if ((*box)[0] < 0 || (*box)[1] < 0) {
                lines.fail("BBX: negative size");
            }
        } else if (keyword == "BITMAP") {
            if (!code) {
                lines.fail("BITMAP before ENCODING");
            }
            if (!box) {
                lines.fail("BITMAP before BBX");
            }
            if (!advance) {
                lines.fail("BITMAP before DWIDTH");
            }
            const auto [w, h, x, y] = *box;
            // A glyph of a GDOS code must fit a GDOS cell; the check comes
            // here, before its rows are read.
            if (*code >= 0 && *code <= HIGHEST_CODE &&
                (w > WIDEST_PACKED_CELL || h > WIDEST_PACKED_CELL)) {
                lines.fail(
                    "glyph '%.*s' is %s x %s pixels; the largest a GDOS font holds is %u x %u",
                    static_cast<int>(std::min<std::size_t>(name.size(), 64)), name.data(),
                    std::to_string(w).c_str(), std::to_string(h).c_str(), WIDEST_PACKED_CELL,
                    WIDEST_PACKED_CELL);
            }
            if (*code < NO_CODE || *code > MAX_CODE || w > MAX_GLYPH_SIDE || h > MAX_GLYPH_SIDE ||
                (state.past_gdos_dropped && *code > HIGHEST_CODE)) {
                ++state.font.glyphs_not_held;
                read_bitmap(lines, nullptr, w, h);
                return;
            }
            // Built where the model keeps it; a failure drops the whole font.
            bitmap_glyph& glyph = state.font.glyphs.emplace_back();
            set_glyph_fields(glyph, *code, name, other_code, *advance, *box);
            read_bitmap(lines, &glyph, w, h);
            return;
        } else if (keyword == "ENDCHAR") {
            lines.fail("ENDCHAR before BITMAP");
        } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
            lines.fail("%.*s inside a glyph", static_cast<int>(keyword.size()), keyword.data());
        }
        // SWIDTH, SWIDTH1, DWIDTH1, VVECTOR and other words carry nothing
        // the model holds.
    }
    lines.fail("the file ends inside a glyph");
}

// A property the reader does not examine: a number, a quoted string, or
// else its text as it stands.
font_property any_property(std::string_view name, std::string_view text) {
    std::string_view number_text = text;
    std::int64_t number = 0;
    if (take_integer(number_text, number) && number_text.empty()) {
        return {std::string(name), false, number, {}};
    }
    std::string value;
    if (!text.empty() && text.front() == '"') {
        std::size_t i = 1;
        for (; i < text.size(); ++i) {
            if (text[i] == '"') {
                if (i + 1 < text.size() && text[i + 1] == '"') {
                    value.push_back('"');
                    ++i;
                    continue;
                }
                break;
            }
            value.push_back(text[i]);
        }
        if (i < text.size() && trim(text.substr(i + 1)).empty()) {
            return {std::string(name), true, 0, value};
        }
    }
    return {std::string(name), true, 0, std::string(text)};
}

// One property line inside STARTPROPERTIES .. ENDPROPERTIES.
void read_property(const bdf_lines& lines, bdf_state& state, std::string_view name,
                   std::string_view rest) {
    bitmap_font& font = state.font;
    if (name == "FONT_ASCENT") {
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

void read_properties(bdf_lines& lines, bdf_state& state, std::int64_t count) {
    std::int64_t found = 0;
    std::string_view name;
    std::string_view rest;
    while (next_statement(lines, name, rest)) {
        if (name == "ENDPROPERTIES") {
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

// The font that lines hold; filename is its source.
bitmap_font read_bdf_lines(bdf_lines& lines, const char* filename, bdf_glyphs keep) {
    bdf_state state;
    state.keep = keep;
    bitmap_font& font = state.font;
    font.source = filename;
    std::optional<std::int64_t> chars;
    std::optional<std::int64_t> font_dwidth;
    std::int64_t glyph_count = 0;
    bool started = false;
    bool properties_read = false;
    std::string_view keyword;
    std::string_view rest;
    for (;;) {
        if (!next_statement(lines, keyword, rest)) {
            lines.fail(started ? "the file ends before ENDFONT" : "the file has no STARTFONT");
        }
        if (!started) {
            if (keyword != "STARTFONT") {
                lines.fail("STARTFONT expected");
            }
            if (rest != "2.1" && rest != "2.2") {
                lines.fail("STARTFONT 2.1 expected");
            }
            started = true;
        } else if (keyword == "FONT") {
            font.name = std::string(rest);
        } else if (keyword == "SIZE") {
            // Taken when it is three whole numbers; the layout does not need it.
            std::int64_t size[3] = {};
            if (take_integer(rest, size[0]) && take_integer(rest, size[1]) &&
                take_integer(rest, size[2]) && rest.empty()) {
                font.metrics.point_size = clamp32(size[0]);
                font.metrics.resolution_x = clamp32(size[1]);
                font.metrics.resolution_y = clamp32(size[2]);
            }
        } else if (keyword == "FONTBOUNDINGBOX") {
            state.bbox = integers<4>(lines, keyword, rest);
        } else if (keyword == "DWIDTH") {
            font_dwidth = advance_value(lines, keyword, rest);
        } else if (keyword == "STARTPROPERTIES") {
            if (properties_read) {
                lines.fail("a second STARTPROPERTIES");
            }
            read_properties(lines, state, integer_value(lines, keyword, rest));
            properties_read = true;
            state.past_gdos_dropped = state.keep == bdf_glyphs::GDOS_CODES &&
                                      find_property(font, CHARSET_PROPERTY) == nullptr;
        } else if (keyword == "CHARS") {
            if (chars) {
                lines.fail("a second CHARS");
            }
            chars = integer_value(lines, keyword, rest);
            // Room for the glyphs CHARS announces, up to a bound: the rest,
            // if there are more, as they come.
            font.glyphs.reserve(
                static_cast<std::size_t>(std::clamp<std::int64_t>(*chars, 0, MAX_RESERVED_GLYPHS)));
        } else if (keyword == "STARTCHAR") {
            if (!chars) {
                lines.fail("STARTCHAR before CHARS");
            }
            read_glyph(lines, state, rest, font_dwidth);
            ++glyph_count;
            // The glyphs that follow it, each from its STARTCHAR line on, as
            // long as those lines are plain.
            std::string_view name;
            while (take_plain_startchar(lines, name)) {
                read_glyph(lines, state, name, font_dwidth);
                ++glyph_count;
            }
        } else if (keyword == "ENDFONT") {
            if (!chars) {
                lines.fail("ENDFONT before CHARS");
            }
            if (*chars != glyph_count) {
                lines.fail("CHARS gives %s glyphs, the file has %s", std::to_string(*chars).c_str(),
                           std::to_string(glyph_count).c_str());
            }
            break;
        } else if (keyword == "BITMAP" || keyword == "ENDCHAR" || keyword == "ENCODING" ||
                   keyword == "BBX" || keyword == "ENDPROPERTIES") {
            lines.fail("%.*s outside a glyph", static_cast<int>(keyword.size()), keyword.data());
        }
        // METRICSSET, CONTENTVERSION, SWIDTH and the vertical metrics carry
        // nothing the model holds.
    }
    // The lines a font takes above and below its baseline: as its properties
    // say, else as its bounding box does.
    const auto& bbox = state.bbox;
    font.metrics.ascent = clamp32(state.font_ascent.value_or(bbox ? (*bbox)[1] + (*bbox)[3] : 0));
    font.metrics.descent = clamp32(state.font_descent.value_or(bbox ? -(*bbox)[3] : 0));
    return std::move(font);
}

}  // namespace

bitmap_font read_bdf_font(const char* filename) {
    return read_bdf_font(filename, bdf_glyphs::ALL);
}

bitmap_font read_bdf_font(const char* filename, bdf_glyphs keep) {
    bdf_lines lines(filename);
    return read_bdf_lines(lines, filename, keep);
}

bitmap_font bdf_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name,
                                bdf_glyphs keep) {
    bdf_lines lines(bytes, name);
    return read_bdf_lines(lines, name, keep);
}

}  // namespace glyphmint
