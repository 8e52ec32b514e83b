// The bridge's UTF-8: what each byte string starts with, which fault a
// string that starts no character has (a cut one is told apart from a bad
// one, as the PSF reader's messages do), and characters encoded back.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/utf8.h"

namespace glyphmint {
namespace {

struct decode_case {
    std::string_view bytes;
    char32_t c;
    std::size_t length;
    utf8_fault fault;
};

TEST(utf8, decodes_the_first_character_or_says_what_is_wrong) {
    constexpr utf8_fault none = utf8_fault::none;
    constexpr utf8_fault cut = utf8_fault::cut;
    constexpr utf8_fault bad = utf8_fault::bad;
    const std::vector<decode_case> cases = {
        {"A\xC3", U'A', 1, none},
        {"\xC3\xA9x", U'\u00E9', 2, none},
        {"\xE2\x82\xAC", U'\u20AC', 3, none},
        {"\xF4\x8F\xBF\xBF", U'\U0010FFFF', 4, none},
        {"\x80", 0, 0, bad},
        {"\xF8\x80\x80\x80", 0, 0, bad},
        {"\xFF", 0, 0, bad},
        {"\xC0\x80", 0, 0, bad},          // overlong
        {"\xE0\x9F\xBF", 0, 0, bad},      // overlong
        {"\xED\xA0\x80", 0, 0, bad},      // a surrogate
        {"\xF4\x90\x80\x80", 0, 0, bad},  // past U+10FFFF
        {"\xF5\x80\x80\x80", 0, 0, bad},
        {"\xC3\x41", 0, 0, bad},
        {"\xC3", 0, 0, cut},
        {"\xE2\x82", 0, 0, cut},
        {"\xE2\x41", 0, 0, cut},  // cut before its bytes are looked at
        {"\xC0", 0, 0, cut},
    };
    for (const decode_case& c : cases) {
        const utf8_character got = decode_utf8(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(got.fault, c.fault) << testing::PrintToString(c.bytes);
        if (c.fault == none) {
            EXPECT_EQ(got.c, c.c) << testing::PrintToString(c.bytes);
            EXPECT_EQ(got.length, c.length) << testing::PrintToString(c.bytes);
        }
    }
}

TEST(utf8, encodes_what_it_decodes) {
    for (const char32_t c : {U'\0', U'\x7F', U'\x80', U'\u07FF', U'\u0800', U'\uFFFF',
                             U'\U00010000', U'\U0010FFFF'}) {
        std::array<std::uint8_t, 4> bytes{};
        std::uint8_t* at = bytes.data();
        put_utf8(at, c);
        const auto length = static_cast<std::size_t>(at - bytes.data());
        EXPECT_EQ(length, utf8_length(c));
        const utf8_character back = decode_utf8(bytes.data(), length);
        EXPECT_EQ(back.fault, utf8_fault::none);
        EXPECT_EQ(back.c, c);
        EXPECT_EQ(back.length, length);
    }
}

}  // namespace
}  // namespace glyphmint
