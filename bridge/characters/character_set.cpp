/*
 * Maps codes 0 to 255 to Unicode code points and back, with the maps taken from built-in tables,
 * from a plain rule for latin1 or from a user's text file. A file passes through
 * resolve_character_set(), read_character_table(), which bounds its size, and
 * parse_character_table(), which checks it line by line and hands 256 lists of code points to the
 * constructor. The constructor derives two sorted reverse lists from them, so lookups by code
 * index an array and lookups by code point are binary searches. No method changes a set's lists
 * after that, which keeps both directions in step.
 */
#include "characters/character_set.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <string>
#include <utility>

#include "characters/character_set_tables.h"
#include "failure.h"
#include "text/plain_text.h"
#include "text/utf8.h"

namespace glyphmint {

namespace {

constexpr std::size_t SHOWN_TOKEN = 24;  // bytes of a bad token a message quotes

bool is_hex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Needs a c that passed is_hex(). Setting bit 0x20 makes a letter lower case: 'B' (0x42) becomes
// 'b' (0x62), which gives 1 + 10 = 11.
unsigned hex_digit(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<unsigned>(c - '0');
    }
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// A token as messages quote it: its first SHOWN_TOKEN bytes, bytes other than
// printable ASCII (and the quote and backslash) as \xNN, "..." when cut.
std::string shown(std::string_view token) {
    std::string text;
    for (const char c : token.substr(0, SHOWN_TOKEN)) {
        // Through unsigned char, so that byte 0xE9 prints as \xE9 where char is signed too,
        // instead of being sign-extended to FFFFFFE9.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E && c != '"' && c != '\\') {
            text.push_back(c);
        } else {
            append_format(text, "\\x%02X", byte);
        }
    }
    if (token.size() > SHOWN_TOKEN) {
        text += "...";
    }
    return text;
}

// The value of the hexadecimal digits that follow token's two-byte prefix,
// when there are one or more and nothing else; a value too big for 32 bits is
// given as 0xFFFFFFFF, past every limit.
std::optional<std::uint32_t> hex_after_prefix(std::string_view token) {
    if (token.size() < 3) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : token.substr(2)) {
        if (!is_hex(c)) {
            return std::nullopt;
        }
        // Capping at every digit keeps the product within 64 bits however long the token is, and a
        // capped value stays capped. Thus 0x100000041 gives 0xFFFFFFFF and does not wrap round to
        // 0x41.
        value = std::min<std::uint64_t>(value * 16 + hex_digit(c), 0xFFFFFFFF);
    }
    return static_cast<std::uint32_t>(value);
}

// A code: "0x" or "0X" and hexadecimal digits.
std::optional<std::uint32_t> code_value(std::string_view token) {
    if (token.size() < 2 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X')) {
        return std::nullopt;
    }
    return hex_after_prefix(token);
}

// A code point: "U+" or "u+" and hexadecimal digits.
std::optional<std::uint32_t> code_point_value(std::string_view token) {
    if (token.size() < 2 || (token[0] != 'U' && token[0] != 'u') || token[1] != '+') {
        return std::nullopt;
    }
    return hex_after_prefix(token);
}

// The next blank-separated token of text, taken off its front.
std::string_view next_token(std::string_view& text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    std::size_t n = 0;
    while (n < text.size() && !is_blank(text[n])) {
        ++n;
    }
    const std::string_view token = text.substr(0, n);
    // The blank that ended the token stays at the front of text; parse_character_table() relies on
    // this to check for the tab after a code. An empty token means that nothing but blanks was
    // left.
    text.remove_prefix(n);
    return token;
}

}  // namespace

character_set::character_set(std::string name, std::array<std::vector<char32_t>, 256> points,
                             bool built_in)
    : name_(std::move(name)), built_in_(built_in), points_(std::move(points)) {
    // Reads points_, since the parameter has been moved from. If code 0xE6 has {U+00B5, U+03BC},
    // then (0xB5, 0xE6) goes to characters_ and (0x3BC, 0xE6) to others_.
    for (unsigned code = 0; code < 256; ++code) {
        for (std::size_t i = 0; i < points_[code].size(); ++i) {
            (i == 0 ? characters_ : others_)
                .emplace_back(points_[code][i], static_cast<std::uint8_t>(code));
        }
    }
    // Pairs sort by code point, then by code. The binary searches need the first, and the promise
    // of the lowest code first rests on the second.
    std::sort(characters_.begin(), characters_.end());
    std::sort(others_.begin(), others_.end());
}

std::optional<char32_t> character_set::character(unsigned code) const {
    assert(code < 256);
    const std::vector<char32_t>& points = points_[code];
    if (points.empty()) {
        return std::nullopt;
    }
    return points.front();
}

// The span looks into the set's own storage, so it must not outlive the set.
std::span<const char32_t> character_set::code_points(unsigned code) const {
    assert(code < 256);
    return points_[code];
}

std::optional<unsigned> character_set::code_of(char32_t point, const code_mask& skip) const {
    // The order of the lists is the order of preference: a code that has point as its character
    // wins over a lower code that has it only among its others. The second list is reached when
    // the first has no code outside skip.
    for (const auto* list : {&characters_, &others_}) {
        // Code 0 makes this the smallest pair possible for point, so the search lands on its first
        // entry, if there is one.
        auto at = std::lower_bound(list->begin(), list->end(),
                                   std::pair<char32_t, std::uint8_t>{point, 0});
        for (; at != list->end() && at->first == point; ++at) {
            if (!skip[at->second]) {
                return at->second;
            }
        }
    }
    return std::nullopt;
}

std::vector<unsigned> character_set::codes_of(char32_t point) const {
    std::vector<unsigned> codes;
    // Only characters_ is searched: a point that codes have merely among their other code points
    // gives an empty result.
    auto at = std::lower_bound(characters_.begin(), characters_.end(),
                               std::pair<char32_t, std::uint8_t>{point, 0});
    for (; at != characters_.end() && at->first == point; ++at) {
        codes.push_back(at->second);
    }
    return codes;
}

std::optional<character_set> builtin_character_set(std::string_view name) {
    std::array<std::vector<char32_t>, 256> points;
    // Latin-1 needs no table, as each code equals its code point: 0xE9 is U+00E9. The control
    // codes are included.
    if (name == "latin1") {
        for (unsigned code = 0; code < 256; ++code) {
            points[code] = {char32_t{code}};
        }
        return character_set(std::string(name), std::move(points), true);
    }
    for (const builtin_table& table : BUILTIN_TABLES) {
        if (table.name == name) {
            // The 257th start is what makes code + 1 valid for code 255. Starts of 70 and 72 for a
            // code and its successor give it points 70 and 71; equal starts leave its list empty.
            for (unsigned code = 0; code < 256; ++code) {
                points[code].assign(table.points.begin() + table.start[code],
                                    table.points.begin() + table.start[code + 1]);
            }
            return character_set(std::string(name), std::move(points), true);
        }
    }
    return std::nullopt;
}

character_set resolve_character_set(std::string_view argument) {
    if (std::optional<character_set> set = builtin_character_set(argument)) {
        return std::move(*set);
    }
    const std::string path(argument);
    // Opened only to see whether it can be, so that a mistyped set name gets a message listing the
    // choices instead of a bare open error. read_character_table() opens the path again for
    // itself.
    file_ptr probe(std::fopen(path.c_str(), "rb"));
    if (!probe) {
        fatal(
            "character set %s is not system, desktop, cp437 or latin1, nor a file that can be "
            "opened",
            path.c_str());
    }
    probe.reset();
    return read_character_table(path.c_str());
}

character_set read_character_table(const char* path) {
    file_ptr file(std::fopen(path, "rb"));
    if (!file) {
        fatal_system("fopen", "open", path, errno);
    }
    std::string text;
    char block[4096];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, file.get());
        // Checked before the append, so text never exceeds the limit and the subtraction cannot
        // wrap below zero. A file of exactly the limit passes.
        if (n > CHARACTER_TABLE_LIMIT - text.size()) {
            fatal("%s: the table is longer than %zu bytes", path, CHARACTER_TABLE_LIMIT);
        }
        text.append(block, n);
        // A short count means the end of the file or an error; ferror() below tells which. A file
        // of exactly 4096 bytes takes a second read, which returns 0.
        if (n < sizeof block) {
            break;
        }
    }
    if (std::ferror(file.get())) {
        fatal_system("fread", "read", path, errno);
    }
    return parse_character_table(text, path);
}

character_set parse_character_table(std::string_view text, std::string_view filename) {
    const std::string file(filename);
    std::array<std::vector<char32_t>, 256> points_of;
    std::array<std::uint64_t, 256> given_on{};  // line of each code's entry; 0 for none
    bool any = false;
    std::uint64_t line_no = 0;
    while (!text.empty()) {
        // A last line without a newline makes find() return npos, which the minimum turns into the
        // end of the text. The minimum in remove_prefix() likewise keeps the step over the newline
        // within bounds.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = trim_blanks_and_crs(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
        ++line_no;
        // fatal() throws, so code after a failed check is not reached and may use what was
        // checked, as *code does below. line_no is captured by reference and so names the current
        // line.
        const auto fail = [&](const std::string& what) {
            fatal("%s line %s: %s", file.c_str(), std::to_string(line_no).c_str(), what.c_str());
        };
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // A comment may follow the entry after a blank.
        for (std::size_t i = 1; i < line.size(); ++i) {
            // A '#' directly after other text does not start a comment: "U+0041#x" stays one token
            // and is refused as a bad code point.
            if (line[i] == '#' && is_blank(line[i - 1])) {
                line = trim_blanks_and_crs(line.substr(0, i));
                break;
            }
        }
        const std::string_view code_text = next_token(line);
        const std::optional<std::uint32_t> code = code_value(code_text);
        if (!code) {
            fail("bad code \"" + shown(code_text) + "\"");
        }
        if (*code > 0xFF) {
            fail("code " + shown(code_text) + " is not from 0x00 to 0xFF");
        }
        // A code alone is a fault: one without a character must say so with "-".
        if (line.empty()) {
            fail("code point or \"-\" expected");
        }
        // Only this first separator has to be a tab; further code points may follow any blank.
        if (line.front() != '\t') {
            fail("tab expected after the code");
        }
        if (given_on[*code] != 0) {
            std::string what;
            append_format(what, "code 0x%02X given twice (first on line %s)", *code,
                          std::to_string(given_on[*code]).c_str());
            fail(what);
        }
        std::vector<char32_t> points;
        std::string_view token = next_token(line);
        if (token == "-") {
            if (!next_token(line).empty()) {
                fail("\"-\" stands alone");
            }
            // The empty token skips the loop below, so the code keeps an empty list, which means
            // no character.
            token = {};
        }
        for (; !token.empty(); token = next_token(line)) {
            const std::optional<std::uint32_t> point = code_point_value(token);
            if (!point) {
                fail("bad code point \"" + shown(token) + "\"");
            }
            // Values that hex_after_prefix() capped end here too.
            if (*point > LAST_CODE_POINT) {
                fail("code point " + shown(token) + " is past U+10FFFF");
            }
            if (*point >= 0xD800 && *point <= 0xDFFF) {
                fail("code point " + shown(token) + " is a surrogate");
            }
            // Repeats are refused within one code only. Two codes may share a code point, and
            // code_of() then prefers the lower.
            if (std::find(points.begin(), points.end(), *point) != points.end()) {
                std::string what;
                append_format(what, "%s given twice for code 0x%02X",
                              code_point_text(*point).c_str(), *code);
                fail(what);
            }
            points.push_back(*point);
        }
        // Set for a "-" entry as well, so a second line for that code counts as a duplicate
        // although its list is empty.
        given_on[*code] = line_no;
        any = true;
        points_of[*code] = std::move(points);
    }
    if (!any) {
        fatal("%s: the table has no code", file.c_str());
    }
    return character_set(std::string(filename), std::move(points_of));
}

std::string code_point_text(char32_t point) {
    std::string text;
    append_format(text, "U+%04X", static_cast<unsigned>(point));
    return text;
}

std::array<std::optional<char32_t>, 256> unicode_characters(const character_set& set,
                                                            const code_mask& drawn) {
    std::array<std::optional<char32_t>, 256> written{};
    std::vector<char32_t> taken;
    for (unsigned code = 0; code < 256; ++code) {
        const std::optional<char32_t> c = set.character(code);
        // Codes are visited upwards, so the lowest drawn code gets a shared character. If 0x20 and
        // 0xA0 both stand for U+0020, 0xA0 gets none when both are drawn, but is written when 0x20
        // is not drawn, since undrawn codes never enter taken.
        if (!drawn[code] || !c || std::find(taken.begin(), taken.end(), *c) != taken.end()) {
            continue;
        }
        taken.push_back(*c);
        written[code] = c;
    }
    return written;
}

}  // namespace glyphmint
