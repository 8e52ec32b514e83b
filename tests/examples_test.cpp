// The bundled example fonts: each converts to every type, reads back through
// the binary form to the identical text, holds every printable ASCII
// character, and has header widths that match its pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using glyphmint_test::describe_difference;
using glyphmint_test::read_file;
using glyphmint_test::run_glyphmint;
using glyphmint_test::source_file;
using glyphmint_test::temp_dir;

struct example_font {
    std::string name;
    std::string file;  // relative to the source tree
    bool monospace;
};

std::ostream& operator<<(std::ostream& os, const example_font& e) {
    return os << e.name;
}

const example_font EXAMPLES[] = {
    {"fixed8x13", "examples/fixed8x13.txt", true},
    {"prop9x15", "examples/prop9x15.txt", false},
};

unsigned u16_be(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(bytes[at]) << 8 |
                                 static_cast<std::uint8_t>(bytes[at + 1]));
}

class ExampleFont : public ::testing::TestWithParam<example_font> {
  protected:
    // Runs glyphmint in the scratch folder and expects a clean success.
    void convert(const std::vector<std::string>& args) {
        const auto result = run_glyphmint(args, dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "done.\n");
    }

    temp_dir dir;
};

TEST_P(ExampleFont, ReadsBackThroughTheBinaryFormUnchanged) {
    const std::string text = source_file(GetParam().file);
    glyphmint_test::write_file(dir / "font.txt", text);

    convert({"font.txt", "-o", "font.fnt"});
    convert({"-o", "back.txt", "font.fnt"});
    convert({"font.fnt", "-o", "again.fnt"});
    convert({"font.txt", "-o", "font.c"});

    const auto back = read_file(dir / "back.txt");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, text) << describe_difference(text, *back);
    EXPECT_EQ(read_file(dir / "again.fnt"), read_file(dir / "font.fnt"));
    EXPECT_TRUE(read_file(dir / "font.c").has_value());
}

TEST_P(ExampleFont, HoldsPrintableAsciiWithMatchingWidths) {
    glyphmint_test::write_file(dir / "font.txt", source_file(GetParam().file));
    convert({"font.txt", "-o", "font.fnt"});
    const auto fnt = read_file(dir / "font.fnt");
    ASSERT_TRUE(fnt.has_value());
    ASSERT_GE(fnt->size(), 88u);

    const unsigned point = u16_be(*fnt, 2);
    const unsigned first = u16_be(*fnt, 36);
    const unsigned last = u16_be(*fnt, 38);
    const unsigned max_char_width = u16_be(*fnt, 50);
    const unsigned max_cell_width = u16_be(*fnt, 52);
    const unsigned flags = u16_be(*fnt, 66);
    const unsigned form_height = u16_be(*fnt, 82);
    EXPECT_EQ(first, 0x20u);
    EXPECT_EQ(last, 0x7Eu);
    // A point size whose low byte is 1..127 keeps the file readable as big-endian.
    EXPECT_GE(point & 0xFFu, 1u);
    EXPECT_LE(point & 0xFFu, 0x7Fu);
    EXPECT_EQ(flags & glyphmint::FLAG_HORIZONTAL_OFFSETS, 0u);
    EXPECT_EQ((flags & glyphmint::FLAG_MONOSPACED) != 0, GetParam().monospace);
    EXPECT_GT(form_height, 0u);
    EXPECT_LT(form_height, glyphmint::SIZE_LIMIT);
    EXPECT_LT(max_cell_width, glyphmint::SIZE_LIMIT);
    EXPECT_LT(fnt->find('\0', 4), 4u + 32u) << "name must fit the text reader";

    ASSERT_GE(fnt->size(), 88u + 2u * (last - first + 2));
    std::vector<unsigned> widths;
    for (unsigned c = first; c <= last; ++c) {
        const unsigned off = u16_be(*fnt, 88 + 2 * (c - first));
        const unsigned next = u16_be(*fnt, 88 + 2 * (c - first + 1));
        ASSERT_NE(off, 0xFFFFu) << "code " << c << " is missing";
        ASSERT_GT(next, off) << "code " << c << " has no columns";
        widths.push_back(next - off);
    }
    const unsigned widest = *std::max_element(widths.begin(), widths.end());
    EXPECT_EQ(max_cell_width, widest);
    EXPECT_EQ(max_char_width, widest);
    const bool all_equal =
        std::all_of(widths.begin(), widths.end(), [&](unsigned w) { return w == widest; });
    EXPECT_EQ(all_equal, GetParam().monospace);
}

INSTANTIATE_TEST_SUITE_P(Bundled, ExampleFont, ::testing::ValuesIn(EXAMPLES),
                         [](const auto& param_info) { return param_info.param.name; });

// The lines from the first line equal to first through the next line equal to
// last, each followed by a line feed; empty if there are none.
std::string lines_between(const std::string& text, const std::string& first,
                          const std::string& last) {
    std::string found;
    bool inside = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        inside = inside || line == first;
        if (inside) {
            found += line + "\n";
            if (line == last) {
                return found;
            }
        }
    }
    return "";
}

// The manual page's font example as plain text: roff's zero-width escape at
// the start of a row and its apostrophe escape removed.
std::string man_page_font() {
    std::string roff = lines_between(source_file("docs/glyphmint.1"), "GDOSFONT", "endfont");
    std::string text;
    for (std::size_t at = 0; at < roff.size();) {
        if (roff.compare(at, 2, "\\&") == 0 && (at == 0 || roff[at - 1] == '\n')) {
            at += 2;
        } else if (roff.compare(at, 4, "\\(aq") == 0) {
            text += '\'';
            at += 4;
        } else {
            text += roff[at++];
        }
    }
    return text;
}

struct documented_font {
    std::string name;
    std::string text;
    bool reads_back_identical;  // written in the program's own layout
};

// The fonts the documents show convert to a binary font that reads back (a
// one-character font would not), through text to the same binary font.
TEST(DocumentedFonts, ConvertToABinaryFontThatReadsBack) {
    const documented_font cases[] = {
        {"manual page, TEXT FORMAT", man_page_font(), true},
        {"text format guide, worked example",
         lines_between(source_file("docs/text-format.md"), "# A two-character font, 5 cells high.",
                       "endfont"),
         false},
    };
    for (const documented_font& font : cases) {
        SCOPED_TRACE(font.name);
        ASSERT_FALSE(font.text.empty()) << "the example was not found";
        const temp_dir dir;
        glyphmint_test::write_file(dir / "font.txt", font.text);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"font.txt", "-o", "font.fnt"},
              std::vector<std::string>{"font.fnt", "-o", "back.txt"},
              std::vector<std::string>{"back.txt", "-o", "again.fnt"}}) {
            const auto result = run_glyphmint(args, dir.path());
            EXPECT_EQ(result.status, 0) << args[0] << ": " << result.err;
            EXPECT_EQ(result.err, "done.\n") << args[0];
        }
        EXPECT_EQ(read_file(dir / "again.fnt"), read_file(dir / "font.fnt"));
        if (font.reads_back_identical) {
            const auto back = read_file(dir / "back.txt");
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(*back, font.text) << describe_difference(font.text, *back);
        }
    }
}

}  // namespace
