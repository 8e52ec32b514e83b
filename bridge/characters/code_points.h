#pragma once
// Glyph codes by Unicode code point: a font whose glyphs are coded by
// position (a console font) but carry code points is recoded for formats
// that code glyphs by Unicode, and a font labelled ISO10646 gives its codes
// as code points where its glyphs carry none.

#include <cstdint>

#include "model/bitmap_font.h"
#include "characters/character_set.h"

namespace glyphmint {

// Whether the font is labelled as coded by Unicode (CHARSET_REGISTRY
// "ISO10646").
bool labelled_unicode(const bitmap_font& font);

// Whether some glyph carries a code point other than its code: its codes are
// not Unicode's.
bool coded_apart_from_unicode(const bitmap_font& font);

// The glyph's Unicode code point: its own, else its code in a font labelled
// ISO10646, else NO_CODE.
std::int32_t code_point_of(const bitmap_font& font, const bitmap_glyph& glyph);

// The same for a glyph of a font whose labelled_unicode() is labelled: for
// going through all of a font's glyphs without looking up its label for each.
constexpr std::int32_t code_point_of(bool labelled, const bitmap_glyph& glyph) {
    if (glyph.unicode != NO_CODE) {
        return glyph.unicode;
    }
    return labelled ? glyph.code : NO_CODE;
}

// The font with each glyph's code its code point, labelled ISO10646-1; a
// glyph without one, or whose code point an earlier glyph took, gets
// NO_CODE and its old code as other_code.
bitmap_font coded_by_unicode(bitmap_font font);

// Each glyph of codes 0 to 255 takes the code points set gives its code
// (the character as unicode, the others as more_unicode); its code stays.
void give_characters(bitmap_font& font, const character_set& set);

// A glyph for every single code point the glyphs carry (unicode, then
// more_unicode), the first glyph that carries one taking it, coded by it and
// labelled ISO10646-1: so a set can find a console font's glyph by any
// character of its table entry.
bitmap_font one_glyph_per_code_point(bitmap_font font);

}  // namespace glyphmint
