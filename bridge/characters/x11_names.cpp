#include "characters/x11_names.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "text/plain_text.h"

namespace glyphmint {

namespace {

// What a style word of a name says.
enum class style_kind { weight, slant, setwidth };

// A word of a name that says a weight, a slant or a set width: its written
// form, the abbreviation a shortened name uses, and what it says.
struct style_word {
    std::string_view full;
    std::string_view abbreviated;
    style_kind kind;
    font_slant slant;  // for a slant word
};

constexpr font_slant NO_SLANT = font_slant::other;
constexpr style_kind WEIGHT = style_kind::weight;
constexpr style_kind SLANT = style_kind::slant;
constexpr style_kind SETWIDTH = style_kind::setwidth;

// Weights from the lightest; the full forms are the WEIGHT_NAME values
// written. Medium and Regular are read, never written. Then the slants, and
// X11's set widths from the narrowest, the SETWIDTH_NAME values; Normal is
// read, never written.
constexpr std::array<style_word, 29> STYLE_WORDS = {{
    {"Thin", "Th", WEIGHT, NO_SLANT},
    {"ExtraLight", "XLt", WEIGHT, NO_SLANT},
    {"UltraLight", "ULt", WEIGHT, NO_SLANT},
    {"Light", "Lt", WEIGHT, NO_SLANT},
    {"Book", "Bk", WEIGHT, NO_SLANT},
    {"Regular", "Regular", WEIGHT, NO_SLANT},
    {"Medium", "Medium", WEIGHT, NO_SLANT},
    {"DemiBold", "DmBd", WEIGHT, NO_SLANT},
    {"SemiBold", "SmBd", WEIGHT, NO_SLANT},
    {"Bold", "Bd", WEIGHT, NO_SLANT},
    {"ExtraBold", "XBd", WEIGHT, NO_SLANT},
    {"UltraBold", "UBd", WEIGHT, NO_SLANT},
    {"Heavy", "Hv", WEIGHT, NO_SLANT},
    {"Black", "Blk", WEIGHT, NO_SLANT},
    {"Italic", "It", SLANT, font_slant::italic},
    {"Oblique", "Obl", SLANT, font_slant::oblique},
    {"Reverse Italic", "RIt", SLANT, font_slant::reverse_italic},
    {"Reverse Oblique", "RObl", SLANT, font_slant::reverse_oblique},
    {"Roman", "Roman", SLANT, font_slant::roman},
    {"Upright", "Upright", SLANT, font_slant::roman},
    {"UltraCondensed", "UCn", SETWIDTH, NO_SLANT},
    {"ExtraCondensed", "XCn", SETWIDTH, NO_SLANT},
    {"Condensed", "Cn", SETWIDTH, NO_SLANT},
    {"SemiCondensed", "SmCn", SETWIDTH, NO_SLANT},
    {"Normal", "Normal", SETWIDTH, NO_SLANT},
    {"SemiExpanded", "SmEx", SETWIDTH, NO_SLANT},
    {"Expanded", "Ex", SETWIDTH, NO_SLANT},
    {"ExtraExpanded", "XEx", SETWIDTH, NO_SLANT},
    {"UltraExpanded", "UEx", SETWIDTH, NO_SLANT},
}};

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal in either case, blanks and hyphens left out.
bool same_word(std::string_view a, std::string_view b) {
    std::size_t i = 0;
    std::size_t j = 0;
    for (;;) {
        while (i < a.size() && (is_blank(a[i]) || a[i] == '-')) {
            ++i;
        }
        while (j < b.size() && (is_blank(b[j]) || b[j] == '-')) {
            ++j;
        }
        if (i == a.size() || j == b.size()) {
            return i == a.size() && j == b.size();
        }
        if (lower(a[i]) != lower(b[j])) {
            return false;
        }
        ++i;
        ++j;
    }
}

// The style word that text is, full or abbreviated.
const style_word* find_style_word(std::string_view text) {
    for (const style_word& word : STYLE_WORDS) {
        if (same_word(text, word.full) || same_word(text, word.abbreviated)) {
            return &word;
        }
    }
    return nullptr;
}

std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_blank(text[i])) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && !is_blank(text[i])) {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

std::string joined(const std::vector<std::string>& words) {
    std::string text;
    for (const std::string& word : words) {
        if (word.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += ' ';
        }
        text += word;
    }
    return text;
}

// text cut to at most limit bytes, never inside a UTF-8 sequence, without
// blanks at its end.
std::string cut(std::string text, std::size_t limit) {
    if (text.size() > limit) {
        std::size_t n = limit;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
        text.resize(n);
    }
    while (!text.empty() && is_blank(text.back())) {
        text.pop_back();
    }
    return text;
}

// word without the lower-case vowels after its first letter.
std::string without_vowels(std::string_view word) {
    std::string text;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (i == 0 || std::string_view("aeiou").find(c) == std::string_view::npos) {
            text.push_back(c);
        }
    }
    return text;
}

// The canonical form of a weight: the full form of a known one, else the
// weight without its blanks; empty for Medium and Regular, which a GDOS name
// leaves out.
std::string weight_word(std::string_view weight) {
    const style_word* word = find_style_word(weight);
    if (word != nullptr && word->kind == WEIGHT) {
        return word->full == "Medium" || word->full == "Regular" ? "" : std::string(word->full);
    }
    std::string text;
    for (const char c : weight) {
        if (!is_blank(c)) {
            text.push_back(c);
        }
    }
    return text;
}

// The set width word of setwidth, when the table knows it and it is not
// Normal, which a GDOS name leaves out.
const style_word* setwidth_word(std::string_view setwidth) {
    const style_word* word = find_style_word(setwidth);
    return word != nullptr && word->kind == SETWIDTH && word->full != "Normal" ? word : nullptr;
}

const style_word* slant_word(font_slant slant) {
    if (slant == font_slant::roman || slant == font_slant::other) {
        return nullptr;
    }
    for (const style_word& word : STYLE_WORDS) {
        if (word.kind == SLANT && word.slant == slant) {
            return &word;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view slant_code(font_slant slant) {
    switch (slant) {
        case font_slant::roman:
            return "R";
        case font_slant::italic:
            return "I";
        case font_slant::oblique:
            return "O";
        case font_slant::reverse_italic:
            return "RI";
        case font_slant::reverse_oblique:
            return "RO";
        case font_slant::other:
            break;
    }
    return "OT";
}

font_slant slant_of_code(std::string_view code) {
    for (const font_slant slant : {font_slant::roman, font_slant::italic, font_slant::oblique,
                                   font_slant::reverse_italic, font_slant::reverse_oblique}) {
        const std::string_view known = slant_code(slant);
        if (code.size() == known.size() &&
            std::equal(code.begin(), code.end(), known.begin(),
                       [](char a, char b) { return lower(a) == lower(b); })) {
            return slant;
        }
    }
    return font_slant::other;
}

namespace {

// The pixel size word gives, as pixel_size_word() writes it; 0 for another word.
int pixels_of_word(std::string_view word) {
    if (word.size() < 3 || word.size() > 6 || !word.ends_with("px") || word.front() == '0') {
        return 0;
    }
    int pixels = 0;
    for (const char c : word.substr(0, word.size() - 2)) {
        if (c < '0' || c > '9') {
            return 0;
        }
        pixels = pixels * 10 + (c - '0');
    }
    return pixels;
}

}  // namespace

std::string pixel_size_word(int pixels) { return std::to_string(pixels) + "px"; }

named_style style_of_name(std::string_view name) {
    std::vector<std::string_view> words = words_of(name);
    named_style result;
    if (words.size() > 1) {
        result.pixel_size = pixels_of_word(words.back());
        if (result.pixel_size != 0) {
            words.pop_back();
        }
    }
    std::vector<std::string> family;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const style_word* word = nullptr;
        std::size_t taken = 1;
        if (i > 0 && i + 1 < words.size()) {
            // Two words read as one: "Extra Bold", "Reverse Italic".
            const std::string pair = std::string(words[i]) + std::string(words[i + 1]);
            word = find_style_word(pair);
            taken = 2;
        }
        if (word == nullptr && i > 0) {
            word = find_style_word(words[i]);
            taken = 1;
        }
        if (word == nullptr) {
            family.emplace_back(words[i]);
            continue;
        }
        if (word->kind == WEIGHT) {
            result.style.weight = std::string(word->full);
        } else if (word->kind == SETWIDTH) {
            result.style.setwidth = std::string(word->full);
        } else {
            result.style.slant = word->slant;
        }
        i += taken - 1;
    }
    result.family = joined(family);
    return result;
}

std::string gdos_name(std::string_view family, const font_style& style, int pixel_size) {
    std::vector<std::string> family_words;
    for (const std::string_view word : words_of(family)) {
        family_words.emplace_back(word);
    }
    const std::string weight = weight_word(style.weight);
    const style_word* slant = slant_word(style.slant);
    const style_word* setwidth = setwidth_word(style.setwidth);
    const style_word* known_weight = find_style_word(weight);

    // The name of the family words family_words in style, its words full or
    // abbreviated.
    const auto name = [&](const std::vector<std::string>& words_of_family, bool abbreviated) {
        std::vector<std::string> words = words_of_family;
        if (setwidth != nullptr) {
            words.emplace_back(abbreviated ? setwidth->abbreviated : setwidth->full);
        }
        if (abbreviated && known_weight != nullptr && known_weight->kind == WEIGHT) {
            words.emplace_back(known_weight->abbreviated);
        } else {
            words.push_back(weight);
        }
        if (slant != nullptr) {
            words.emplace_back(abbreviated ? slant->abbreviated : slant->full);
        }
        if (pixel_size > 0) {
            words.push_back(pixel_size_word(pixel_size));
        }
        return joined(words);
    };

    std::string text = name(family_words, false);
    if (text.size() <= GDOS_NAME_LIMIT) {
        return text;
    }
    text = name(family_words, true);
    for (std::size_t i = family_words.size(); i > 0 && text.size() > GDOS_NAME_LIMIT; --i) {
        family_words[i - 1] = without_vowels(family_words[i - 1]);
        text = name(family_words, true);
    }
    if (text.size() <= GDOS_NAME_LIMIT) {
        return text;
    }
    // The family cut, so that the style words still fit after it.
    const std::size_t style_size = name({}, true).size();
    const std::size_t room =
        GDOS_NAME_LIMIT > style_size + 1 ? GDOS_NAME_LIMIT - style_size - 1 : 0;
    return cut(name({cut(joined(family_words), room)}, true), GDOS_NAME_LIMIT);
}

namespace {

bool is_x11_name(std::string_view name) {
    return !name.empty() && name.front() == '-' &&
           std::count(name.begin(), name.end(), '-') == 14;
}

// Where field field of an X11 font name of fourteen fields starts, and its
// length.
std::pair<std::size_t, std::size_t> field_place(std::string_view name, x11_field field) {
    std::size_t start = 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(field); ++i) {
        start = name.find('-', start) + 1;
    }
    const std::size_t end = std::min(name.find('-', start), name.size());
    return {start, end - start};
}

}  // namespace

std::string_view x11_name_field(std::string_view name, x11_field field) {
    if (!is_x11_name(name)) {
        return {};
    }
    const auto [start, length] = field_place(name, field);
    return name.substr(start, length);
}

std::string with_x11_name_field(std::string_view name, x11_field field, std::string_view value) {
    std::string text(name);
    if (is_x11_name(name)) {
        const auto [start, length] = field_place(name, field);
        text.replace(start, length, value);
    }
    return text;
}

std::string_view x11_name_charset(std::string_view name) {
    if (!is_x11_name(name)) {
        return {};
    }
    return name.substr(field_place(name, x11_field::registry).first);
}

x11_sizes x11_sizes_of(int point, unsigned cell_height) {
    x11_sizes sizes{};
    if (point >= 1 && point <= 1000) {
        // A bitmap font's cell is about 1.1 times its body high; 1.3 lies
        // midway between the cells that 75 and 100 dpi make of a point size.
        sizes.resolution = std::uint64_t{cell_height} * 10 > std::uint64_t(point) * 13 ? 100 : 75;
        sizes.point_size = point * 10;
        // round(point_size * resolution / 722.7), in whole numbers.
        sizes.pixel_size = (sizes.point_size * sizes.resolution * 20 + 7227) / 14454;
    } else {
        const int pixels = static_cast<int>(std::min<unsigned>(std::max(cell_height, 1u), 10000));
        sizes.resolution = 75;
        sizes.pixel_size = pixels;
        // round(pixels * 722.7 / 75): the point size at which 75 dpi gives them.
        sizes.point_size = (pixels * 7227 * 2 + 750) / 1500;
    }
    sizes.size_point = (sizes.point_size + 5) / 10;
    return sizes;
}

}  // namespace glyphmint
