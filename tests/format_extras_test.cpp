// The extras a format keeps with the model: one value of each type, found by
// its type, copied with the font or glyph and compared by value.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/bitmap_font.h"
#include "model/format_extras.h"

namespace glyphmint {
namespace {

struct words_extra {
    std::vector<std::string> words;
    bool operator==(const words_extra&) const = default;
};

struct flag_extra {
    bool operator==(const flag_extra&) const = default;
};

TEST(format_extras, keep_one_value_of_each_type) {
    format_extras extras;
    EXPECT_TRUE(extras.empty());
    EXPECT_EQ(extras.find<words_extra>(), nullptr);

    extras.set(words_extra{{"a"}});
    extras.set(flag_extra{});
    extras.set(words_extra{{"b", "c"}});
    const words_extra* words = extras.find<words_extra>();
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->words, (std::vector<std::string>{"b", "c"}));
    EXPECT_NE(extras.find<flag_extra>(), nullptr);

    extras.erase<words_extra>();
    EXPECT_EQ(extras.find<words_extra>(), nullptr);
    EXPECT_NE(extras.find<flag_extra>(), nullptr);
    extras.clear();
    EXPECT_TRUE(extras.empty());
}

TEST(format_extras, travel_with_copies_and_compare_by_value) {
    bitmap_glyph glyph;
    glyph.extras.set(words_extra{{"a"}});
    bitmap_glyph copy = glyph;
    EXPECT_EQ(copy, glyph);
    ASSERT_NE(copy.extras.find<words_extra>(), glyph.extras.find<words_extra>());  // its own

    copy.extras.set(words_extra{{"b"}});
    EXPECT_NE(copy, glyph);
    copy.extras.set(flag_extra{});
    copy.extras.set(words_extra{{"a"}});
    EXPECT_NE(copy, glyph);
    glyph.extras.set(flag_extra{});
    EXPECT_EQ(copy, glyph);  // the same values, kept in another order

    bitmap_font font;
    font.extras.set(flag_extra{});
    bitmap_font other;
    EXPECT_NE(font, other);
    other = font;
    EXPECT_EQ(font, other);
}

}  // namespace
}  // namespace glyphmint
