// The FreeType road in with inputs made here: what FreeType cannot read ends
// in the bridge's message form, naming the file and giving FreeType's reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"
#include "formats/freetype/freetype_font.h"
#include "test_support.h"
#include "truetype_builder.h"

namespace glyphmint {
namespace {

// Turns the outcome into text, so that a read that succeeds shows up as a mismatch instead of
// passing unseen. The name handed in, f.pcf, is the prefix expected in the messages.
std::string failure_of(const std::vector<std::uint8_t>& bytes, int size) {
    try {
        freetype_font_from_bytes(bytes, "f.pcf", size);
    } catch (const fatal_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(FreetypeFont, FailuresNameTheFileAndFreetypesReason) {
    const std::vector<std::uint8_t> text = {'n', 'o', ' ', 'f', 'o', 'n', 't', '\n'};
    // A PCF header with a table count and nothing after it.
    const std::vector<std::uint8_t> pcf_cut = {0x01, 'f', 'c', 'p', 9, 0, 0, 0};
    EXPECT_EQ(failure_of({}, 0), "f.pcf: an empty file holds no font");
    // FreeType's own words, which its versions may change.
    for (const auto& bytes : {text, pcf_cut}) {
        // Size 12 lies inside 1..1024, so what fails is the content.
        const std::string failure = failure_of(bytes, 12);
        // The prefix takes 7 characters, so a length above 14 demands at least 8 characters of
        // reason without fixing its wording.
        EXPECT_TRUE(failure.starts_with("f.pcf: ") && failure.size() > 14) << failure;
    }
    // These bytes are no font either, yet the size is what gets reported. 1025 is the first value
    // past the upper bound.
    EXPECT_EQ(failure_of(text, -1), "f.pcf: size -1 outside 1..1024 pixels");
    EXPECT_EQ(failure_of(text, 1025), "f.pcf: size 1025 outside 1..1024 pixels");
}

TEST(FreetypeFont, MissingFileIsFopen) {
    const glyphmint_test::temp_dir dir;
    const std::string path = (dir / "none.pcf").string();
    try {
        read_freetype_font(path.c_str(), 0);
        // Without this, a read that returned normally would let the test pass.
        ADD_FAILURE() << "read a missing file";
    } catch (const fatal_error& e) {
        // Here what() holds only the failed call; the path and the system's reason are in
        // detail().
        EXPECT_STREQ(e.what(), "fopen");
        EXPECT_EQ(std::string(e.detail()), "cannot open " + path + ": No such file or directory");
    }
}

TEST(FreetypeFont, FontsItReadsAreReadOnly) {
    for (const char* name :
         {"out.pcf", "out.pcf.gz", "out.fon", "out.otf", "out.ttc", "out.otc"}) {
        const std::string type = std::string(name) == "out.pcf.gz" ? "gzipped PCF" : [name] {
            std::string upper(name + 4);
            for (char& c : upper) {
                c = static_cast<char>(c - 'a' + 'A');
            }
            return upper;
        }();
        glyphmint_test::check_program_case(
            GLYPHMINT_BRIDGE_BINARY,
            {name,
             {"in.txt", "-o", name},
             {{"in.txt", glyphmint_test::source_file("examples/fixed8x13.txt")}},
             1,
             std::string(name) + ": the bridge reads " + type +
                 " files but does not write them; it writes " + glyphmint_test::BRIDGE_WRITES +
                 "\naborted.\n",
             {{name, std::nullopt}}});
    }
}

// fonts, whole TrueType files, as one collection: the tag ttcf, version 1.0,
// the count and each font's place; every table's offset then counts from
// the collection's start.
std::string collection(const std::vector<std::string>& fonts) {
    const auto put32 = [](std::string& out, std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i) & 0xFF);
        }
    };
    const auto get = [](const std::string& in, std::size_t at, int bytes) {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i) {
            v = v << 8 | static_cast<std::uint8_t>(in[at + static_cast<std::size_t>(i)]);
        }
        return v;
    };
    std::string out(12 + 4 * fonts.size(), '\0');
    out.replace(0, 4, "ttcf");
    put32(out, 4, 0x00010000);
    put32(out, 8, static_cast<std::uint32_t>(fonts.size()));
    for (std::size_t f = 0; f < fonts.size(); ++f) {
        out.resize((out.size() + 3) / 4 * 4, '\0');
        const std::size_t base = out.size();
        put32(out, 12 + 4 * f, static_cast<std::uint32_t>(base));
        std::string font = fonts[f];
        const std::uint32_t tables = get(font, 4, 2);
        for (std::uint32_t t = 0; t < tables; ++t) {
            const std::size_t record = 12 + 16 * std::size_t{t} + 8;
            put32(font, record, get(font, record, 4) + static_cast<std::uint32_t>(base));
        }
        out += font;
    }
    return out;
}

// An OpenType bitmap file and collections are read through FreeType as
// their bytes are: the same font as a .ttf gives, a collection's outline
// face drawn at --size.
TEST(FreetypeFont, BitmapOpenTypeAndCollectionsReadAsTheirBytes) {
    const std::string font = glyphmint_test::truetype_builder()
                                 .glyph(glyphmint_test::truetype_box{0, 0, 6, 10})
                                 .glyph(glyphmint_test::truetype_box{1, -2, 5, 4})
                                 .map({65, 66, 1})
                                 .build();
    const std::string other = glyphmint_test::truetype_builder()
                                  .glyph(glyphmint_test::truetype_box{0, 0, 8, 8})
                                  .map({67, 67, 1})
                                  .build();
    const glyphmint_test::temp_dir dir;
    glyphmint_test::write_file(dir / "font.ttf", font);
    glyphmint_test::write_file(dir / "font.otb", font);
    glyphmint_test::write_file(dir / "FONT.TTC", collection({font, other}));
    glyphmint_test::write_file(dir / "font.otc", collection({font, other}));
    const auto bdf_of = [&](const std::string& name) {
        const glyphmint_test::run_result run = glyphmint_test::run_program(
            GLYPHMINT_BRIDGE_BINARY, {"--size", "16", name, "-o", name + ".bdf"}, dir.path());
        EXPECT_EQ(run.err, "done.\n") << name;
        EXPECT_EQ(run.status, 0) << name;
        std::string bdf = glyphmint_test::read_file(dir / (name + ".bdf")).value_or("");
        // The file's name stands in the font's name when it has none.
        for (std::size_t at = bdf.find(name); at != std::string::npos; at = bdf.find(name)) {
            bdf.replace(at, name.size(), "NAME");
        }
        return bdf;
    };
    const std::string ttf = bdf_of("font.ttf");
    ASSERT_NE(ttf.find("ENCODING 66"), std::string::npos);
    EXPECT_EQ(bdf_of("font.otb"), ttf);
    EXPECT_EQ(bdf_of("FONT.TTC"), ttf);
    EXPECT_EQ(bdf_of("font.otc"), ttf);
}

}  // namespace
}  // namespace glyphmint
