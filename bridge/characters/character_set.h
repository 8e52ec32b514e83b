#pragma once
// Character sets: which Unicode character each code 0 to 255 of a GDOS font
// stands for. The built-in sets and a user's table in the form of
// docs/charsets.md; a table is untrusted input, bounded in size and ended on
// its first fault in fatal() with a message naming the file and line.

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/run_budget.h"

namespace glyphmint {

// The built-in sets' names, as --charset takes them.
inline constexpr std::array<std::string_view, 4> BUILTIN_CHARACTER_SETS = {"system", "desktop",
                                                                           "cp437", "latin1"};

// Largest table file the reader takes: the run budget's.
inline constexpr std::size_t CHARACTER_TABLE_LIMIT = BUDGET_TABLE_BYTES;

// Codes that a set or a font leaves out of a question, one bit per code.
using code_mask = std::bitset<256>;

class character_set {
  public:
    // The set named name with the code points points[c] for each code c (the
    // character first; empty for none); built_in for the built-in sets.
    character_set(std::string name, std::array<std::vector<char32_t>, 256> points,
                  bool built_in = false);

    // The set's name: the built-in name, or the path its table was read from
    // as it was given; resolve_character_set() takes it back to the same set.
    const std::string& name() const { return name_; }

    // True for the built-in sets.
    bool built_in() const { return built_in_; }

    // The character of code (0 to 255), or none where the set has none.
    std::optional<char32_t> character(unsigned code) const;

    // The code points of code (0 to 255): the character, then the others
    // that stand for it on the way in; empty where the set has no character.
    std::span<const char32_t> code_points(unsigned code) const;

    // The lowest code outside skip whose character is point; failing that,
    // the lowest outside skip with point among its other code points; else
    // none.
    std::optional<unsigned> code_of(char32_t point, const code_mask& skip = {}) const;

    // The codes whose character is point, lowest first.
    std::vector<unsigned> codes_of(char32_t point) const;

  private:
    std::string name_;
    bool built_in_ = false;
    std::array<std::vector<char32_t>, 256> points_;
    // (code point, code) of every character, and of every other code point,
    // each sorted.
    std::vector<std::pair<char32_t, std::uint8_t>> characters_;
    std::vector<std::pair<char32_t, std::uint8_t>> others_;
};

// The built-in set of that name, or none.
std::optional<character_set> builtin_character_set(std::string_view name);

// The set a SET argument names: a built-in set by its name (names win over
// files of the same name: "./system" reads a file), else the table read from
// that path. Throws fatal_error as read_character_table() does, or
// "character set NAME is not system, desktop, cp437 or latin1, nor a file
// that can be opened".
character_set resolve_character_set(std::string_view argument);

// Reads the table at path; the set is named path. Throws fatal_error on a
// fault of the table as parse_character_table() does, "cannot open PATH:
// REASON" when the file cannot be opened, "PATH: the table is longer than N
// bytes" when it is larger than CHARACTER_TABLE_LIMIT, "cannot read PATH:
// REASON" on a read failure (the detailed forms; "fopen" and "fread" brief).
character_set read_character_table(const char* path);

// The set that text, a table in the form of docs/charsets.md, gives; named
// filename, which messages name too: "NAME line N: MESSAGE", or "NAME: the
// table has no code" when no line gives one.
character_set parse_character_table(std::string_view text, std::string_view filename);

// "U+" and the code point in upper-case hexadecimal, at least four digits
// ("U+00E9", "U+1F552").
std::string code_point_text(char32_t point);

// The character that each drawn code of a font in set is written as, on the
// way out to a Unicode font: none for a code that is not drawn, that set
// has no character for, or whose character a lower drawn code holds. So
// every character is written at most once, and code_of(character, skip)
// with skip the codes given none here takes each one back to its code.
std::array<std::optional<char32_t>, 256> unicode_characters(const character_set& set,
                                                            const code_mask& drawn);

}  // namespace glyphmint
