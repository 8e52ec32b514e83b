// Between a GDOS font's codes and Unicode characters: what each code becomes
// on the way out under a set, the way back by the set a font names, the glyph
// each code of a set takes from a Unicode font, and round trips through BDF
// with every built-in set that keep every code.

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "characters/character_mapping.h"
#include "characters/character_set.h"
#include "failure.h"
#include "model/record_model.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using glyphmint_test::code_font;
using glyphmint_test::temp_dir;

character_set builtin(const std::string& name) {
    return *builtin_character_set(name);
}

// The glyph of a font that was code before a conversion: the code its bits
// carry (code_font draws it in the second row).
unsigned drawn_code(const bitmap_glyph& g) {
    const ink_extent ink = ink_of(g);
    if (!ink.any || g.height < 2) {
        return 0;
    }
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    return g.bits[row_bytes];
}

const bitmap_glyph* glyph_drawn_for(const bitmap_font& font, unsigned code) {
    for (const bitmap_glyph& g : font.glyphs) {
        if (ink_of(g).any && drawn_code(g) == code) {
            return &g;
        }
    }
    return nullptr;
}

struct encode_case {
    std::string name;
    unsigned code;
    std::int32_t encoding;  // NO_CODE: unencoded
    std::string glyph_name;
};

std::ostream& operator<<(std::ostream& os, const encode_case& c) {
    return os << c.name;
}

class EncodeDesktop : public testing::TestWithParam<encode_case> {};

// The desktop set on codes 0x01 to 0xFF, 0x42 of width 0 and 0x14 absent.
TEST_P(EncodeDesktop, CodeBecomes) {
    const encode_case& c = GetParam();
    bitmap_font font = font_from_record(code_font(1, 255, {0x42}, {0x14}));
    encode_characters(font, builtin("desktop"));
    const bitmap_glyph* found = nullptr;
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.name == c.glyph_name) {
            found = &g;
        }
    }
    ASSERT_NE(found, nullptr) << "no glyph " << c.glyph_name;
    EXPECT_EQ(found->code, c.encoding);
    if (c.code != 0x42) {
        EXPECT_EQ(drawn_code(*found), c.code);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodeDesktop,
    testing::Values(encode_case{"ASCII", 0x41, 0x41, "uni0041"},
                    encode_case{"an accented letter", 0x82, 0xE9, "uni00E9"},
                    encode_case{"a code the set has no character for", 0xDA, NO_CODE, "code_0xDA"},
                    encode_case{"a character held twice, the lower code", 0x15, 0xA7, "uni00A7"},
                    encode_case{"a character held twice, the higher code", 0xB9, NO_CODE,
                                "code_0xB9"},
                    encode_case{"a zero-width code without ink", 0x42, NO_CODE, "code_0x42"}),
    [](const testing::TestParamInfo<encode_case>& row) {
        return glyphmint_test::test_name(row.param.name);
    });

TEST(EncodeCharacters, LabelsTheFontAndNamesTheSet) {
    bitmap_font font = font_from_record(code_font(0x20, 0x7E));
    EXPECT_EQ(charset_label(font), "FONTSPECIFIC-0");
    EXPECT_TRUE(font.name.ends_with("-FontSpecific-0")) << font.name;
    encode_characters(font, builtin("cp437"));
    EXPECT_EQ(charset_label(font), "ISO10646-1");
    EXPECT_TRUE(font.name.ends_with("-ISO10646-1")) << font.name;
    const font_property* set = find_property(font, CHARSET_PROPERTY);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->text, "cp437");
}

// A code absent from the font still holds its character, so that a later
// code of the same character goes unencoded and comes back to its own code.
TEST(EncodeCharacters, AnAbsentCodeKeepsItsCharacter) {
    bitmap_font font = font_from_record(code_font(0x10, 0xC0, {}, {0x15}));
    encode_characters(font, builtin("desktop"));
    const bitmap_glyph* b9 = glyph_drawn_for(font, 0xB9);
    ASSERT_NE(b9, nullptr);
    EXPECT_EQ(b9->code, NO_CODE);
    EXPECT_EQ(b9->name, "code_0xB9");
}

// code_font, through BDF with set (or none) and back to a GDOS font.
font_record round_trip(const font_record& font, const character_set* set, const temp_dir& dir) {
    bitmap_font model = font_from_record(font);
    if (set != nullptr) {
        encode_characters(model, *set);
    }
    const std::string path = (dir / "round.bdf").string();
    write_bdf_font(model, path.c_str());
    bitmap_font back = read_bdf_font(path.c_str());
    decode_characters(back, nullptr);
    testing::internal::CaptureStderr();
    font_record record = record_from_font(back);
    (void)testing::internal::GetCapturedStderr();
    return record;
}

// Every built-in set, on fonts of every code, of absent codes, of zero-width
// codes and of a narrow range: the font comes back with its codes as it does
// without a set, and without one as it was (but a character of width 0,
// which comes back one column wide).
TEST(DecodeCharacters, RoundTripsKeepEveryCode) {
    const temp_dir dir;
    const std::vector<font_record> fonts = {
        code_font(0, 255),
        code_font(0, 255, {}, {0x15, 0x41, 0xE9, 0xDA}),
        code_font(0, 255, {0x00, 0x15, 0x20, 0xDB}),
        code_font(0x80, 0xBF, {0x81}, {0x82}),
    };
    for (const std::string_view name : BUILTIN_CHARACTER_SETS) {
        const character_set set = builtin(std::string(name));
        for (std::size_t i = 0; i < fonts.size(); ++i) {
            const font_record plain = round_trip(fonts[i], nullptr, dir);
            if (i < 2) {
                EXPECT_EQ(plain, fonts[i]) << "font " << i << " without a set";
            }
            EXPECT_EQ(round_trip(fonts[i], &set, dir), plain) << "font " << i << ", " << name;
        }
    }
}

// A Unicode font: A, e acute, a glyph outside every set, and a glyph coded
// only by ENCODING -1's second number, as e grave.
bitmap_font unicode_font() {
    bitmap_font font;
    font.source = "uni.bdf";
    add_text_property(font, "CHARSET_REGISTRY", "ISO10646");
    add_text_property(font, "CHARSET_ENCODING", "1");
    for (const auto& [code, other] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {0x41, NO_CODE}, {0xE9, NO_CODE}, {0x263A, NO_CODE}, {NO_CODE, 0xE8}}) {
        bitmap_glyph g;
        g.code = code;
        g.other_code = other;
        g.advance = 1;
        g.width = 1;
        g.height = 1;
        g.bits = {0x80};
        g.name = "glyph" + std::to_string(font.glyphs.size());
        font.glyphs.push_back(g);
    }
    return font;
}

TEST(DecodeCharacters, EachCodeOfTheSetTakesTheGlyphOfItsCharacter) {
    const character_set set = parse_character_table(
        "0x41\tU+0041\n"
        "0x42\tU+00E9\n"
        "0x43\tU+00E8\n"
        "0x44\tU+2020\n"
        "0x45\tU+0391 U+0041\n"
        "0x46\t-\n",
        "mine.tab");
    bitmap_font font = unicode_font();
    testing::internal::CaptureStderr();
    decode_characters(font, &set);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "no glyph for 1 character of mine.tab: U+2020\n");
    std::map<std::int32_t, std::string> got;
    for (const bitmap_glyph& g : font.glyphs) {
        got[g.code] = g.name;
    }
    EXPECT_EQ(got, (std::map<std::int32_t, std::string>{
                       {0x41, "glyph0"}, {0x42, "glyph1"}, {0x43, "glyph3"}, {0x45, "glyph0"}}));
}

TEST(DecodeCharacters, OneWarningCountsAndNamesTheFirstMissing) {
    bitmap_font font = unicode_font();
    const character_set set = builtin("latin1");
    testing::internal::CaptureStderr();
    decode_characters(font, &set);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "no glyph for 253 characters of latin1: U+0000, U+0001, U+0002, U+0003, U+0004, "
              "...\n");
    EXPECT_EQ(font.glyphs.size(), 3u);
}

TEST(DecodeCharacters, WithoutASetCodesStayAndUnencodedGlyphsTakeTheirs) {
    bitmap_font font = unicode_font();
    font.glyphs[3].other_code = NO_CODE;
    font.glyphs[3].name = "code_0xc4";
    decode_characters(font, nullptr);
    EXPECT_EQ(font.glyphs[0].code, 0x41);
    EXPECT_EQ(font.glyphs[2].code, 0x263A);
    EXPECT_EQ(font.glyphs[3].code, 0xC4);
}

TEST(DecodeCharacters, ASetNeedsAUnicodeLabel) {
    const character_set set = builtin("system");
    for (const auto& [registry, message] : std::vector<std::pair<std::string, std::string>>{
             {"FONTSPECIFIC",
              "uni.bdf is labelled FONTSPECIFIC-1, not ISO10646-1 or ISO8859-1: --charset "
              "system cannot choose its glyphs"},
             {"",
              "uni.bdf names no character set: --charset system cannot choose its "
              "glyphs"}}) {
        bitmap_font font = unicode_font();
        font.properties.clear();
        if (!registry.empty()) {
            add_text_property(font, "CHARSET_REGISTRY", registry);
            add_text_property(font, "CHARSET_ENCODING", "1");
        }
        try {
            decode_characters(font, &set);
            ADD_FAILURE() << "accepted " << registry;
        } catch (const fatal_error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(GlyphNames, CarryTheCode) {
    for (unsigned code = 0; code < 256; ++code) {
        EXPECT_EQ(code_of_glyph_name(unencoded_glyph_name(code)), code);
    }
    EXPECT_EQ(unencoded_glyph_name(0xDA), "code_0xDA");
    for (const char* other : {"code_0x", "code_0xDAB", "code_0xG0", "Code_0x41", "uni0041"}) {
        EXPECT_EQ(code_of_glyph_name(other), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace glyphmint
