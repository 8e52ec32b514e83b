#pragma once
// UTF-8 as the bridge reads and writes it: one character decoded from the
// front of some bytes, with what is wrong where they do not start one, and
// one character encoded. Inline: the PSF table reads and writes it for every
// character.

#include <cstddef>
#include <cstdint>

namespace glyphmint {

// The last code point of Unicode.
inline constexpr char32_t LAST_CODE_POINT = 0x10FFFF;

// A surrogate, which stands for no character by itself.
constexpr bool is_surrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

enum class utf8_fault {
    none,
    cut,  // the lead byte asks for more bytes than there are
    bad,  // any other: no lead byte, a byte that does not continue, an
          // overlong form, a surrogate, a code point past LAST_CODE_POINT
};

struct utf8_character {
    char32_t c = 0;
    std::size_t length = 0;  // its bytes, 1 to 4, when fault is none
    utf8_fault fault = utf8_fault::none;
};

// The character the size bytes at p (size 1 or more) start with. The lead
// byte alone says how long it is (C0 to DF two bytes, E0 to EF three, F0 to
// F7 four), so a sequence that lies past size is cut before its bytes are
// looked at.
template <typename byte_type>
constexpr utf8_character decode_utf8(const byte_type* p, std::size_t size) {
    const auto lead = static_cast<std::uint8_t>(p[0]);
    if (lead < 0x80) {
        return {lead, 1, utf8_fault::none};
    }
    std::size_t extra = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC0 && lead < 0xE0) {
        extra = 1;
        c = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0xE0 && lead < 0xF0) {
        extra = 2;
        c = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xF0 && lead < 0xF8) {
        extra = 3;
        c = lead & 0x07u;
        least = 0x10000;
    } else {
        return {0, 0, utf8_fault::bad};
    }
    if (size <= extra) {
        return {0, 0, utf8_fault::cut};
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        const auto next = static_cast<std::uint8_t>(p[i]);
        if ((next & 0xC0u) != 0x80u) {
            return {0, 0, utf8_fault::bad};
        }
        c = (c << 6) | (next & 0x3Fu);
    }
    if (c < least || c > LAST_CODE_POINT || is_surrogate(c)) {
        return {0, 0, utf8_fault::bad};
    }
    return {c, extra + 1, utf8_fault::none};
}

// Bytes of c in UTF-8 (c at most LAST_CODE_POINT).
constexpr std::size_t utf8_length(char32_t c) {
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Stores c (at most LAST_CODE_POINT) in UTF-8 at out, which moves past it.
constexpr void put_utf8(std::uint8_t*& out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<std::uint8_t>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<std::uint8_t>(0xC0 | (c >> 6));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<std::uint8_t>(0xE0 | (c >> 12));
        *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<std::uint8_t>(0xF0 | (c >> 18));
        *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<std::uint8_t>(0x80 | (c & 0x3F));
    }
}

}  // namespace glyphmint
