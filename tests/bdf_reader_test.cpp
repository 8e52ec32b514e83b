// The BDF reader takes a glyph's lines in the plain form most files have
// where they stand in its buffer, and any other line as a line: a font of
// thousands of glyphs (past many of the reader's blocks), written plainly,
// with CR LF line ends, and with every line made one the plain form does not
// take, reads as the same model every way, its lines counted alike; a fault
// in a glyph fails with the same message on the same line every way; read
// for a GDOS form it checks but does not keep the glyphs no such form takes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "failure.h"
#include "font_record.h"
#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "model/bitmap_font.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// How each line of the generated font is written.
enum class form { PLAIN, CR_LF, LINE_BY_LINE };

// A font of 3000 glyphs of pseudo-random sizes, codes and bits, in form.
// Runs of glyphs share their advance and box, as in most fonts; some rows
// carry padding digits, some digits are lower case; some glyphs are
// unencoded with a code of another encoding.
std::string generated_bdf(form how) {
    const std::string end = how == form::CR_LF ? "\r\n" : "\n";
    // Lines the plain form does not take: a blank before the line end.
    const std::string keyword_end = how == form::LINE_BY_LINE ? " " + end : end;
    std::mt19937 random(20251222);
    std::string text = "STARTFONT 2.1" + end + "FONT generated" + end + "SIZE 16 75 75" + end +
                       "FONTBOUNDINGBOX 40 40 0 -8" + end + "STARTPROPERTIES 2" + end +
                       "FONT_ASCENT 30" + end + "FONT_DESCENT 8" + end + "ENDPROPERTIES" + end +
                       "CHARS 3000" + end;
    int w = 8;
    int h = 16;
    for (int i = 0; i < 3000; ++i) {
        if (random() % 16 == 0) {
            w = static_cast<int>(random() % 40);
            h = static_cast<int>(random() % 40);
        }
        text += "STARTCHAR glyph" + std::to_string(i) + keyword_end;
        if (i % 97 == 5) {
            text += "ENCODING -1 " + std::to_string(500 + i) + keyword_end;
        } else {
            text += "ENCODING " + std::to_string(i < 200 ? i : 1000 + i) + keyword_end;
        }
        text += "SWIDTH 500 0" + keyword_end;
        text += "DWIDTH " + std::to_string(w + 1) + " 0" + keyword_end;
        text += "BBX " + std::to_string(w) + ' ' + std::to_string(h) + " 0 -" +
                std::to_string(h / 4) + keyword_end;
        if (how == form::LINE_BY_LINE) {
            text += "COMMENT between" + end;
        }
        text += "BITMAP" + end;
        const int digits = 2 * ((w + 7) / 8);
        for (int r = 0; r < h; ++r) {
            for (int d = 0; d < digits; ++d) {
                const char* hex = random() % 8 == 0 ? "0123456789abcdef" : "0123456789ABCDEF";
                text += hex[random() % 16];
            }
            if (random() % 50 == 0) {
                text += "00";
            }
            text += end;
        }
        text += "ENDCHAR" + end;
    }
    return text + "ENDFONT" + end;
}

TEST(BdfReader, PlainGlyphsReadAsLineByLineOnes) {
    const temp_dir dir;
    std::vector<bitmap_font> fonts;
    for (const form how : {form::PLAIN, form::CR_LF, form::LINE_BY_LINE}) {
        const std::string path = (dir / ("font" + std::to_string(fonts.size()) + ".bdf")).string();
        write_file(path, generated_bdf(how));
        fonts.push_back(read_bdf_font(path.c_str()));
        fonts.back().source.clear();
        // Read in memory, block by block as from the file, it is the same.
        const std::string text = generated_bdf(how);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        bitmap_font held = bdf_font_from_bytes(bytes, path.c_str());
        held.source.clear();
        EXPECT_TRUE(held == fonts.back()) << "read in memory";
    }
    // Every way counts the lines alike: a fault after the last glyph is
    // placed on the line it is on.
    for (const form how : {form::PLAIN, form::CR_LF, form::LINE_BY_LINE}) {
        std::string text = generated_bdf(how);
        const std::size_t endfont = text.rfind("ENDFONT");
        text.replace(endfont, 7, "ENDCHAR");
        const std::size_t line = static_cast<std::size_t>(
            std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(endfont), '\n') +
            1);
        const std::string path = (dir / "faulty.bdf").string();
        write_file(path, text);
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        for (const bool in_memory : {false, true}) {
            try {
                if (in_memory) {
                    bdf_font_from_bytes(bytes, path.c_str());
                } else {
                    read_bdf_font(path.c_str());
                }
                ADD_FAILURE() << "no failure";
            } catch (const fatal_error& failure) {
                EXPECT_EQ(std::string(failure.detail()),
                          path + " line " + std::to_string(line) + ": ENDCHAR outside a glyph");
            }
        }
    }
    ASSERT_EQ(fonts[0].glyphs.size(), 3000u);
    EXPECT_EQ(fonts[0].glyphs[5].code, NO_CODE);
    EXPECT_EQ(fonts[0].glyphs[5].other_code, 505);
    EXPECT_EQ(fonts[0].glyphs[2999].code, 3999);
    EXPECT_EQ(fonts[0].glyphs[2999].name, "glyph2999");
    for (std::size_t k = 0; k < fonts.size(); ++k) {
        SCOPED_TRACE("form " + std::to_string(k));
        EXPECT_EQ(fonts[k].name, fonts[0].name);
        EXPECT_EQ(fonts[k].metrics, fonts[0].metrics);
        EXPECT_EQ(fonts[k].properties, fonts[0].properties);
        ASSERT_EQ(fonts[k].glyphs.size(), fonts[0].glyphs.size());
        for (std::size_t g = 0; g < fonts[0].glyphs.size(); ++g) {
            const bitmap_glyph& a = fonts[0].glyphs[g];
            const bitmap_glyph& b = fonts[k].glyphs[g];
            ASSERT_EQ(b.name, "glyph" + std::to_string(g)) << "glyph " << g;
            ASSERT_EQ(b.code, a.code) << "glyph " << g;
            ASSERT_EQ(b.other_code, a.other_code) << "glyph " << g;
            ASSERT_EQ(b.advance, a.advance) << "glyph " << g;
            ASSERT_EQ(b.x, a.x) << "glyph " << g;
            ASSERT_EQ(b.y, a.y) << "glyph " << g;
            ASSERT_EQ(b.width, a.width) << "glyph " << g;
            ASSERT_EQ(b.height, a.height) << "glyph " << g;
            ASSERT_EQ(b.bits, a.bits) << "glyph " << g;
        }
    }
}

// Read for a GDOS form, a font keeps its glyphs of codes up to 255 and those
// without a code and only counts the others, in every form; a fault in one
// of those others fails as it does in a font read whole.
TEST(BdfReader, GlyphsPastGdosCodesAreCheckedAndCounted) {
    const temp_dir dir;
    for (const form how : {form::PLAIN, form::CR_LF, form::LINE_BY_LINE}) {
        const std::string text = generated_bdf(how);
        const std::string path = (dir / "font.bdf").string();
        write_file(path, text);
        const bitmap_font whole = read_bdf_font(path.c_str());
        const bitmap_font gdos = read_bdf_font(path.c_str(), bdf_glyphs::GDOS_CODES);
        std::vector<bitmap_glyph> kept;
        for (const bitmap_glyph& g : whole.glyphs) {
            if (g.code <= static_cast<std::int32_t>(HIGHEST_CODE)) {
                kept.push_back(g);
            }
        }
        ASSERT_EQ(gdos.glyphs.size(), kept.size());
        for (std::size_t g = 0; g < kept.size(); ++g) {
            ASSERT_TRUE(gdos.glyphs[g] == kept[g])
                << "glyph " << g << ": " << gdos.glyphs[g].name << " / " << kept[g].name;
        }
        EXPECT_EQ(gdos.glyphs_not_held,
                  static_cast<std::int64_t>(whole.glyphs.size() - kept.size()));
        EXPECT_EQ(gdos.properties, whole.properties);

        // A fault in the last row of glyph 2000 (code 3000).
        std::string faulty = text;
        const std::size_t at = faulty.find("ENDCHAR", faulty.find("STARTCHAR glyph2000"));
        faulty[at - 2 - (how == form::CR_LF ? 1 : 0)] = 'G';
        write_file(path, faulty);
        std::string messages[2];
        for (const bdf_glyphs keep : {bdf_glyphs::ALL, bdf_glyphs::GDOS_CODES}) {
            try {
                read_bdf_font(path.c_str(), keep);
            } catch (const fatal_error& failure) {
                messages[keep == bdf_glyphs::ALL ? 0 : 1] = failure.detail();
            }
        }
        EXPECT_NE(messages[0], "");
        EXPECT_EQ(messages[1], messages[0]);
    }
}

// A fault in a glyph fails alike, with the same message on the same line,
// whether its lines are plain (taken where they stand in the buffer, and
// those after ENCODING at once when they repeat the last glyph's) or not.
struct glyph_fault {
    const char* name;
    const char* line;         // a line of glyph C, changed to replacement
    const char* replacement;  // nullptr: the line left out
    const char* reported;     // the line the fault is placed on, from glyph C on
    const char* message;
};

const glyph_fault GLYPH_FAULTS[] = {
    {"code_given_twice", "ENCODING 67", "ENCODING 65", "ENCODING 65", "code 65 given twice"},
    {"negative_advance", "DWIDTH 8 0", "DWIDTH -1 0", "DWIDTH -1 0", "DWIDTH: negative advance -1"},
    {"negative_size", "BBX 8 8 0 -2", "BBX 8 -1 0 -2", "BBX 8 -1 0 -2", "BBX: negative size"},
    {"row_short_of_a_wide_box", "BBX 8 8 0 -2", "BBX 300 8 0 -2", "18",
     "bitmap row of 2 hex digits where BBX needs 76"},
    {"no_encoding", "ENCODING 67", nullptr, "BITMAP", "BITMAP before ENCODING"},
    {"no_box", "BBX 8 8 0 -2", nullptr, "BITMAP", "BITMAP before BBX"},
    {"no_advance", "DWIDTH 8 0", nullptr, "BITMAP", "BITMAP before DWIDTH"},
    {"endchar_before_bitmap", "BITMAP", "ENDCHAR", "ENDCHAR", "ENDCHAR before BITMAP"},
    {"bad_hex_digit", "42", "4G", "4G", "bad hex digit in a bitmap row"},
    {"row_missing", "00", nullptr, "ENDCHAR", "7 bitmap rows where BBX gives 8"},
    {"no_endchar", "ENDCHAR", "ENDFONT", "ENDFONT", "ENDCHAR expected after 8 bitmap rows"},
};

void PrintTo(const glyph_fault& fault, std::ostream* out) {
    *out << fault.name;
}

class BdfGlyphFault : public testing::TestWithParam<glyph_fault> {};

TEST_P(BdfGlyphFault, FailsAlikeInEveryForm) {
    const glyph_fault& fault = GetParam();
    std::vector<std::string> lines = {"STARTFONT 2.1", "FONT faults", "SIZE 8 75 75",
                                      "FONTBOUNDINGBOX 8 8 0 -2", "CHARS 3"};
    for (const char* glyph : {"A", "B", "C"}) {
        lines.push_back(std::string("STARTCHAR ") + glyph);
        lines.push_back("ENCODING " + std::to_string(static_cast<int>(glyph[0])));
        for (const char* line : {"SWIDTH 500 0", "DWIDTH 8 0", "BBX 8 8 0 -2", "BITMAP", "18", "24",
                                 "42", "7E", "42", "42", "00", "00", "ENDCHAR"}) {
            lines.emplace_back(line);
        }
    }
    lines.emplace_back("ENDFONT");
    const auto glyph_c = std::find(lines.begin(), lines.end(), "STARTCHAR C") - lines.begin();
    const auto changed = std::find(lines.begin() + glyph_c, lines.end(), fault.line);
    ASSERT_NE(changed, lines.end());
    if (fault.replacement == nullptr) {
        lines.erase(changed);
    } else {
        *changed = fault.replacement;
    }
    const auto reported = std::find(lines.begin() + glyph_c, lines.end(), fault.reported);
    ASSERT_NE(reported, lines.end());
    const std::string line_no = std::to_string(reported - lines.begin() + 1);

    const temp_dir dir;
    const std::string path = (dir / "faulty.bdf").string();
    // Plain; with CR LF line ends; with a blank before each line end.
    for (const char* end : {"\n", "\r\n", " \n"}) {
        SCOPED_TRACE("line end " + testing::PrintToString(std::string(end)));
        std::string text;
        for (const std::string& line : lines) {
            text += line + end;
        }
        write_file(path, text);
        for (const bdf_glyphs keep : {bdf_glyphs::ALL, bdf_glyphs::GDOS_CODES}) {
            try {
                read_bdf_font(path.c_str(), keep);
                ADD_FAILURE() << "no failure";
            } catch (const fatal_error& failure) {
                EXPECT_EQ(std::string(failure.detail()),
                          path + " line " + line_no + ": " + fault.message);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, BdfGlyphFault, testing::ValuesIn(GLYPH_FAULTS),
                         [](const testing::TestParamInfo<glyph_fault>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace glyphmint

namespace {

using glyphmint_test::read_file;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// A glyph whose advance changed after it was read has its SWIDTH derived from
// the new advance; its other metric lines stay.
TEST(BdfMetricLines, KeptSwidthOnlyWhileTheAdvanceIsTheOneReadWithIt) {
    const temp_dir dir;
    const std::string head =
        "STARTFONT 2.1\nFONT test\nSIZE 10 75 75\nFONTBOUNDINGBOX 2 2 0 0\n"
        "STARTPROPERTIES 2\nFONT_ASCENT 2\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
        "STARTCHAR A\nENCODING 65\n";
    const std::string tail = "BBX 2 2 0 0\nBITMAP\nC0\n40\nENDCHAR\nENDFONT\n";
    write_file(dir / "in.bdf", head + "SWIDTH 1000 0\nDWIDTH 4 0\nVVECTOR 1 2\n" + tail);
    glyphmint::bitmap_font font = glyphmint::read_bdf_font((dir / "in.bdf").c_str());
    ASSERT_EQ(font.glyphs.size(), 1u);
    glyphmint::write_bdf_font(font, (dir / "same.bdf").c_str());
    EXPECT_EQ(read_file(dir / "same.bdf"),
              head + "SWIDTH 1000 0\nDWIDTH 4 0\nVVECTOR 1 2\n" + tail);
    font.glyphs[0].advance = 5;
    glyphmint::write_bdf_font(font, (dir / "changed.bdf").c_str());
    EXPECT_EQ(read_file(dir / "changed.bdf"),
              head + "SWIDTH 480 0\nDWIDTH 5 0\nVVECTOR 1 2\n" + tail);
}

}  // namespace
