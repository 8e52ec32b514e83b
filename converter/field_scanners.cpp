/*
 * Breaks a line of text into keywords, blanks, numbers and quoted strings, with the caller's mark
 * as the only state carried between calls. Scanners that can fail partway advance a local copy and
 * store it into the mark last, so a caller may try another scanner at the same spot. scan_number
 * and scan_string hand backslashes to scan_escape, which moves their local copy.
 */
#include "field_scanners.h"

#include <cstring>

#include "failure.h"

namespace glyphmint {

namespace {

// Plain char may be signed; going through unsigned char keeps bytes from 0x80 up positive in the
// range tests and digit arithmetic.
unsigned byte_at(const char* p) {
    return static_cast<unsigned char>(*p);
}

bool is_octal(unsigned c) {
    return c >= '0' && c <= '7';
}
bool is_decimal(unsigned c) {
    return c >= '0' && c <= '9';
}

int hex_digit(unsigned c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A' + 10);
    }
    return -1;
}

void string_warning(unsigned c) {
    warn("c='%c'\n", static_cast<int>(c));
}

}  // namespace

int scan_keyword(const char*& mark, const char* keyword) {
    const std::size_t length = std::strlen(keyword);
    // strncmp stops at a NUL in the line, so a short line is not read past its end. Only a prefix
    // is compared: the keyword top also matches topmost, so the caller must check what follows.
    if (std::strncmp(mark, keyword, length) != 0) {
        return 0;
    }
    mark += length;
    return 1;
}

int scan_blanks(const char*& mark) {
    const char* p = mark;
    while (*p == ' ' || *p == '\t') {
        ++p;
    }
    if (p == mark) {
        return 0;
    }
    mark = p;
    return 1;
}

int scan_end(const char*& mark) {
    return *mark == '\0' ? 1 : 0;
}

int scan_number(const char*& mark, std::int32_t& val) {
    const char* p = mark;
    // Unsigned arithmetic makes large numbers wrap instead of overflowing a signed type:
    // 4294967295 ends up as -1 in val.
    std::uint32_t value = 0;
    if (p[0] == '0' && p[1] == 'x') {
        if (p[2] == '\0') {
            return 0;
        }
        p += 2;
        for (int digit = hex_digit(byte_at(p)); digit >= 0; digit = hex_digit(byte_at(p))) {
            value = value * 16u + static_cast<std::uint32_t>(digit);
            ++p;
        }
    } else if (p[0] == '0') {
        for (; is_octal(byte_at(p)); ++p) {
            value = value * 8u + (byte_at(p) - '0');
        }
    } else if (p[0] >= '1' && p[0] <= '9') {
        for (; is_decimal(byte_at(p)); ++p) {
            value = value * 10u + (byte_at(p) - '0');
        }
    } else if (p[0] == '\'') {
        ++p;
        std::int32_t escaped = 0;
        if (scan_escape(p, escaped) != 0) {
            value = static_cast<std::uint32_t>(escaped);
        } else {
            const unsigned c = byte_at(p);
            // A bare quote is refused here, so '' is no number, while '\'' has already gone
            // through scan_escape.
            if (c < 0x20 || c > 0x7E || c == '\'') {
                return 0;
            }
            value = c;
            ++p;
        }
        if (*p != '\'') {
            return 0;
        }
        ++p;
    } else {
        return 0;
    }
    val = static_cast<std::int32_t>(value);
    mark = p;
    return 1;
}

int scan_escape(const char*& mark, std::int32_t& val) {
    const char* p = mark;
    if (*p != '\\') {
        return 0;
    }
    ++p;
    const unsigned c = byte_at(p);
    std::int32_t value = 0;
    switch (c) {
        case '\0':
            return 0;
        case 'a':
            value = 7;
            break;
        case 'b':
            value = 8;
            break;
        case 'f':
            value = 12;
            break;
        case 'n':
            value = 10;
            break;
        case 'r':
            value = 13;
            break;
        case 't':
            value = 9;
            break;
        case 'v':
            value = 11;
            break;
        case '\\':
        case '\'':
        case '"':
            value = static_cast<std::int32_t>(c);
            break;
        default:
            if (is_octal(c)) {
                // Takes one to three octal digits: \101 gives 1 * 64 + 0 * 8 + 1 = 65. The loop
                // leaves p just after the last digit, hence the separate return without the + 1
                // used below.
                for (int digits = 0; digits < 3 && is_octal(byte_at(p)); ++digits, ++p) {
                    value = value * 8 + static_cast<std::int32_t>(byte_at(p) - '0');
                }
                val = value;
                mark = p;
                return 1;
            }
            // Any other character stands for itself, sign-extended: byte 0xE9 gives -23, which
            // scan_string's cast to a byte turns back into 0xE9.
            value = static_cast<std::int8_t>(c);
            break;
    }
    val = value;
    mark = p + 1;
    return 1;
}

int scan_string(const char*& mark, std::span<std::uint8_t> dest) {
    const char* p = mark;
    if (*p != '"') {
        string_warning(byte_at(p));
        return 0;
    }
    ++p;
    std::size_t stored = 0;
    for (;;) {
        // The closing quote is tested before the room in dest, so with 33 bytes a string of 32
        // still fits and the NUL takes the last place. dest needs at least one byte, since even an
        // empty string stores its NUL.
        if (*p == '"') {
            dest[stored] = 0;
            mark = p + 1;
            return 1;
        }
        if (*p == '\0') {
            string_warning(0);
            return 0;
        }
        if (stored + 1 >= dest.size()) {
            string_warning(byte_at(p));
            return 0;
        }
        std::int32_t escaped = 0;
        if (scan_escape(p, escaped) != 0) {
            dest[stored++] = static_cast<std::uint8_t>(escaped);
        } else {
            dest[stored++] = static_cast<std::uint8_t>(*p++);
        }
    }
}

}  // namespace glyphmint
