/*
 * Renumbers a font's glyphs between the codes 0 to 255 of a character set and Unicode code points.
 * encode_characters goes to Unicode and leaves a trail for the return: the set's name in a
 * property, and the old code in the name of each glyph that got no character. decode_characters
 * picks one of three ways back: following that trail, building a new glyph list from a given set,
 * or keeping the codes and filling in only absent ones. Encoding and the return by the trail read
 * the same range properties, so they work over the same codes.
 */
#include "characters/character_mapping.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "failure.h"

namespace glyphmint {

namespace {

constexpr std::size_t NAMED_MISSING = 5;  // characters a warning names

char upper(char c) {
    // Only ASCII letters change, whatever the locale.
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_case(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out.push_back(upper(c));
    }
    return out;
}

const char* plural(std::size_t n) {
    return n == 1 ? "" : "s";
}

std::string text_property(const bitmap_font& font, std::string_view name) {
    const font_property* p = find_property(font, name);
    // A missing property and a numeric one both give an empty text, which the callers take as not
    // given.
    return p != nullptr && p->is_text ? p->text : std::string();
}

// Sets a string property's value, or appends the property.
void set_text_property(bitmap_font& font, std::string_view name, std::string_view text) {
    for (font_property& p : font.properties) {
        if (p.name == name) {
            p.is_text = true;
            p.number = 0;
            p.text = std::string(text);
            return;
        }
    }
    add_text_property(font, name, text);
}

// The two last fields of an X11 font name of fourteen fields, with the dash
// between them; empty for another name.
std::string name_label(const std::string& name) {
    if (name.empty() || name.front() != '-' || std::count(name.begin(), name.end(), '-') != 14) {
        return {};
    }
    // For a name ending in "-80-ISO8859-1", last is the dash before the final "1" and the second
    // search finds the one after "80", which leaves "ISO8859-1". The count of fourteen dashes
    // guarantees that both exist.
    const std::size_t last = name.rfind('-');
    return name.substr(name.rfind('-', last - 1) + 1);
}

// The range of codes a font read from a GDOS form holds, as its properties
// say; 0 to 255 where they do not.
std::pair<unsigned, unsigned> code_range(const bitmap_font& font) {
    // Each bound falls back by itself: property values 32 and 300 give the range 32 to 255.
    const auto bound = [&](std::string_view name, unsigned otherwise) {
        const font_property* p = find_property(font, name);
        return p != nullptr && !p->is_text && p->number >= 0 && p->number <= 255
                   ? static_cast<unsigned>(p->number)
                   : otherwise;
    };
    return {bound("GLYPHMINT_FIRST_ADE", 0), bound("GLYPHMINT_LAST_ADE", 255)};
}

bool unicode_label(const std::string& label) {
    return label == "ISO10646-1" || label == "ISO8859-1";
}

// A glyph without a code takes the code its name carries, else its other
// code.
void code_unencoded(bitmap_glyph& glyph) {
    if (glyph.code != NO_CODE) {
        return;
    }
    if (const std::optional<unsigned> code = code_of_glyph_name(glyph.name)) {
        glyph.code = static_cast<std::int32_t>(*code);
    } else {
        glyph.code = glyph.other_code;
    }
    glyph.other_code = NO_CODE;
}

// The way back from encode_characters(): each coded glyph's character to the
// code that gave it. The codes that gave none are those written unencoded
// and those outside the range.
void decode_own(bitmap_font& font, const character_set& set) {
    const auto [first, last] = code_range(font);
    code_mask skip;
    for (unsigned code = 0; code < 256; ++code) {
        skip[code] = code < first || code > last;
    }
    // The uncoded glyphs are gathered before any code is looked up, since one may stand after the
    // coded glyph that shares its character. If codes 45 and 173 share a character and the glyph
    // of 173 is named "code_0xAD", 173 is skipped and the character leads back to 45.
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code == NO_CODE) {
            if (const std::optional<unsigned> code = code_of_glyph_name(g.name)) {
                skip[*code] = true;
            }
        }
    }
    for (bitmap_glyph& g : font.glyphs) {
        if (g.code == NO_CODE) {
            code_unencoded(g);
            continue;
        }
        const std::optional<unsigned> code = set.code_of(static_cast<char32_t>(g.code), skip);
        // The character has to be saved before the code overwrites it.
        g.unicode = g.code;
        g.code = code ? static_cast<std::int32_t>(*code) : NO_CODE;
    }
}

// Each code of set gets the glyph of its character, the first of its code
// points the font has a glyph for.
void decode_by_set(bitmap_font& font, const character_set& set) {
    std::map<char32_t, const bitmap_glyph*> by_character;
    for (const bitmap_glyph& g : font.glyphs) {
        const std::int32_t point = g.code != NO_CODE ? g.code : g.other_code;
        if (point != NO_CODE) {
            // emplace keeps the first glyph when several have the same code point. The pointers
            // refer into font.glyphs, which must therefore stay unchanged until the new list is
            // complete.
            by_character.emplace(static_cast<char32_t>(point), &g);
        }
    }
    std::vector<bitmap_glyph> glyphs;
    std::vector<char32_t> missing;
    for (unsigned code = 0; code < 256; ++code) {
        const std::span<const char32_t> points = set.code_points(code);
        const bitmap_glyph* found = nullptr;
        for (const char32_t point : points) {
            const auto at = by_character.find(point);
            if (at != by_character.end()) {
                found = at->second;
                break;
            }
        }
        if (found != nullptr) {
            // This is a copy, since one glyph may serve several codes whose characters coincide.
            bitmap_glyph glyph = *found;
            glyph.unicode = found->code != NO_CODE ? found->code : found->other_code;
            glyph.code = static_cast<std::int32_t>(code);
            glyph.other_code = NO_CODE;
            glyphs.push_back(std::move(glyph));
        } else if (!points.empty() &&
                   std::find(missing.begin(), missing.end(), points.front()) == missing.end()) {
            // A character is recorded once, under its first code point, however many codes want
            // it; codes without a character in the set are not counted.
            missing.push_back(points.front());
        }
    }
    // The new list runs in rising order of code; glyphs that no code chose go with the old list,
    // and the pointers in by_character must not be used after this.
    font.glyphs = std::move(glyphs);
    if (!missing.empty()) {
        std::string named;
        // With seven characters missing, the first five are named and ", ..." stands for the rest.
        for (std::size_t i = 0; i < std::min(missing.size(), NAMED_MISSING); ++i) {
            named += (i == 0 ? "" : ", ") + code_point_text(missing[i]);
        }
        if (missing.size() > NAMED_MISSING) {
            named += ", ...";
        }
        warn("no glyph for %zu character%s of %s: %s\n", missing.size(), plural(missing.size()),
             set.name().c_str(), named.c_str());
    }
}

std::string glyph_name_of(char32_t point) {
    std::string name;
    // U+0041 gives "uni0041" and U+1F600 gives "u1F600".
    append_format(name, point > 0xFFFF ? "u%05X" : "uni%04X", static_cast<unsigned>(point));
    return name;
}

}  // namespace

std::string unencoded_glyph_name(unsigned code) {
    std::string name;
    append_format(name, "code_0x%02X", code & 0xFF);
    return name;
}

std::optional<unsigned> code_of_glyph_name(std::string_view name) {
    constexpr std::string_view PREFIX = "code_0x";
    // Exactly two digits after the prefix keep the result within 0 to 255, so decode_own can use
    // it as an index into its mask.
    if (name.size() != PREFIX.size() + 2 || !name.starts_with(PREFIX)) {
        return std::nullopt;
    }
    unsigned code = 0;
    for (const char c : name.substr(PREFIX.size())) {
        const char u = upper(c);
        if (u >= '0' && u <= '9') {
            // For "code_0x4A", code goes from 0 to 4 and then to 4 * 16 + 10 = 74.
            code = code * 16 + static_cast<unsigned>(u - '0');
        } else if (u >= 'A' && u <= 'F') {
            code = code * 16 + static_cast<unsigned>(u - 'A' + 10);
        } else {
            return std::nullopt;
        }
    }
    return code;
}

std::string charset_label(const bitmap_font& font) {
    const std::string registry = text_property(font, "CHARSET_REGISTRY");
    const std::string encoding = text_property(font, "CHARSET_ENCODING");
    // One property alone is enough to set the font's name aside; a lone registry "ISO10646" gives
    // "ISO10646-", which unicode_label does not accept.
    if (!registry.empty() || !encoding.empty()) {
        return upper_case(registry + '-' + encoding);
    }
    return upper_case(name_label(font.name));
}

void encode_characters(bitmap_font& font, const character_set& set) {
    const auto [first, last] = code_range(font);
    // A glyph of advance 0 without ink is how a GDOS font marks a code it
    // lacks: it takes no character.
    code_mask empty;
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code >= 0 && g.code <= 255 && g.advance == 0 && !ink_of(g).any) {
            empty[static_cast<std::size_t>(g.code)] = true;
        }
    }
    // Every code of the range but those takes its character, present or
    // not, so that the way back finds each glyph's code again.
    code_mask drawn;
    for (unsigned code = first; code <= last; ++code) {
        drawn[code] = !empty[code];
    }
    const std::array<std::optional<char32_t>, 256> characters = unicode_characters(set, drawn);
    for (bitmap_glyph& g : font.glyphs) {
        if (g.code < 0 || g.code > 255) {
            continue;
        }
        const auto code = static_cast<std::size_t>(g.code);
        if (const std::optional<char32_t> c = characters[code]) {
            g.code = static_cast<std::int32_t>(*c);
            g.unicode = g.code;
            g.name = glyph_name_of(*c);
        } else {
            // From here on the glyph's name carries its old code, and decode_own reads it back
            // from there.
            g.code = NO_CODE;
            g.unicode = NO_CODE;
            g.name = unencoded_glyph_name(static_cast<unsigned>(code));
        }
    }
    set_text_property(font, "CHARSET_REGISTRY", "ISO10646");
    set_text_property(font, "CHARSET_ENCODING", "1");
    set_text_property(font, CHARSET_PROPERTY, set.name());
    const std::string label = name_label(font.name);
    if (!label.empty()) {
        // Only the last two fields are replaced, so the name keeps its fourteen dashes and agrees
        // with the two label properties set above.
        font.name.replace(font.name.size() - label.size(), label.size(), "ISO10646-1");
    }
}

void decode_characters(bitmap_font& font, const character_set* set) {
    const std::string label = charset_label(font);
    const std::string own = text_property(font, CHARSET_PROPERTY);
    // The recorded set counts only while the label is still the one encode_characters wrote; a
    // caller's different set takes the way by character below.
    if (!own.empty() && label == "ISO10646-1" && (set == nullptr || set->name() == own)) {
        if (set != nullptr) {
            decode_own(font, *set);
        } else {
            decode_own(font, resolve_character_set(own));
        }
        return;
    }
    if (set != nullptr) {
        // Both label checks come before decode_by_set replaces the glyph list, because the lookup
        // by code point makes sense only when the font's codes are Unicode values.
        if (label.empty()) {
            fatal("%s names no character set: --charset %s cannot choose its glyphs",
                  font.source.c_str(), set->name().c_str());
        }
        if (!unicode_label(label)) {
            fatal(
                "%s is labelled %s, not ISO10646-1 or ISO8859-1: --charset %s cannot "
                "choose its glyphs",
                font.source.c_str(), label.c_str(), set->name().c_str());
        }
        decode_by_set(font, *set);
        return;
    }
    // Without a set, existing codes stay as they are, even those past 255.
    for (bitmap_glyph& g : font.glyphs) {
        code_unencoded(g);
    }
}

}  // namespace glyphmint
