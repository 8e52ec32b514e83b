// GDOS fonts in the bridge's model: ink moved left by pre, advance the cell
// less both offsets, characters of width 0 as glyphs of advance 0 without a
// box, the chain's whole code range and the extension words in properties.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "model/bitmap_font.h"
#include "fnt_file.h"
#include "gdos_fixture.h"
#include "model/gdos_model.h"
#include "formats/gdos/gdos_reader.h"
#include "model/record_model.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using gdos_fixture::font_file;
using gdos_fixture::section;

bitmap_font model_of(const std::string& bytes) {
    const glyphmint_test::temp_dir dir;
    const std::string path = (dir / "font.vga").string();
    glyphmint_test::write_file(path, bytes);
    return font_from_gdos(read_gdos_font(path.c_str()), path.c_str());
}

std::int64_t number(const bitmap_font& font, const char* name) {
    const font_property* p = find_property(font, name);
    return p == nullptr ? -1 : p->number;
}

// Codes 65..67: widths 8, 0 (a code the font lacks) and 8; offsets (2, 1), (0, 0) and (-2, -3);
// then a compressed section for 70 with extension words.
TEST(GdosModel, PlacesEveryGlyphByItsOffsets) {
    section first;
    first.last_ade = 67;
    first.form_width = 2;
    first.offsets = {0, 8, 8, 16};
    first.pre_post = {{2, 1}, {0, 0}, {-2, -3}};
    first.extended = true;
    first.extension = {{92, 7}, {148, 9}};
    first.flags = 0x0008;
    first.fields = {{"top", 0}};
    section second;
    second.first_ade = 70;
    second.last_ade = 70;
    second.form_width = 1;
    second.offsets = {0, 6};
    second.form = "\xFC\x84";
    second.compressed = true;
    for (const bool little_endian : {false, true}) {
        SCOPED_TRACE(little_endian ? "little-endian" : "big-endian");
        const bitmap_font font = model_of(font_file({first, second}, little_endian));
        // Code 66, no columns moving no pen, is how GDOS files mark a code
        // the font lacks.
        ASSERT_EQ(font.glyphs.size(), 3u);
        const bitmap_glyph& a = font.glyphs[0];
        EXPECT_EQ(a.code, 65);
        EXPECT_EQ(a.x, -2);
        EXPECT_EQ(a.advance, 8 - 2 - 1);
        EXPECT_EQ(a.width, 8);
        EXPECT_EQ(a.height, 2);
        EXPECT_EQ(a.y, -1);  // top 0: one row above the baseline, one below
        EXPECT_EQ(a.bits, (std::vector<std::uint8_t>{0x81, 0x24}));
        const bitmap_glyph& c = font.glyphs[1];
        EXPECT_EQ(c.code, 67);
        EXPECT_EQ(c.x, 2);
        EXPECT_EQ(c.advance, 8 + 2 + 3);
        EXPECT_EQ(c.bits, (std::vector<std::uint8_t>{0x42, 0x18}));
        EXPECT_EQ(font.glyphs[2].code, 70);
        EXPECT_EQ(font.glyphs[2].bits, (std::vector<std::uint8_t>{0xFC, 0x84}));

        EXPECT_EQ(number(font, "GLYPHMINT_FIRST_ADE"), 65);
        EXPECT_EQ(number(font, "GLYPHMINT_LAST_ADE"), 70);
        EXPECT_EQ(number(font, "GLYPHMINT_FLAGS"), 0x0008);
        const font_property* words = find_property(font, GDOS_EXTENSION_PROPERTY);
        ASSERT_NE(words, nullptr);
        std::string expected = "7";
        for (int i = 0; i < 27; ++i) {
            expected += " 0";
        }
        EXPECT_EQ(words->text, expected + " 9");
        EXPECT_EQ(find_property(font, "SPACING")->text, "P");
    }
}

// A plain font that glyphmint's own reader takes gives the model that
// reader's record gives, and the file's byte order besides.
TEST(GdosModel, AgreesWithTheRecordPathOnPlainFonts) {
    const std::string bytes = font_file({section{}}, false);
    const glyphmint_test::temp_dir dir;
    const std::string path = (dir / "font.fnt").string();
    glyphmint_test::write_file(path, bytes);
    bitmap_font through_record = font_from_record(read_fnt_font(path.c_str()));
    through_record.source = path;
    through_record.extras.set(gdos_byte_order{true});
    EXPECT_EQ(font_from_gdos(read_gdos_font(path.c_str()), path.c_str()), through_record);
}

}  // namespace
}  // namespace glyphmint

namespace glyphmint {
namespace {

// The bridge reads GDOS fonts under every device extension, all lower or all
// upper case, as it reads .fnt; a mixed case is no type.
TEST(GdosNames, DeviceExtensionsReadAsFnt) {
    const glyphmint_test::temp_dir dir;
    glyphmint_test::write_file(dir / "a.fnt", font_file({section{}}, true));
    ASSERT_EQ(
        glyphmint_test::run_program(GLYPHMINT_BRIDGE_BINARY, {"a.fnt", "-o", "a.bdf"}, dir.path())
            .status,
        0);
    const auto expected = glyphmint_test::read_file(dir / "a.bdf");
    for (const char* ext : {"vga", "ega", "cga", "b30", "eps", "elq", "elo", "hph", "x20", "tjl"}) {
        std::string upper = ext;
        for (char& ch : upper) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        for (const std::string& name : {std::string("b.") + ext, "b." + upper}) {
            SCOPED_TRACE(name);
            glyphmint_test::write_file(dir / name, font_file({section{}}, true));
            const auto run = glyphmint_test::run_program(GLYPHMINT_BRIDGE_BINARY,
                                                         {name, "-o", "b.bdf"}, dir.path());
            EXPECT_EQ(run.status, 0);
            EXPECT_EQ(run.err, "done.\n");
            EXPECT_EQ(glyphmint_test::read_file(dir / "b.bdf"), expected);
        }
    }
    glyphmint_test::write_file(dir / "c.Vga", font_file({section{}}, true));
    EXPECT_EQ(
        glyphmint_test::run_program(GLYPHMINT_BRIDGE_BINARY, {"c.Vga", "-o", "c.bdf"}, dir.path())
            .err,
        "c.Vga: wrong file type; the bridge reads " + glyphmint_test::BRIDGE_READS +
            " and writes " + glyphmint_test::BRIDGE_WRITES + "\naborted.\n");
}

}  // namespace
}  // namespace glyphmint
