/*
 * Settles which Unicode code point a glyph stands for, its own unicode value before its code, and
 * recodes a whole font by those values.
 */
#include "code_points.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace glyphmint {

namespace {

// Sets a text property, replacing every earlier one of that name.
void set_text_property(bitmap_font& font, std::string_view name, std::string_view text) {
    std::erase_if(font.properties, [name](const font_property& p) { return p.name == name; });
    add_text_property(font, name, text);
}

}  // namespace

bool labelled_unicode(const bitmap_font& font) {
    const font_property* registry = find_property(font, "CHARSET_REGISTRY");
    // The match is exact: "iso10646" or a numeric property does not count.
    return registry != nullptr && registry->is_text && registry->text == "ISO10646";
}

bool coded_apart_from_unicode(const bitmap_font& font) {
    return std::any_of(font.glyphs.begin(), font.glyphs.end(), [](const bitmap_glyph& g) {
        // Glyphs without a unicode value are no evidence either way.
        return g.unicode != NO_CODE && g.unicode != g.code;
    });
}

std::int32_t code_point_of(const bitmap_font& font, const bitmap_glyph& glyph) {
    if (glyph.unicode != NO_CODE) {
        return glyph.unicode;
    }
    return labelled_unicode(font) ? glyph.code : NO_CODE;
}

bitmap_font coded_by_unicode(bitmap_font font) {
    std::unordered_set<std::int32_t> taken;
    for (bitmap_glyph& g : font.glyphs) {
        // The first glyph with a code point gets it: unicode values 65, 65 give codes 65, NO_CODE.
        // A glyph without one loses its old code.
        g.code = g.unicode != NO_CODE && taken.insert(g.unicode).second ? g.unicode : NO_CODE;
    }
    // Makes labelled_unicode() true of the result.
    set_text_property(font, "CHARSET_REGISTRY", "ISO10646");
    set_text_property(font, "CHARSET_ENCODING", "1");
    return font;
}

}  // namespace glyphmint
