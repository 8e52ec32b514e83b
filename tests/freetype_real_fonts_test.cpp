// The FreeType road in against fonts and programs no one here made: every
// X11 PCF font of Debian's xfonts-base (public domain, see examples/ORIGIN.md)
// gives each glyph as pcf2bdf draws it in BDF, and the same GDOS font as our
// BDF reader makes of that BDF; DejaVu Sans Mono (fonts-dejavu-core) at 16
// pixels gives each glyph as FreeType renders it with the bridge's flags; the
// Windows FON files of fonts-wine give each face's glyphs as FreeType loads
// them. Each test skips, saying why, where those packages are not installed.

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/bdf/bdf_reader.h"
#include "model/bitmap_font.h"
#include "failure.h"
#include "formats/freetype/freetype_font.h"
#include "model/record_model.h"
#include "test_support.h"

namespace glyphmint {
namespace {

namespace fs = std::filesystem;
using glyphmint_test::read_file;
using glyphmint_test::temp_dir;

const fs::path MISC_FONTS = "/usr/share/fonts/X11/misc";
const fs::path DEJAVU_MONO = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
const fs::path WINE_FONTS = "/usr/share/wine/fonts";

std::vector<fs::path> files_ending(const fs::path& folder, const std::string& ending) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().ends_with(ending)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A glyph as a picture: its advance and its inked pixels as (x, y) from the
// pen, y upwards, row by row from the top and left to right in each row;
// blank rows and columns of the box do not count.
// Each pixel is one number, y * 65536 + x, the glyphs being far smaller.
struct picture {
    long advance = 0;
    std::vector<long> ink;
    bool operator==(const picture&) const = default;
};

long pixel(long x, long y) {
    return y * 65536 + x;
}

std::ostream& operator<<(std::ostream& os, const picture& p) {
    os << "advance " << p.advance << ", ink";
    for (const long v : p.ink) {
        const long q = v + 32768;
        const long y = q >= 0 ? q / 65536 : -((65535 - q) / 65536);
        os << " (" << v - y * 65536 << "," << y << ")";
    }
    return os;
}

picture picture_of(const bitmap_glyph& g) {
    picture p{g.advance, {}};
    p.ink.reserve(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    for (long r = 0; r < g.height; ++r) {
        for (long c = 0; c < g.width; ++c) {
            if ((g.bits[static_cast<std::size_t>(r) * row_bytes +
                        static_cast<std::size_t>(c / 8)] >>
                 (7 - c % 8)) &
                1) {
                p.ink.push_back(pixel(g.x + c, g.y + g.height - 1 - r));
            }
        }
    }
    return p;
}

// The numbers after a keyword, as many as the line has.
std::vector<long> numbers(std::string_view line) {
    std::vector<long> values;
    std::size_t at = line.find(' ');
    while (at != std::string_view::npos && at < line.size()) {
        while (at < line.size() && line[at] == ' ') {
            ++at;
        }
        long v = 0;
        const auto [end, ec] = std::from_chars(line.data() + at, line.data() + line.size(), v);
        if (ec != std::errc()) {
            break;
        }
        values.push_back(v);
        at = static_cast<std::size_t>(end - line.data());
    }
    return values;
}

// Every glyph with a code in a BDF file, read here on its own; the first of
// a code, as FreeType keeps it.
std::map<long, picture> bdf_pictures(std::string_view text) {
    std::map<long, picture> glyphs;
    const auto next_line = [&text](std::string_view& line) {
        if (text.empty()) {
            return false;
        }
        const std::size_t end = std::min(text.find('\n'), text.size());
        line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        return true;
    };
    std::string_view line;
    long code = -1, advance = 0;
    std::vector<long> box;
    while (next_line(line)) {
        if (line.starts_with("ENCODING ")) {
            code = numbers(line).at(0);
        } else if (line.starts_with("DWIDTH ")) {
            advance = numbers(line).at(0);
        } else if (line.starts_with("BBX ")) {
            box = numbers(line);
        } else if (line == "BITMAP" && code >= 0) {
            const long w = box.at(0), h = box.at(1), x = box.at(2), y = box.at(3);
            picture p{advance, {}};
            p.ink.reserve(static_cast<std::size_t>(std::max(w * h, 0L)));
            for (long r = 0; r < h && next_line(line); ++r) {
                for (long k = 0; k < w; ++k) {
                    const char c = line[static_cast<std::size_t>(k / 4)];
                    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                    if ((digit & (8 >> (k % 4))) != 0) {
                        p.ink.push_back(pixel(x + k, y + h - 1 - r));
                    }
                }
            }
            glyphs.emplace(code, std::move(p));
        }
    }
    return glyphs;
}

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// The font_record a conversion gives, or its failure, with its warnings.
struct gdos_outcome {
    font_record font;
    std::string failure;
    std::string warnings;
    bool operator==(const gdos_outcome&) const = default;
};

void PrintTo(const gdos_outcome& o, std::ostream* os) {
    *os << "failure \"" << o.failure << "\", warnings \"" << o.warnings << "\", ";
    PrintTo(o.font, os);
}

template <typename Read>
gdos_outcome gdos_of(Read read) {
    gdos_outcome out;
    testing::internal::CaptureStderr();
    try {
        out.font = read();
    } catch (const fatal_error& e) {
        out.failure = e.what();
    }
    out.warnings = testing::internal::GetCapturedStderr();
    return out;
}

TEST(FreetypeRealFonts, X11PcfEqualsPcf2bdfGlyphByGlyph) {
    const std::vector<fs::path> fonts = files_ending(MISC_FONTS, ".pcf.gz");
    if (fonts.empty()) {
        GTEST_SKIP() << "no fonts in " << MISC_FONTS << " (Debian package xfonts-base)";
    }
    if (!have_program("pcf2bdf")) {
        GTEST_SKIP() << "needs pcf2bdf (Debian package pcf2bdf)";
    }
    const temp_dir dir;
    const fs::path bdf = dir / "font.bdf";
    std::size_t glyphs = 0;
    for (const fs::path& path : fonts) {
        SCOPED_TRACE(path.string());
        const std::string command =
            "zcat '" + path.string() + "' | pcf2bdf -o '" + bdf.string() + "' 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::map<long, picture> expected = bdf_pictures(read_file(bdf).value_or(""));
        const bitmap_font font = read_freetype_font(path.c_str(), 0);
        ASSERT_EQ(font.glyphs.size(), expected.size());
        for (const bitmap_glyph& g : font.glyphs) {
            const auto found = expected.find(g.code);
            ASSERT_NE(found, expected.end()) << "code " << g.code;
            EXPECT_EQ(picture_of(g), found->second) << "code " << g.code;
        }
        glyphs += font.glyphs.size();
        // The same GDOS font both ways, header, warnings and failures included.
        bitmap_font named = font;
        named.source = bdf.string();
        EXPECT_EQ(gdos_of([&] { return record_from_font(named); }),
                  gdos_of([&] { return record_from_font(read_bdf_font(bdf.c_str())); }));
    }
    std::printf("%zu PCF fonts, %zu glyphs\n", fonts.size(), glyphs);
}

// Every glyph FreeType itself gives with the bridge's flags, by code: face
// index of the file, then either a strike's place (pixels 0) or pixels per
// em; the Unicode map when the face has one, else its first map.
std::map<long, picture> freetype_pictures(const fs::path& path, FT_Long index, FT_Int strike,
                                          FT_UInt pixels, std::size_t& unloaded) {
    std::map<long, picture> glyphs;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    EXPECT_EQ(FT_New_Face(library, path.c_str(), index, &face), 0);
    EXPECT_EQ(pixels != 0 ? FT_Set_Pixel_Sizes(face, 0, pixels) : FT_Select_Size(face, strike), 0);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        EXPECT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0);
    }
    FT_UInt glyph = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &glyph); glyph != 0;
         code = FT_Get_Next_Char(face, code, &glyph)) {
        // The bridge leaves out, with its warning, what FreeType cannot load.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) {
            ++unloaded;
            continue;
        }
        const FT_GlyphSlot slot = face->glyph;
        EXPECT_EQ(slot->bitmap.pixel_mode, FT_PIXEL_MODE_MONO);
        EXPECT_EQ(slot->advance.x % 64, 0);
        picture p{slot->advance.x / 64, {}};
        for (unsigned r = 0; r < slot->bitmap.rows; ++r) {
            const unsigned char* row =
                slot->bitmap.buffer + static_cast<long>(r) * slot->bitmap.pitch;
            for (unsigned c = 0; c < slot->bitmap.width; ++c) {
                if ((row[c / 8] & (0x80 >> (c % 8))) != 0) {
                    p.ink.push_back(pixel(slot->bitmap_left + static_cast<long>(c),
                                          slot->bitmap_top - 1 - static_cast<long>(r)));
                }
            }
        }
        glyphs.emplace(static_cast<long>(code), std::move(p));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return glyphs;
}

void expect_same_glyphs(const bitmap_font& font, const std::map<long, picture>& expected) {
    ASSERT_EQ(font.glyphs.size(), expected.size());
    for (const bitmap_glyph& g : font.glyphs) {
        const auto found = expected.find(g.code);
        ASSERT_NE(found, expected.end()) << "code " << g.code;
        EXPECT_EQ(picture_of(g), found->second) << "code " << g.code;
    }
}

TEST(FreetypeRealFonts, OutlineFontAt16PixelsAsFreetypeRendersIt) {
    if (!fs::exists(DEJAVU_MONO)) {
        GTEST_SKIP() << "no " << DEJAVU_MONO << " (Debian package fonts-dejavu-core)";
    }
    const bitmap_font font = read_freetype_font(DEJAVU_MONO.c_str(), 16);
    std::size_t unloaded = 0;
    expect_same_glyphs(font, freetype_pictures(DEJAVU_MONO, 0, 0, 16, unloaded));
    EXPECT_EQ(unloaded, 0u);
    EXPECT_EQ(font.name, "DejaVu Sans Mono Book");
    // One fixed advance, and every glyph of codes 0 to 255 in the GDOS font.
    std::set<std::int32_t> advances;
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code >= 32 && g.code < 127) {
            advances.insert(g.advance);
        }
        EXPECT_EQ(g.unicode, g.code);
    }
    EXPECT_EQ(advances, std::set<std::int32_t>{10});
    const font_record gdos = record_from_font(font);
    EXPECT_EQ(gdos.first_ade, 32);
    EXPECT_EQ(gdos.last_ade, 255);
}

TEST(FreetypeRealFonts, EveryWindowsFonFaceAsFreetypeLoadsIt) {
    const std::vector<fs::path> fonts = files_ending(WINE_FONTS, ".fon");
    if (fonts.empty()) {
        GTEST_SKIP() << "no FON files in " << WINE_FONTS << " (Debian package fonts-wine)";
    }
    std::size_t faces = 0, damaged = 0;
    for (const fs::path& path : fonts) {
        SCOPED_TRACE(path.string());
        FT_Library library = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&library), 0);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(library, path.c_str(), -1, &face), 0);
        const FT_Long count = face->num_faces;
        FT_Done_Face(face);
        std::vector<int> heights;
        for (FT_Long i = 0; i < count; ++i) {
            ASSERT_EQ(FT_New_Face(library, path.c_str(), i, &face), 0);
            ASSERT_EQ(face->num_fixed_sizes, 1);
            heights.push_back(face->available_sizes[0].height);
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        for (FT_Long i = 0; i < count; ++i) {
            const int h = heights[static_cast<std::size_t>(i)];
            // A height that two faces share gives the first of them.
            if (std::find(heights.begin(), heights.end(), h) != heights.begin() + i) {
                continue;
            }
            SCOPED_TRACE("face " + std::to_string(i));
            testing::internal::CaptureStderr();
            const bitmap_font font = read_freetype_font(path.c_str(), count == 1 ? 0 : h);
            const std::string warnings = testing::internal::GetCapturedStderr();
            std::size_t unloaded = 0;
            expect_same_glyphs(font, freetype_pictures(path, i, 0, 0, unloaded));
            if (unloaded > 0) {
                EXPECT_EQ(warnings, path.string() + ": left out " + std::to_string(unloaded) +
                                        " glyph" + (unloaded == 1 ? "" : "s") +
                                        " that FreeType cannot load (broken file)\n");
                ++damaged;
            } else {
                EXPECT_EQ(warnings, "");
            }
            const font_property* registry = find_property(font, "CHARSET_REGISTRY");
            ASSERT_NE(registry, nullptr);
            EXPECT_EQ(registry->text, "FONTSPECIFIC");
            ++faces;
        }
    }
    std::printf("%zu FON files, %zu faces, %zu with glyphs FreeType cannot load\n", fonts.size(),
                faces, damaged);
}

std::string failure_of(const fs::path& path, int size) {
    try {
        read_freetype_font(path.c_str(), size);
    } catch (const fatal_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(FreetypeRealFonts, SizesAFileDoesNotHoldAreRefusedWithThoseItHolds) {
    const fs::path sans = WINE_FONTS / "sserife.fon";
    if (!fs::exists(sans) || !fs::exists(DEJAVU_MONO)) {
        GTEST_SKIP() << "needs " << sans << " and " << DEJAVU_MONO
                     << " (Debian packages fonts-wine, fonts-dejavu-core)";
    }
    EXPECT_EQ(failure_of(sans, 0),
              sans.string() + " holds 13, 16, 20 pixels high: choose one with --size");
    EXPECT_EQ(failure_of(sans, 14),
              sans.string() + " holds no font 14 pixels high, only 13, 16, 20");
    EXPECT_EQ(failure_of(sans, 16), "(no error)");
    EXPECT_EQ(failure_of(DEJAVU_MONO, 0),
              DEJAVU_MONO.string() + ": an outline font is rendered at a size: give --size PIXELS");
}

}  // namespace
}  // namespace glyphmint
