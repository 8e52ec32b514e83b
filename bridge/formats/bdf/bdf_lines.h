#pragma once
// The BDF reader's lines: a file's bytes taken in large blocks, each line
// handed out without its line end and the blanks around it, with the words
// and numbers of a line taken apart. A line past LINE_LIMIT bytes and the
// file's first NUL byte each fail, naming the file and line; a UTF-8
// byte-order mark before the first line is passed over.

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "failure.h"
#include "text/plain_text.h"

namespace glyphmint::bdf {

constexpr std::size_t LINE_LIMIT = 65536;  // longest line the reader takes
constexpr std::size_t READ_BLOCK = 64 * 1024;

// The longest line taken in the plain form, where it stands in the buffer
// (an SWIDTH line, a STARTCHAR line).
constexpr std::ptrdiff_t PLAIN_LINE = 128;

// Bytes the reader may look at past the end of what it read, so that words
// and rows are examined eight bytes at a time without a check of where the
// data ends.
constexpr std::size_t SLACK = 16;

// The eight bytes from p on as a number, the first in the low byte.
inline std::uint64_t load_little64(const char* p) {
    std::uint64_t x = 0;
    std::memcpy(&x, p, 8);
    if constexpr (std::endian::native == std::endian::big) {
        x = __builtin_bswap64(x);
    }
    return x;
}

// The eight bytes of a line's start as load_little64 gives them, those past
// text cleared.
constexpr std::uint64_t line_start(std::string_view text) {
    std::uint64_t x = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        x |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return x;
}

// The mask of the low n bytes of a word.
constexpr std::uint64_t low_bytes(std::size_t n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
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
inline std::size_t word_end(std::string_view text) {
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
inline const char* find_line_end(const char* begin, const char* end) {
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

// The first word of text, which lies in the reader's buffer; text keeps
// what follows it, from its next word on.
inline std::string_view take_word(std::string_view& text) {
    const std::size_t i = word_end(text);
    const std::string_view word = text.substr(0, i);
    text.remove_prefix(i);
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return word;
}

// The lines of a file's bytes, taken in large blocks; each line without its
// line end and the blanks around it. The lines handed out stand in the
// buffer until the next call of next().
class bdf_lines {
  public:
    // The lines of a file's bytes held in memory; name is the file's, for
    // the messages. Throws bad_alloc.
    bdf_lines(std::span<const std::uint8_t> bytes, const char* name);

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
                line = trim_line(std::string_view(begin, static_cast<std::size_t>(end - begin)));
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
                line = trim_line(std::string_view(begin, filled_ - start_));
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
    // first line), N the line last taken.
    [[noreturn]] GLYPHMINT_PRINTF(2, 3) void fail(const char* format, ...) const;

  private:
    // Copies the next READ_BLOCK bytes of the file, or as many as are left,
    // into block; returns how many.
    std::size_t read_block(char* block);

    [[noreturn]] void fail_long_line() const;
    [[noreturn]] void fail_nul() const;

    void refill();

    // Fails the line that ends at end if the file's first NUL byte lies in it.
    void check_nul(const char* end) const {
        if (nul_ != NO_NUL && nul_ < static_cast<std::size_t>(end - buffer_.get())) {
            fail_nul();
        }
    }

    static constexpr std::size_t NO_NUL = std::numeric_limits<std::size_t>::max();

    struct free_block {
        void operator()(char* block) const noexcept;
    };

    std::span<const std::uint8_t> bytes_;  // the bytes not yet taken
    std::string name_;
    std::unique_ptr<char, free_block> buffer_;
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    bool at_end_ = false;
    bool bom_checked_ = false;
    std::size_t nul_ = NO_NUL;  // where in the buffer the first NUL byte is
    std::int64_t line_no_ = 0;  // a file of more than 2^31 lines keeps counting
};

// The next line that says something, blank and COMMENT lines passed over,
// as its first word and the rest after the blanks that follow it; false at
// the end of the file.
inline bool next_statement(bdf_lines& lines, std::string_view& keyword, std::string_view& rest) {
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

// A decimal integer with an optional sign, at most ten digits; the text
// moves past it and the blanks after it.
inline bool take_integer(std::string_view& text, std::int64_t& value) {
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

// A number as a plain line has it: an optional '-' and one to nine digits,
// then the byte stop, all before end; at moves past stop. False (at
// unchanged) for anything else, which take_integer may still take.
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

// Exactly N integers and nothing after them, or fails the line
// ("KEYWORD: bad number", "KEYWORD: N numbers expected").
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

// The one number of a line, as integers<1>.
inline std::int64_t integer_value(const bdf_lines& lines, std::string_view keyword,
                                  std::string_view text) {
    return integers<1>(lines, keyword, text)[0];
}

// A value of the file as the model holds it: clamped to 32 bits, which keeps
// every sum the layout makes of such values beyond any limit it checks.
inline std::int32_t clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace glyphmint::bdf
