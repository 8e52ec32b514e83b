// The FreeType road in with inputs made here: what FreeType cannot read ends
// in the bridge's message form, naming the file and giving FreeType's reason.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"
#include "formats/freetype/freetype_font.h"
#include "test_support.h"

namespace glyphmint {
namespace {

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
        const std::string failure = failure_of(bytes, 12);
        EXPECT_TRUE(failure.starts_with("f.pcf: ") && failure.size() > 14) << failure;
    }
    EXPECT_EQ(failure_of(text, -1), "f.pcf: size -1 outside 1..1024 pixels");
    EXPECT_EQ(failure_of(text, 1025), "f.pcf: size 1025 outside 1..1024 pixels");
}

TEST(FreetypeFont, MissingFileIsFopen) {
    const glyphmint_test::temp_dir dir;
    const std::string path = (dir / "none.pcf").string();
    try {
        read_freetype_font(path.c_str(), 0);
        ADD_FAILURE() << "read a missing file";
    } catch (const fatal_error& e) {
        EXPECT_STREQ(e.what(), "fopen");
        EXPECT_EQ(std::string(e.detail()), "cannot open " + path + ": No such file or directory");
    }
}

TEST(FreetypeFont, FontsItReadsAreReadOnly) {
    for (const char* name : {"out.pcf", "out.pcf.gz", "out.fon", "out.otf"}) {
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

}  // namespace
}  // namespace glyphmint
