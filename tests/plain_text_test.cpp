// The bridge's small text helpers and the model's string properties: which
// ends each trim takes blanks and carriage returns from, and where each way
// of setting a property leaves it.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/bitmap_font.h"
#include "text/plain_text.h"

namespace glyphmint {
namespace {

// One input with the result expected of each of the three trims, so that a row shows where they
// part.
struct trim_case {
    std::string_view text;
    std::string_view blanks;     // trim_blanks
    std::string_view line;       // trim_line
    std::string_view blanks_cr;  // trim_blanks_and_crs
};

TEST(plain_text, trims_take_blanks_and_carriage_returns_from_their_ends) {
    // The row with "\r word \r \r" tells the three apart: trim_blanks stops at a carriage return
    // at either end, trim_line takes blanks and carriage returns mixed from the end but just
    // blanks from the front, and trim_blanks_and_crs takes both from both ends.
    const std::vector<trim_case> cases = {
        {" \tword \t", "word", "word", "word"},
        {"two words\r", "two words\r", "two words", "two words"},
        {"\r word \r \r", "\r word \r \r", "\r word", "word"},
        {"a\tb", "a\tb", "a\tb", "a\tb"},
        {" \t\r ", "\r", "", ""},
        {"", "", "", ""},
    };
    for (const trim_case& c : cases) {
        EXPECT_EQ(trim_blanks(c.text), c.blanks) << '"' << c.text << '"';
        EXPECT_EQ(trim_line(c.text), c.line) << '"' << c.text << '"';
        EXPECT_EQ(trim_blanks_and_crs(c.text), c.blanks_cr) << '"' << c.text << '"';
    }
}

TEST(plain_text, plural_is_empty_for_one_alone) {
    EXPECT_STREQ(plural(1), "");
    EXPECT_STREQ(plural(std::size_t{1}), "");
    EXPECT_STREQ(plural(0), "s");
    // A count of -1 is plural too: the test is for the value 1, not for a magnitude of one.
    EXPECT_STREQ(plural(std::int64_t{-1}), "s");
    EXPECT_STREQ(plural(std::size_t{2}), "s");
}

// A font whose properties name A twice, a number first, with B between.
bitmap_font font_with_two_a() {
    // Adding appends even when the name is there already, so A stands at index 0 as the number 7
    // and at index 2 as text, with B at 1.
    bitmap_font font;
    add_number_property(font, "A", 7);
    add_text_property(font, "B", "b");
    add_text_property(font, "A", "last");
    return font;
}

TEST(font_properties, set_in_place_changes_the_first_of_the_name_where_it_stands) {
    bitmap_font font = font_with_two_a();
    set_text_property_in_place(font, "A", "new");
    // The first A turns from a number into text and its 7 goes back to 0, while the last A stays
    // as it was.
    const std::vector<font_property> expected = {
        {"A", true, 0, "new"}, {"B", true, 0, "b"}, {"A", true, 0, "last"}};
    EXPECT_EQ(font.properties, expected);
    // Lookup by name takes the last A, so a change in place to an earlier one does not show here.
    EXPECT_EQ(text_property(font, "A"), "last");

    // With no C to change, the property is appended.
    set_text_property_in_place(font, "C", "c");
    EXPECT_EQ(font.properties.back(), (font_property{"C", true, 0, "c"}));
}

TEST(font_properties, set_at_end_leaves_one_of_the_name_last) {
    bitmap_font font = font_with_two_a();
    set_text_property_at_end(font, "A", "new");
    // Both old entries of A are gone, the number as well as the text, and B moves up to the front.
    const std::vector<font_property> expected = {{"B", true, 0, "b"}, {"A", true, 0, "new"}};
    EXPECT_EQ(font.properties, expected);
    EXPECT_EQ(text_property(font, "A"), "new");
}

TEST(font_properties, find_gives_the_last_of_a_name_find_first_the_first) {
    bitmap_font font = font_with_two_a();
    // The addresses are compared, since both entries are named A and it matters which of them is
    // found.
    EXPECT_EQ(find_property(font, "A"), &font.properties[2]);
    EXPECT_EQ(find_first_property(font, "A"), &font.properties[0]);
    EXPECT_EQ(find_first_property(font, "Z"), nullptr);
}

TEST(font_properties, text_of_a_number_or_a_missing_property_is_empty) {
    bitmap_font font;
    add_text_property(font, "A", "text");
    add_number_property(font, "A", 1);
    // The number added last hides the earlier text of the same name; the lookup does not go back
    // to it.
    EXPECT_EQ(text_property(font, "A"), "");
    EXPECT_EQ(text_property(font, "Z"), "");
}

}  // namespace
}  // namespace glyphmint
