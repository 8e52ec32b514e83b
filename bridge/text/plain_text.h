#pragma once
// Small helpers for the plain text the bridge reads and the messages it
// writes: blanks, lines trimmed of them, and the plural ending of a count.

#include <concepts>
#include <string_view>

namespace glyphmint {

// A blank, which separates words on a line: a space or a tab.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// text without the blanks at either end.
constexpr std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A line as a reader takes it: without the blanks at its front, and without
// the blanks and carriage returns (a CR LF line end's CR) at its end.
constexpr std::string_view trim_line(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// text without the blanks and carriage returns at either end.
constexpr std::string_view trim_blanks_and_crs(std::string_view text) {
    while (!text.empty() && (is_blank(text.front()) || text.front() == '\r')) {
        text.remove_prefix(1);
    }
    return trim_line(text);
}

// The ending of a counted noun in a message: "" for one, "s" for any other
// count ("%d glyph%s").
template <std::integral count_type>
constexpr const char* plural(count_type n) {
    return n == 1 ? "" : "s";
}

}  // namespace glyphmint
