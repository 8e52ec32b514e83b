// The input as a user's character table. Whatever the reader accepts holds
// Unicode scalar values only, none twice for one code, and leads from each
// code point back to a code that holds it; written out again in the table
// form it reads back to the same set.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "characters/character_set.h"
#include "fuzz_support.h"
#include "failure.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<character_set> set;
    try {
        set.emplace(parse_character_table(text, "fuzz.txt"));
    } catch (const fatal_error&) {
        return 0;
    }
    std::string again;
    for (unsigned code = 0; code < 256; ++code) {
        const auto points = set->code_points(code);
        append_format(again, "0x%02X\t", code);
        again += points.empty() ? "-" : "";
        for (std::size_t i = 0; i < points.size(); ++i) {
            const char32_t p = points[i];
            expect(p <= 0x10FFFF && (p < 0xD800 || p > 0xDFFF),
                   "a code point that is no character");
            for (std::size_t j = 0; j < i; ++j) {
                expect(points[j] != p, "a code point twice for one code");
            }
            const std::optional<unsigned> back = set->code_of(p);
            expect(back.has_value(), "a code point that leads to no code");
            bool held = false;
            for (const char32_t q : set->code_points(*back)) {
                held = held || q == p;
            }
            expect(held, "a code point that leads to a code without it");
            if (i > 0) {
                again += ' ';
            }
            again += code_point_text(p);
        }
        again += '\n';
    }
    try {
        const character_set read = parse_character_table(again, "again.txt");
        for (unsigned code = 0; code < 256; ++code) {
            const auto a = set->code_points(code);
            const auto b = read.code_points(code);
            expect(std::equal(a.begin(), a.end(), b.begin(), b.end()),
                   "the table written again reads back differently");
        }
    } catch (const fatal_error&) {
        fail("the reader refused the table written again");
    }
    return 0;
}
