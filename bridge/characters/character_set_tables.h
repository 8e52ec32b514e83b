#pragma once
// The built-in character sets that come from tables, as
// tools/make-character-set-tables.py writes them into
// character_set_tables.cpp; only character_set.cpp reads them.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace glyphmint {

// One set: the code points of code c are points[start[c]] up to
// points[start[c + 1]], the character first; none where the set has no
// character at c.
struct builtin_table {
    std::string_view name;
    std::span<const std::uint16_t, 257> start;
    std::span<const char32_t> points;
};

// system, desktop and cp437, in that order.
extern const std::array<builtin_table, 3> BUILTIN_TABLES;

}  // namespace glyphmint
