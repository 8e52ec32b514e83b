// BDF written with a character set, as tools no one here made read it:
// FreeType finds every glyph under its Unicode character and none under
// another; bdftopcf takes it with no word but its note on each code point
// past U+FFFF; and X11's Unicode misc-fixed font 6x13 (xfonts-base, public
// domain, see examples/ORIGIN.md) becomes a GDOS font of each built-in set
// glyph for glyph. Each test skips, saying why, where its tools are missing.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "characters/character_mapping.h"
#include "characters/character_set.h"
#include "failure.h"
#include "model/record_model.h"
#include "test_support.h"

#if GLYPHMINT_WITH_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#endif

namespace glyphmint {
namespace {

namespace fs = std::filesystem;
using glyphmint_test::code_font;
using glyphmint_test::read_file;
using glyphmint_test::temp_dir;

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

character_set builtin(std::string_view name) {
    return *builtin_character_set(name);
}

// A font of every code 0 to 255 written as BDF with set.
fs::path written_with(const character_set& set, const temp_dir& dir) {
    bitmap_font font = font_from_record(code_font(0, 255));
    encode_characters(font, set);
    const fs::path path = dir / (set.name() + ".bdf");
    write_bdf_font(font, path.string().c_str());
    return path;
}

// The character each code of a font of every code is written under.
std::map<char32_t, unsigned> written_characters(const character_set& set) {
    code_mask all;
    all.set();
    const auto characters = unicode_characters(set, all);
    std::map<char32_t, unsigned> code_of;
    for (unsigned code = 0; code < 256; ++code) {
        if (characters[code]) {
            code_of[*characters[code]] = code;
        }
    }
    return code_of;
}

TEST(FreeType, FindsEveryGlyphUnderItsCharacterOnly) {
#if GLYPHMINT_WITH_FREETYPE
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    const temp_dir dir;
    for (const std::string_view name : BUILTIN_CHARACTER_SETS) {
        SCOPED_TRACE(std::string(name));
        const character_set set = builtin(name);
        const fs::path path = written_with(set, dir);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.string().c_str(), 0, &face), 0);
        const char* encoding = nullptr;
        const char* registry = nullptr;
        ASSERT_EQ(FT_Get_BDF_Charset_ID(face, &encoding, &registry), 0);
        EXPECT_STREQ(registry, "ISO10646");
        EXPECT_STREQ(encoding, "1");
        ASSERT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);

        // Every character of the map leads to the glyph drawn for the code
        // that was written under it, and every one written is in the map.
        std::map<char32_t, unsigned> expected = written_characters(set);
        std::map<char32_t, unsigned> found;
        FT_UInt index = 0;
        for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0;
             c = FT_Get_Next_Char(face, c, &index)) {
            ASSERT_EQ(FT_Load_Glyph(face, index, FT_LOAD_DEFAULT), 0);
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            ASSERT_GE(bitmap.rows, 1u);
            // The glyph's tight box: a full top row, then the code's bits.
            found[static_cast<char32_t>(c)] = bitmap.rows > 1 ? bitmap.buffer[bitmap.pitch] : 0;
        }
        EXPECT_EQ(found, expected);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
#else
    GTEST_SKIP() << "built without FreeType (Debian package libfreetype-dev)";
#endif
}

TEST(Bdftopcf, NotesOnlyTheCodePointsPcfCannotHold) {
    if (!have_program("bdftopcf")) {
        GTEST_SKIP() << "needs bdftopcf (Debian package xfonts-utils)";
    }
    const temp_dir dir;
    const std::map<std::string_view, int> past_ffff = {
        {"system", 15}, {"desktop", 3}, {"cp437", 0}, {"latin1", 0}};
    for (const auto& [name, count] : past_ffff) {
        const character_set set = builtin(name);
        const fs::path path = written_with(set, dir);
        const fs::path err = dir / "err";
        const int status = std::system(("bdftopcf -o '" + (dir / "out.pcf").string() + "' '" +
                                        path.string() + "' 2>'" + err.string() + "'")
                                           .c_str());
        EXPECT_EQ(status, 0) << name;
        std::istringstream lines(glyphmint_test::read_file(err).value_or(""));
        std::string line;
        int notes = 0;
        while (std::getline(lines, line)) {
            const auto at = line.find("has encoding too large (");
            const bool note = line.starts_with("BDF Error on line ") && at != std::string::npos &&
                              std::stol(line.substr(at + 24)) > 0xFFFF;
            EXPECT_TRUE(note) << name << ": bdftopcf said " << line;
            notes += note;
        }
        EXPECT_EQ(notes, count) << name;
    }
}

// A glyph as a BDF gives it, read here without the bridge: its advance and
// its inked pixels as (x, y) from the origin, y upwards.
struct picture {
    long advance = 0;
    std::set<std::pair<long, long>> ink;

    bool operator==(const picture&) const = default;
};

std::map<long, picture> bdf_pictures(const std::string& text) {
    std::map<long, picture> glyphs;
    std::istringstream in(text);
    std::string line;
    long code = -1, advance = 0, w = 0, h = 0, x = 0, y = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        if (keyword == "ENCODING") {
            words >> code;
        } else if (keyword == "DWIDTH") {
            words >> advance;
        } else if (keyword == "BBX") {
            words >> w >> h >> x >> y;
        } else if (keyword == "BITMAP") {
            picture p{advance, {}};
            for (long r = 0; r < h && std::getline(in, line); ++r) {
                for (long k = 0; k < w; ++k) {
                    const char c = line[static_cast<std::size_t>(k / 4)];
                    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                    if ((digit & (8 >> (k % 4))) != 0) {
                        p.ink.insert({x + k, y + h - 1 - r});
                    }
                }
            }
            if (code >= 0) {
                glyphs[code] = p;
            }
        }
    }
    return glyphs;
}

// The cell of code in a GDOS font, as a picture: ink from the origin at the
// cell's left edge, the baseline under row top.
picture cell_picture(const font_record& font, unsigned code) {
    picture p{font.width_table[code], {}};
    for (unsigned r = 0; r < font.form_height; ++r) {
        for (unsigned j = 0; j < font.width_table[code]; ++j) {
            if (get_bit(font.dat_table.data() + std::size_t{r} * font.form_width,
                        font.off_table[code] + j) != 0) {
                p.ink.insert({long{j}, long{font.top} - long{r}});
            }
        }
    }
    return p;
}

TEST(UnicodeFont, BecomesAFontOfEachSetGlyphForGlyph) {
    const fs::path source = "/usr/share/fonts/X11/misc/6x13.pcf.gz";
    if (!fs::exists(source) || !have_program("pcf2bdf")) {
        GTEST_SKIP() << "needs " << source << " and pcf2bdf (Debian packages xfonts-base, pcf2bdf)";
    }
    const temp_dir dir;
    const fs::path bdf = dir / "6x13.bdf";
    ASSERT_EQ(
        std::system(("zcat '" + source.string() + "' | pcf2bdf -o '" + bdf.string() + "'").c_str()),
        0);
    const std::string text = read_file(bdf).value_or("");
    ASSERT_NE(text.find("CHARSET_REGISTRY \"ISO10646\""), std::string::npos);
    const std::map<long, picture> glyphs = bdf_pictures(text);
    for (const std::string_view name : BUILTIN_CHARACTER_SETS) {
        SCOPED_TRACE(std::string(name));
        const character_set set = builtin(name);
        bitmap_font font = read_bdf_font(bdf.string().c_str());
        testing::internal::CaptureStderr();
        decode_characters(font, &set);
        const font_record record = record_from_font(font);
        (void)testing::internal::GetCapturedStderr();
        // Every glyph of 6x13 lies inside its 6-column cell, from 11 rows
        // above the baseline to 2 below.
        ASSERT_EQ(record.top, 10);
        int drawn = 0;
        for (unsigned code = 0; code < 256; ++code) {
            const picture* want = nullptr;
            for (const char32_t point : set.code_points(code)) {
                const auto found = glyphs.find(static_cast<long>(point));
                if (found != glyphs.end()) {
                    want = &found->second;
                    break;
                }
            }
            const bool present = code >= record.first_ade && code <= record.last_ade &&
                                 record.off_table[code] != OFF_ABSENT;
            ASSERT_EQ(present, want != nullptr) << "code " << code;
            if (want != nullptr) {
                EXPECT_TRUE(cell_picture(record, code) == *want) << "code " << code;
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 190);
    }
}

}  // namespace
}  // namespace glyphmint
