// Font names and sizes: the GDOS name made from a family and style and the
// style read back from it, and X11 sizes that agree.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "test_support.h"
#include "characters/x11_names.h"

namespace glyphmint {

// How failures show a name taken apart.
void PrintTo(const named_style& s, std::ostream* os);
// gtest calls this to show a named_style when a comparison fails. It finds the function by
// argument-dependent lookup, so it has to stay in glyphmint itself, outside the unnamed namespace
// below.
void PrintTo(const named_style& s, std::ostream* os) {
    *os << '"' << s.family << "\" " << s.style.weight << ' ' << slant_code(s.style.slant);
}

namespace {

using glyphmint_test::test_name;

// R and OT both leave no word in a written name, so a name cannot tell them apart when it is read
// back. RI and RO are the slants whose full form takes two words.
constexpr font_slant R = font_slant::roman;
constexpr font_slant I = font_slant::italic;
constexpr font_slant O = font_slant::oblique;
constexpr font_slant RI = font_slant::reverse_italic;
constexpr font_slant RO = font_slant::reverse_oblique;
constexpr font_slant OT = font_slant::other;

// One call of gdos_name and the name it must return. The weight is spelt as a caller might give
// it, such as "demi bold", while gdos holds the spelling the rule settles on, "DemiBold".
struct name_case {
    const char* name;
    const char* family;
    const char* weight;
    font_slant slant;
    const char* gdos;
};

// Lets gtest show a row by its name rather than as raw bytes.
std::ostream& operator<<(std::ostream& os, const name_case& c) {
    return os << c.name;
}

// Carries rows to the parameterised test only. The plain TESTs that also say gdos_names do not use
// this fixture, and gtest lists the rows apart from them, under "all/gdos_names".
class gdos_names : public testing::TestWithParam<name_case> {};

TEST_P(gdos_names, are_made_by_the_rule) {
    const name_case& c = GetParam();
    const std::string made = gdos_name(c.family, {c.weight, c.slant});
    EXPECT_EQ(made, c.gdos);
    // size() counts bytes, not characters, which matters for the rows with two-byte characters.
    EXPECT_LE(made.size(), GDOS_NAME_LIMIT);
}

// The rows fit a limit of 31 bytes. "New Century Schoolbook Italic" is 29 and stays whole; with
// Bold it would be 34, so the style becomes "Bd It" and the name 28. In the Grotesque row the
// short style still leaves 38; dropping vowels gives 34 after the last word and 31 after the one
// before, so "International" is untouched. A family that must be cut has 25 bytes before " Bd It":
// the fourteen two-byte characters become twelve, 30 bytes in all, because no half character may
// remain.
INSTANTIATE_TEST_SUITE_P(
    all, gdos_names,
    testing::Values(
        name_case{"weight and slant", "Helvetica", "Bold", O, "Helvetica Bold Oblique"},
        name_case{"medium roman says nothing", "Helvetica", "Medium", R, "Helvetica"},
        name_case{"regular left out", "Times", "Regular", I, "Times Italic"},
        name_case{"weight in any case", "Charter", "bold", R, "Charter Bold"},
        name_case{"two-word weight", "Lucida", "demi bold", R, "Lucida DemiBold"},
        name_case{"other slant has no word", "Lucida", "Medium", OT, "Lucida"},
        name_case{"unknown weight kept", "Foo", "Semi light", R, "Foo Semilight"},
        name_case{"reverse italic", "Foo", "Medium", RI, "Foo Reverse Italic"},
        name_case{"blanks between family words", "  New   Century Schoolbook ", "Medium", I,
                  "New Century Schoolbook Italic"},
        name_case{"style words abbreviated", "New Century Schoolbook", "Bold", I,
                  "New Century Schoolbook Bd It"},
        name_case{"abbreviated two-word slant", "LucidaTypewriter", "DemiBold", RO,
                  "LucidaTypewriter DmBd RObl"},
        name_case{"vowels from the last family word first", "International Typeface Grotesque",
                  "Bold", I, "International Typfc Grtsq Bd It"},
        name_case{"family cut", "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGH", "Bold", I,
                  "ABCDEFGHIJKLMNOPQRSTUVWXY Bd It"},
        name_case{"abbreviated to the limit",
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89",
                  "Bold", R,
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89 Bd"},
        name_case{"family cut between characters",
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89",
                  "Bold", I,
                  "\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89\xC3\x89"
                  "\xC3\x89\xC3\x89\xC3\x89 Bd It"},
        name_case{"no family", "", "Bold", I, "Bold Italic"},
        name_case{"long unknown weight cut", "Foo", "Extraordinarilyveryheavyindeed", I,
                  "Extraordinarilyveryheavyindeed"}),
    [](const testing::TestParamInfo<name_case>& row) { return test_name(row.param.name); });

// One name to take apart. The family is what remains once the style words are gone, its words
// joined by single blanks.
struct reading_case {
    const char* name;
    const char* gdos;
    const char* family;
    const char* weight;
    font_slant slant;
};

std::ostream& operator<<(std::ostream& os, const reading_case& c) {
    return os << c.name;
}

class gdos_name_reading : public testing::TestWithParam<reading_case> {};

TEST_P(gdos_name_reading, finds_weight_and_slant) {
    const reading_case& c = GetParam();
    // The expected value leaves set width and pixel size at their defaults, as no row here names
    // either.
    EXPECT_EQ(style_of_name(c.gdos), (named_style{c.family, {c.weight, c.slant}}));
}

// The first word is never a style word: "Bold Italic" has the family "Bold", so the name written
// for an empty family does not read back as it was. "Swiss 10 BOLD italic 12" loses two words from
// its middle. Of several weights or slants the last one wins, and the earlier ones still leave the
// family. "Reverse" or "Extra" without its partner is an ordinary family word.
INSTANTIATE_TEST_SUITE_P(
    all, gdos_name_reading,
    testing::Values(
        reading_case{"full words", "Helvetica Bold Oblique", "Helvetica", "Bold", O},
        reading_case{"abbreviated", "New Century Schoolbook Bd It", "New Century Schoolbook",
                     "Bold", I},
        reading_case{"any case, anywhere after the first", "Swiss 10 BOLD italic 12", "Swiss 10 12",
                     "Bold", I},
        reading_case{"roman and medium", "Times Roman Medium", "Times", "Medium", R},
        reading_case{"first word is the family", "Bold Italic", "Bold", "Medium", I},
        reading_case{"two-word weight and slant", "Foo Extra Bold Reverse Italic", "Foo",
                     "ExtraBold", RI},
        reading_case{"hyphenated weight", "Foo Semi-Bold", "Foo", "SemiBold", R},
        reading_case{"later word counts", "Foo Light Bold Italic Oblique", "Foo", "Bold", O},
        reading_case{"lone half of a pair", "Foo Reverse Extra", "Foo Reverse Extra", "Medium", R},
        reading_case{"blanks", "  6x6 \t system  font ", "6x6 system font", "Medium", R},
        reading_case{"empty", "", "", "Medium", R}),
    [](const testing::TestParamInfo<reading_case>& row) { return test_name(row.param.name); });

// Every weight and slant comes back from the name written for it, whatever
// the family's length; the family comes back as it was where it fits.
TEST(gdos_names, give_back_their_style) {
    // Lengths run from 9 to 44 bytes, so names are made with full words, with short ones and with
    // a cut family. The forty W's have no vowel to drop and no blank to break at.
    const std::vector<std::string> families = {"Helvetica",
                                               "New Century Schoolbook",
                                               "LucidaTypewriter",
                                               "Courier 10 Pitch",
                                               "International Typeface Corporation Grotesque",
                                               std::string(40, 'W')};
    // These are the spellings style_of_name returns, apart from "Regular", so a weight can be
    // compared directly with the one read back.
    const std::vector<std::string> weights = {
        "Thin",     "ExtraLight", "UltraLight", "Light",     "Book",      "Regular", "Medium",
        "DemiBold", "SemiBold",   "Bold",       "ExtraBold", "UltraBold", "Heavy",   "Black"};
    for (const std::string& family : families) {
        for (const std::string& weight : weights) {
            for (const font_slant slant : {R, I, O, RI, RO, OT}) {
                const std::string name = gdos_name(family, {weight, slant});
                ASSERT_LE(name.size(), GDOS_NAME_LIMIT) << name;
                const named_style read = style_of_name(name);
                // "Regular" is left out of a name just as "Medium" is, and a name without a weight
                // reads as "Medium".
                EXPECT_EQ(read.style.weight, weight == "Regular" ? "Medium" : weight) << name;
                EXPECT_EQ(read.style.slant, slant == OT ? R : slant) << name;
                // The 10 bytes include the blank before "DmBd". With a limit of 31 this admits
                // families of up to 21 bytes, so "New Century Schoolbook", at 22, is not compared:
                // it may have to lose vowels.
                if (family.size() + 10 <= GDOS_NAME_LIMIT) {  // room for "DmBd RObl"
                    EXPECT_EQ(read.family, family) << name;
                }
            }
        }
    }
}

// The set width travels in the name as weight and slant do: its word after
// the family, abbreviated with them, Normal never written; read back from
// any place after the first word, full, abbreviated or in two words.
TEST(gdos_names, carry_the_set_width) {
    // "Fixed SemiCondensed Bold Oblique" would be 32 bytes, one too many, so all three style words
    // shorten together. In the last row the short words still leave 32, and "Schoolbook" becomes
    // "Schlbk". "Narrow" is no known set width and is dropped, whereas an unknown weight is kept.
    const struct {
        const char* family;
        font_style style;
        const char* gdos;
    } written[] = {
        {"Fixed", {"Medium", R, "SemiCondensed"}, "Fixed SemiCondensed"},
        {"Fixed", {"Bold", O, "SemiCondensed"}, "Fixed SmCn Bd Obl"},
        {"Helvetica", {"Medium", R, "Normal"}, "Helvetica"},
        {"Helvetica", {"Bold", R, "condensed"}, "Helvetica Condensed Bold"},
        {"Helvetica", {"Bold", R, "Narrow"}, "Helvetica Bold"},
        {"New Century Schoolbook", {"Bold", I, "UltraExpanded"},
         "New Century Schlbk UEx Bd It"},
    };
    for (const auto& c : written) {
        EXPECT_EQ(gdos_name(c.family, c.style), c.gdos);
    }
    // "XCn" stands between weight and slant, an order gdos_name does not write, and is still
    // found. "Condensed Sans" keeps its first word as family, so its width is Normal.
    const struct {
        const char* gdos;
        named_style read;
    } read[] = {
        {"Fixed SemiCondensed", {"Fixed", {"Medium", R, "SemiCondensed"}}},
        {"Fixed Semi Condensed Bold", {"Fixed", {"Bold", R, "SemiCondensed"}}},
        {"Times Bd XCn It", {"Times", {"Bold", I, "ExtraCondensed"}}},
        {"Condensed Sans", {"Condensed Sans", {"Medium", R, "Normal"}}},
    };
    for (const auto& c : read) {
        EXPECT_EQ(style_of_name(c.gdos), c.read) << c.gdos;
    }
    // Normal is in the list because its absence from the name has to read back as Normal. The
    // other widths are tested in short form even with "Fixed": "Fixed Condensed DemiBold Reverse
    // Oblique" would be 40 bytes.
    for (const char* setwidth :
         {"UltraCondensed", "ExtraCondensed", "Condensed", "SemiCondensed", "Normal",
          "SemiExpanded", "Expanded", "ExtraExpanded", "UltraExpanded"}) {
        for (const std::string family : {"Fixed", "International Typeface Corporation Grotesque"}) {
            const std::string name = gdos_name(family, {"DemiBold", RO, setwidth});
            ASSERT_LE(name.size(), GDOS_NAME_LIMIT) << name;
            EXPECT_EQ(style_of_name(name).style, (font_style{"DemiBold", RO, setwidth})) << name;
        }
    }
}

// A pixel size the point size and cell do not tell travels as the name's
// last word, kept when the other words are shortened; only that word, of 1
// to 4 digits and "px" after the first word, is read as one.
TEST(gdos_names, carry_a_pixel_size) {
    EXPECT_EQ(gdos_name("Fixed", {"Medium", R, "SemiCondensed"}, 13), "Fixed SemiCondensed 13px");
    // The family alone is 44 bytes, so all the rest must shrink around " 1234px", which takes 7 of
    // the 31.
    const std::string long_name =
        gdos_name("International Typeface Corporation Grotesque", {"Bold", I, "Condensed"}, 1234);
    ASSERT_LE(long_name.size(), GDOS_NAME_LIMIT) << long_name;
    EXPECT_EQ(style_of_name(long_name).pixel_size, 1234) << long_name;
    EXPECT_EQ(style_of_name(long_name).style, (font_style{"Bold", I, "Condensed"})) << long_name;

    // A word refused as a size stays in the family: "0px" and "07px" start with a zero, "12345px"
    // has a fifth digit, "13PX" is in capitals. In "Fixed 13px Bold" the size is not the last
    // word, although the word after it is a style word. Where a size is accepted, the style words
    // before it are still read, as the first row shows.
    const struct {
        const char* gdos;
        const char* family;
        int pixel_size;
    } read[] = {
        {"Fixed SemiCondensed 13px", "Fixed", 13},
        {"Terminal 9999px", "Terminal", 9999},
        {"13px", "13px", 0},
        {"Fixed 13px Bold", "Fixed 13px", 0},
        {"Fixed 0px", "Fixed 0px", 0},
        {"Fixed 07px", "Fixed 07px", 0},
        {"Fixed 12345px", "Fixed 12345px", 0},
        {"Fixed 13PX", "Fixed 13PX", 0},
        {"Fixed px", "Fixed px", 0},
    };
    for (const auto& c : read) {
        const named_style named = style_of_name(c.gdos);
        EXPECT_EQ(named.family, c.family) << c.gdos;
        EXPECT_EQ(named.pixel_size, c.pixel_size) << c.gdos;
    }
}

// Codes keep all six slants apart, other included, which names do not.
TEST(slant_codes, go_both_ways) {
    for (const font_slant slant : {R, I, O, RI, RO, OT}) {
        EXPECT_EQ(slant_of_code(slant_code(slant)), slant);
    }
    // Lower case is accepted, and text that is no code, even empty text, gives other.
    EXPECT_EQ(slant_of_code("i"), I);
    EXPECT_EQ(slant_of_code("ri"), RI);
    EXPECT_EQ(slant_of_code("X"), OT);
    EXPECT_EQ(slant_of_code(""), OT);
}

// A point size and cell height with the sizes they must give, in the order pixel size, point size
// in tenths, resolution and whole points.
struct size_case {
    int point;
    unsigned cell_height;
    x11_sizes sizes;
};

TEST(x11_sizes, follow_the_point_size_and_cell) {
    // A cell over 1.3 times the point size means 100 dpi, otherwise 75. For 14 and 23 the bound is
    // 18.2, so 140 * 100 / 722.7 = 19.4 gives 19 pixels; a cell of 17 gives 140 * 75 / 722.7 =
    // 14.5, so 15. Point sizes outside 1 to 1000 are set aside and the cell becomes the pixel
    // size: 13 * 722.7 / 75 = 125.3 gives 125 tenths, 13 whole points. A cell of 0 then counts as
    // one pixel.
    const size_case cases[] = {
        {14, 23, {19, 140, 100, 14}},  // a 100 dpi Helvetica Bold 14
        {14, 17, {15, 140, 75, 14}},   // the 75 dpi one
        {10, 16, {14, 100, 100, 10}},  // an 8x16 system font
        {9, 8, {9, 90, 75, 9}},        // an 8x8 one
        {10, 13, {10, 100, 75, 10}},   // exactly 1.3 times: 75 dpi
        {10, 14, {14, 100, 100, 10}}, {1000, 65535, {1384, 10000, 100, 1000}},
        {0, 13, {13, 125, 75, 13}},  // no point size: the cell at 75 dpi
        {-5, 0, {1, 10, 75, 1}},      {1001, 20, {20, 193, 75, 19}},
    };
    for (const size_case& c : cases) {
        EXPECT_EQ(x11_sizes_of(c.point, c.cell_height), c.sizes)
            << "point " << c.point << " cell " << c.cell_height;
    }
}

// PIXEL_SIZE = round(POINT_SIZE * RESOLUTION_Y / 722.7), as X11 reads them.
TEST(x11_sizes, always_agree) {
    // The values -1, 0 and 1001 take their size from the cell, those between from the point size,
    // so both ways are covered up to their borders.
    for (int point = -1; point <= 1001; ++point) {
        for (unsigned cell = 0; cell <= 400; cell += 7) {
            const x11_sizes s = x11_sizes_of(point, cell);
            // point_size is already rounded to whole tenths here, so this also shows that the
            // rounding did not move the pixel size.
            ASSERT_EQ(s.pixel_size, std::lround(s.point_size * s.resolution / 722.7))
                << "point " << point << " cell " << cell;
            ASSERT_GE(s.pixel_size, 1);
        }
    }
}

// The fields of a name of fourteen fields, read and replaced; any other name
// has none.
TEST(x11_name_fields, are_read_and_replaced_in_names_of_fourteen_fields) {
    // Each field has a hyphen before it. The two hyphens after "Normal" enclose an empty field,
    // which counts towards the fourteen.
    const std::string name = "-GDOS-Swiss-Bold-I-Normal--16-120-100-100-P-75-FontSpecific-0";
    EXPECT_EQ(x11_name_field(name, x11_field::foundry), "GDOS");
    EXPECT_EQ(x11_name_field(name, x11_field::slant), "I");
    EXPECT_EQ(x11_name_field(name, x11_field::add_style), "");
    EXPECT_EQ(x11_name_field(name, x11_field::encoding), "0");
    // The character set is the last two fields with the hyphen between them.
    EXPECT_EQ(x11_name_charset(name), "FontSpecific-0");
    EXPECT_EQ(with_x11_name_field(name, x11_field::average_width, "1234"),
              "-GDOS-Swiss-Bold-I-Normal--16-120-100-100-P-1234-FontSpecific-0");
    // An emptied field keeps its hyphen, so the result still has fourteen fields and can be read
    // again.
    EXPECT_EQ(with_x11_name_field(name, x11_field::foundry, ""),
              "--Swiss-Bold-I-Normal--16-120-100-100-P-75-FontSpecific-0");
    EXPECT_EQ(with_x11_name_field(name, x11_field::encoding, "1"),
              "-GDOS-Swiss-Bold-I-Normal--16-120-100-100-P-75-FontSpecific-1");

    // Near misses as well as plain names: thirteen fields, fourteen hyphens with text before the
    // first, and fifteen fields. Replacing a field in them returns the name unchanged.
    for (const std::string other : {"", "fixed", "-A-B-C-D-E-F-G-H-I-J-K-L-M",
                                    "A-B-C-D-E-F-G-H-I-J-K-L-M-N-", "-A-B-C-D-E-F-G-H-I-J-K-L-M-N-O"}) {
        EXPECT_EQ(x11_name_field(other, x11_field::family), "") << other;
        EXPECT_EQ(x11_name_charset(other), "") << other;
        EXPECT_EQ(with_x11_name_field(other, x11_field::family, "X"), other) << other;
    }
}

}  // namespace
}  // namespace glyphmint
