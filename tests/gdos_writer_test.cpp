// The bridge's GDOS writer: every glyph's ink and advance back through the
// GDOS reader in both byte orders, the horizontal offset table only where a
// glyph needs it, glyphmint's bytes where none does, and what it refuses;
// then the program's --little-endian and its text form's limits.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/bitmap_font.h"
#include "fnt_file.h"
#include "gdos_fixture.h"
#include "model/gdos_model.h"
#include "formats/gdos/gdos_reader.h"
#include "formats/gdos/gdos_writer.h"
#include "glyphmint.h"
#include "model/record_model.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using gdos_fixture::font_file;
using gdos_fixture::section;
using glyphmint_test::read_file;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

bitmap_font model_of(const std::string& bytes, const temp_dir& dir) {
    const std::string path = (dir / "source.vga").string();
    write_file(path, bytes);
    return font_from_gdos(read_gdos_font(path.c_str()), path.c_str());
}

// Each glyph as its code, advance and inked pixels from the pen.
std::string ink_and_advance(const bitmap_font& font) {
    std::string out;
    for (const bitmap_glyph& g : font.glyphs) {
        append_format(out, "%d +%d:", g.code, g.advance);
        const std::size_t row_bytes = glyph_row_bytes(g.width);
        for (std::int32_t r = 0; r < g.height; ++r) {
            for (std::int32_t x = 0; x < g.width; ++x) {
                if (get_bit(g.bits.data() + static_cast<std::size_t>(r) * row_bytes,
                            static_cast<unsigned>(x))) {
                    append_format(out, " %d,%d", g.x + x, g.y + g.height - 1 - r);
                }
            }
        }
        out += '\n';
    }
    return out;
}

// Codes 65..67 of cells 8 wide: offsets (2, 1), width 0, and (-2, -3).
section signed_offsets() {
    section s;
    s.last_ade = 67;
    s.offsets = {0, 8, 8, 16};
    s.pre_post = {{2, 1}, {0, 0}, {-2, -3}};
    return s;
}

// One character 57 wide in a form of 45 rows, a diagonal through it.
section large_cell() {
    section s;
    s.first_ade = 65;
    s.last_ade = 66;
    s.form_width = 8;
    s.form_height = 45;
    s.offsets = {0, 57, 57};
    s.form.assign(8 * 45, '\0');
    for (unsigned r = 0; r < 45; ++r) {
        s.form[r * 8 + r / 8] = static_cast<char>(0x80u >> (r % 8));
    }
    return s;
}

section with_extension() {
    section s;
    s.extended = true;
    s.extension = {{92, 7}, {148, 9}};
    return s;
}

// A glyph of another format: ink left of its pen and past its advance.
bitmap_font overhanging() {
    bitmap_font font;
    font.source = "model";
    font.metrics = {3, 1, 4, 75, 75};
    bitmap_glyph g;
    g.code = 'f';
    g.advance = 3;
    g.x = -2;
    g.y = -1;
    g.width = 7;
    g.height = 4;
    g.bits = {0x82, 0x44, 0x28, 0x10};
    font.glyphs.push_back(g);
    g.code = 'i';
    g.advance = 2;
    g.x = 0;
    g.width = 1;
    g.bits = {0x80, 0x80, 0x00, 0x80};
    font.glyphs.push_back(g);
    return font;
}

struct round_trip_case {
    const char* name;
    std::vector<section> sections;
    bool offsets;  // the file written has the horizontal offset table
};

// Any GDOS font written and read back keeps every glyph's ink and advance,
// in both byte orders, and carries the table exactly where it is needed.
TEST(GdosWriter, KeepsEveryGlyphsInkAndAdvance) {
    section three = signed_offsets();
    section more = large_cell();
    more.first_ade = 70;
    more.last_ade = 70;
    more.compressed = true;
    const round_trip_case cases[] = {
        {"plain", {section{}}, false},
        {"signed offsets and width 0", {signed_offsets()}, true},
        {"a cell of 57 in 45 rows", {large_cell()}, false},
        {"extension words", {with_extension()}, false},
        {"two sections, one compressed", {three, more}, true},
    };
    for (const round_trip_case& c : cases) {
        for (const bool source_little : {false, true}) {
            const temp_dir dir;
            const bitmap_font font = model_of(font_file(c.sections, source_little), dir);
            for (const bool big_endian : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + (source_little ? ", from LE" : ", from BE") +
                             (big_endian ? " to BE" : " to LE"));
                const std::string path = (dir / "out.fnt").string();
                write_gdos_font(font, path.c_str(), big_endian);
                const gdos_font back = read_gdos_font(path.c_str());
                EXPECT_EQ(back.big_endian, big_endian);
                ASSERT_EQ(back.sections.size(), 1u);
                EXPECT_EQ((back.sections[0].fields.flags & GDOS_HORIZONTAL_OFFSETS) != 0,
                          c.offsets);
                const bitmap_font again = font_from_gdos(back, path.c_str());
                EXPECT_EQ(ink_and_advance(again), ink_and_advance(font));
                EXPECT_EQ(again.properties, font.properties);
            }
        }
    }
}

// The table holds pre and post as bytes in that order whatever the byte
// order; it comes before the offset table, which the header points at.
TEST(GdosWriter, WritesTheHorizontalOffsetTableBeforeTheOffsets) {
    const temp_dir dir;
    const bitmap_font font = model_of(font_file({signed_offsets()}, false), dir);
    for (const bool big_endian : {true, false}) {
        SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
        const std::string path = (dir / "out.fnt").string();
        write_gdos_font(font, path.c_str(), big_endian);
        const std::string bytes = read_file(path).value_or("");
        const auto u16 = [&](std::size_t at) {
            const auto hi = static_cast<unsigned char>(bytes[big_endian ? at : at + 1]);
            const auto lo = static_cast<unsigned char>(bytes[big_endian ? at + 1 : at]);
            return static_cast<unsigned>(hi << 8 | lo);
        };
        const auto u32 = [&](std::size_t at) {
            return big_endian ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at);
        };
        EXPECT_EQ(u16(66) & 0x0002u, 0x0002u);
        EXPECT_EQ(u32(68), 88u);      // hor_table
        EXPECT_EQ(u32(72), 88u + 6);  // off_table
        EXPECT_EQ(u32(76), 88u + 6 + 8);
        EXPECT_EQ(bytes.substr(88, 6), std::string("\x02\x01\x00\x00\xFE\xFD", 6));
        EXPECT_EQ(u16(94), 0u);
        EXPECT_EQ(u16(96), 8u);
        EXPECT_EQ(u16(98), 8u);
        EXPECT_EQ(u16(100), 16u);
        EXPECT_EQ(bytes.size(), 88u + 6 + 8 + 4);
    }
}

// A font that needs no offsets gets glyphmint's own file of its record,
// byte for byte, but for a code the font lacks: the next code's offset (width
// 0, as GDOS systems read it) where glyphmint writes 0xFFFF; one whose ink overhangs its advance gets the table instead
// of wider cells.
TEST(GdosWriter, WritesGlyphmintsBytesWhereNoOffsetIsNeeded) {
    const temp_dir dir;
    write_file(dir / "tiny.fnt", glyphmint_test::tiny_5x5_font());
    const bitmap_font tiny = font_from_record(read_fnt_font((dir / "tiny.fnt").string().c_str()));
    const bitmap_font plain = model_of(font_file({section{}}, true), dir);
    for (const bitmap_font* font : {&tiny, &plain}) {
        font_record record = record_from_font(*font);
        for (std::size_t c = record.last_ade + std::size_t{1}; c-- > record.first_ade;) {
            if (record.off_table[c] == OFF_ABSENT) {
                record.off_table[c] = record.off_table[c + 1];
            }
        }
        write_fnt_font(record, (dir / "glyphmint.fnt").string().c_str());
        write_gdos_font(*font, (dir / "bridge.fnt").string().c_str(), true);
        EXPECT_EQ(read_file(dir / "bridge.fnt"), read_file(dir / "glyphmint.fnt"));
    }

    const bitmap_font font = overhanging();
    const std::string path = (dir / "f.fnt").string();
    write_gdos_font(font, path.c_str(), true);
    const gdos_font back = read_gdos_font(path.c_str());
    ASSERT_EQ(back.glyphs.size(), 2u);
    EXPECT_EQ(back.glyphs[0].width, 7);
    EXPECT_EQ(back.glyphs[0].pre, 2);
    EXPECT_EQ(back.glyphs[0].post, 2);
    EXPECT_EQ(back.glyphs[1].width, 2);
    EXPECT_EQ(back.glyphs[1].pre, 0);
    EXPECT_EQ(back.glyphs[1].post, 0);
    EXPECT_EQ(ink_and_advance(font_from_gdos(back, path.c_str())), ink_and_advance(font));
}

// What no GDOS file holds is refused before anything is written.
TEST(GdosWriter, RefusesWhatNoFileHolds) {
    bitmap_font far_left = overhanging();
    far_left.glyphs[0].x = -200;
    bitmap_font too_wide = overhanging();
    too_wide.glyphs.clear();
    for (int c = 0; c < 256; ++c) {
        bitmap_glyph g;
        g.code = c;
        g.advance = 300;
        too_wide.glyphs.push_back(g);
    }
    const struct {
        const char* name;
        bitmap_font font;
        bool big_endian;
        std::string message;
    } cases[] = {
        {"ink far left", far_left, true,
         "glyph 102: its ink lies 200 pixels left of its pen and ends 0 pixels past its "
         "advance; the horizontal offset table holds -128 to 127"},
        {"cells past 16-bit offsets", too_wide, true,
         "the glyphs' cells take 76800 columns, more than the 65534 that 16-bit offsets reach"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const temp_dir dir;
        const std::string path = (dir / "out.fnt").string();
        try {
            write_gdos_font(c.font, path.c_str(), c.big_endian);
            ADD_FAILURE() << "written";
        } catch (const fatal_error& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
        EXPECT_FALSE(read_file(path));
    }
}

}  // namespace
}  // namespace glyphmint

namespace glyphmint_test {
namespace {

using gdos_fixture::font_file;

// --little-endian anywhere on the command line writes the same file, saying
// that it holds a horizontal offset table glyphmint does not read; given
// twice it is no command, and it belongs to GDOS destinations alone. The
// text form widens cells and says whose spacing changes, and refuses what it
// cannot hold, naming the limit.
TEST(BridgeGdosOptions, LittleEndianAndTheTextFormsLimits) {
    gdos_fixture::section offsets;
    offsets.last_ade = 67;
    offsets.offsets = {0, 8, 8, 16};
    offsets.pre_post = {{2, 1}, {0, 0}, {-2, -3}};
    gdos_fixture::section large;
    large.last_ade = 65;
    large.form_width = 8;
    large.form_height = 45;
    large.offsets = {0, 57};
    large.form.assign(8 * 45, '\x01');
    const std::string source = font_file({offsets}, false);
    const temp_dir dir;
    write_file(dir / "in.fnt", source);
    write_file(dir / "large.fnt", font_file({large}, false));
    const auto with_table = [](const char* name) {
        return std::string(name) +
               ": written with a horizontal offset table for 2 glyphs, which GDOS systems read "
               "and glyphmint does not\ndone.\n";
    };
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"in.fnt", "-o", "be.fnt"}, dir.path()).err,
              with_table("be.fnt"));
    const std::string usage_start = "Usage: \n";
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--little-endian", "in.fnt", "-o", "a.fnt"}, 0, with_table("a.fnt")},
        {{"in.fnt", "--little-endian", "-o", "b.VGA"}, 0, with_table("b.VGA")},
        {{"-o", "c.tjl", "in.fnt", "--little-endian"}, 0, with_table("c.tjl")},
        {{"--little-endian", "in.fnt", "-o", "d.fnt", "--little-endian"}, 1, usage_start},
        {{"--little-endian", "in.fnt", "-o", "e.bdf"},
         1,
         "e.bdf: --little-endian is an option of FNT files\naborted.\n"},
        {{"in.fnt", "-o", "f.txt"},
         0,
         "the spacing of 1 glyph changes: widened to hold ink outside the advance\ndone.\n"},
        {{"large.fnt", "-o", "g.c"},
         1,
         "large.fnt: a font of cells 57 pixels wide and 45 rows: TXT and C hold cells of under 40 "
         "columns and 40 rows; convert it to BDF or FNT\naborted.\n"},
    };
    const std::string big = read_file(dir / "be.fnt").value_or("");
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        SCOPED_TRACE(line);
        const run_result run = run_program(GLYPHMINT_BRIDGE_BINARY, c.args, dir.path());
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    }
    // The little-endian files are one file, the big-endian one's numbers
    // turned round, and read back as the same font.
    const std::string little = read_file(dir / "a.fnt").value_or("");
    EXPECT_EQ(read_file(dir / "b.VGA"), little);
    EXPECT_EQ(read_file(dir / "c.tjl"), little);
    ASSERT_EQ(little.size(), big.size());
    EXPECT_EQ(little.substr(4, 32), big.substr(4, 32));
    EXPECT_EQ(little.substr(66, 2), (std::string{big[67], big[66]}));
    EXPECT_EQ(little.substr(88, 6), big.substr(88, 6));
    for (const char* name : {"a.fnt", "be.fnt"}) {
        ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {name, "-o", std::string(name) + ".bdf"},
                              dir.path())
                      .status,
                  0);
    }
    EXPECT_EQ(read_file(dir / "a.fnt.bdf"), read_file(dir / "be.fnt.bdf"));
    EXPECT_FALSE(read_file(dir / "d.fnt"));
    EXPECT_FALSE(read_file(dir / "e.bdf"));
    EXPECT_FALSE(read_file(dir / "g.c"));
}

// The byte order a GDOS file is written in: the source's, from a GDOS file,
// so that a conversion in place changes nothing; from other formats
// little-endian for the device types, which the systems that load them read
// only so, and big-endian for FNT; --little-endian and --big-endian choose,
// and both at once are refused, naming the destination.
TEST(BridgeGdosOptions, ByteOrderKeptOrChosen) {
    const temp_dir dir;
    const std::string big = font_file({gdos_fixture::section{}}, false);
    const std::string little = font_file({gdos_fixture::section{}}, true);
    write_file(dir / "big.vga", big);
    write_file(dir / "little.fnt", little);
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"big.vga", "-o", "font.bdf"}, dir.path())
                  .err,
              "done.\n");
    const struct {
        std::vector<std::string> args;
        const char* destination;
        std::optional<bool> little_endian;  // none: refused, nothing written
        std::string err;
    } cases[] = {
        {{"big.vga", "-o", "a.vga"}, "a.vga", false, "done.\n"},
        {{"little.fnt", "-o", "b.fnt"}, "b.fnt", true, "done.\n"},
        {{"little.fnt", "-o", "c.EGA"}, "c.EGA", true, "done.\n"},
        {{"font.bdf", "-o", "d.vga"}, "d.vga", true, "done.\n"},
        {{"font.bdf", "-o", "e.fnt"}, "e.fnt", false, "done.\n"},
        {{"font.bdf", "-o", "f.TJL", "--big-endian"}, "f.TJL", false, "done.\n"},
        {{"--little-endian", "font.bdf", "-o", "g.fnt"}, "g.fnt", true, "done.\n"},
        {{"big.vga", "--little-endian", "-o", "h.vga"}, "h.vga", true, "done.\n"},
        {{"--big-endian", "little.fnt", "-o", "i.fnt"}, "i.fnt", false, "done.\n"},
        {{"--big-endian", "little.fnt", "-o", "j.fnt", "--little-endian"},
         "j.fnt",
         std::nullopt,
         "j.fnt: --little-endian and --big-endian ask for both byte orders\naborted.\n"},
        {{"--big-endian", "little.fnt", "-o", "k.bdf"},
         "k.bdf",
         std::nullopt,
         "k.bdf: --big-endian is an option of FNT files\naborted.\n"},
        {{"--big-endian", "big.vga", "-o", "l.fnt", "--big-endian"},
         "l.fnt",
         std::nullopt,
         BRIDGE_USAGE},
    };
    for (const auto& c : cases) {
        std::string line;
        for (const std::string& arg : c.args) {
            line += " " + arg;
        }
        SCOPED_TRACE(line);
        const run_result run = run_program(GLYPHMINT_BRIDGE_BINARY, c.args, dir.path());
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, c.little_endian ? 0 : 1);
        const std::optional<std::string> written = read_file(dir / c.destination);
        if (!c.little_endian) {
            EXPECT_FALSE(written);
            continue;
        }
        EXPECT_EQ(written, *c.little_endian ? little : big);
    }
}

}  // namespace
}  // namespace glyphmint_test
