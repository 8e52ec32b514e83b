/*
 * Moves fonts from glyphs coded by position to glyphs coded by Unicode. give_characters() fills in
 * code points from a character set, in place; coded_by_unicode() and one_glyph_per_code_point()
 * turn the code points that glyphs carry into codes, and return a relabelled font. Both go through
 * the glyphs in order with a set of the points taken so far, so the first glyph to claim a point
 * keeps it.
 */
#include "characters/code_points.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace glyphmint {

namespace {

// Code points 0 to MAX_CODE taken so far, one bit each, in words enough for
// the highest taken.
class code_point_set {
  public:
    // Takes point; false when it was taken before.
    bool insert(std::int32_t point) {
        assert(point >= 0 && point <= MAX_CODE);
        const auto word = static_cast<std::size_t>(point) / 64;
        // Point 65 is bit 1 of word 1.
        const std::uint64_t bit = std::uint64_t{1} << (static_cast<unsigned>(point) % 64);
        if (word >= words_.size()) {
            // At least doubling keeps rising points from causing a resize at each new word, while
            // word + 1 covers a far jump. Added words are zero, so nothing in them is taken.
            words_.resize(std::max(word + 1, 2 * words_.size()));
        }
        const bool fresh = (words_[word] & bit) == 0;
        words_[word] |= bit;
        return fresh;
    }

  private:
    std::vector<std::uint64_t> words_;
};

}  // namespace

bool labelled_unicode(const bitmap_font& font) {
    const font_property* registry = find_property(font, "CHARSET_REGISTRY");
    // The comparison is exact: "iso10646" in lower case does not count.
    return registry != nullptr && registry->is_text && registry->text == "ISO10646";
}

bool coded_apart_from_unicode(const bitmap_font& font) {
    return std::any_of(font.glyphs.begin(), font.glyphs.end(), [](const bitmap_glyph& g) {
        return g.unicode != NO_CODE && g.unicode != g.code;
    });
}

std::int32_t code_point_of(const bitmap_font& font, const bitmap_glyph& glyph) {
    return code_point_of(labelled_unicode(font), glyph);
}

bitmap_font coded_by_unicode(bitmap_font font) {
    code_point_set taken;
    for (bitmap_glyph& g : font.glyphs) {
        // The test for NO_CODE comes first so that it never reaches insert(), which takes real
        // code points only.
        const bool own = g.unicode != NO_CODE && taken.insert(g.unicode);
        // The old code must be saved before the next line overwrites it.
        g.other_code = own ? NO_CODE : g.code;
        g.code = own ? g.unicode : NO_CODE;
    }
    set_text_property_at_end(font, "CHARSET_REGISTRY", "ISO10646");
    set_text_property_at_end(font, "CHARSET_ENCODING", "1");
    return font;
}

void give_characters(bitmap_font& font, const character_set& set) {
    for (bitmap_glyph& g : font.glyphs) {
        if (g.code < 0 || g.code > 255) {
            continue;
        }
        const std::span<const char32_t> points = set.code_points(static_cast<unsigned>(g.code));
        // A code without a character in set clears any code point the glyph had before.
        g.unicode = points.empty() ? NO_CODE : static_cast<std::int32_t>(points.front());
        // Skips the first point, now in unicode; an empty span has none to skip, and stepping past
        // its end would be invalid.
        g.more_unicode.assign(points.begin() + (points.empty() ? 0 : 1), points.end());
    }
}

bitmap_font one_glyph_per_code_point(bitmap_font font) {
    std::vector<bitmap_glyph> glyphs = std::move(font.glyphs);
    // A moved-from vector has no guaranteed content, so it is emptied before being filled again.
    font.glyphs.clear();
    font.glyphs.reserve(glyphs.size());
    code_point_set taken;
    std::vector<std::int32_t> points;
    for (bitmap_glyph& g : glyphs) {
        points.clear();
        const auto take = [&](std::int32_t point) {
            if (point != NO_CODE && taken.insert(point)) {
                points.push_back(point);
            }
        };
        take(g.unicode);
        for (const char32_t point : g.more_unicode) {
            take(static_cast<std::int32_t>(point));
        }
        g.other_code = NO_CODE;
        g.more_unicode.clear();
        // Each copy stands for one character alone: what a format kept with
        // the glyph (a console font's sequences) stays with none of them.
        g.extras.clear();
        // A copy for each code point but the last, which takes the glyph.
        for (std::size_t i = 0; i < points.size(); ++i) {
            // Moving any earlier would leave nothing to copy for the remaining points: two points
            // make one copy, then the move. A glyph with no point left to claim is dropped from
            // the font.
            font.glyphs.push_back(i + 1 < points.size() ? g : std::move(g));
            font.glyphs.back().code = points[i];
            font.glyphs.back().unicode = points[i];
        }
    }
    set_text_property_at_end(font, "CHARSET_REGISTRY", "ISO10646");
    set_text_property_at_end(font, "CHARSET_ENCODING", "1");
    return font;
}

}  // namespace glyphmint
