#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "bridge.h"
#include "glyphmint.h"

namespace glyphmint {
namespace {

struct type_case {
    std::string path;
    std::string expected;  // the format's name, empty for none
};

// Works for either table. Font can be deduced only when the argument is itself a span; naming it,
// as in format_name<font_record>, also admits an argument that converts to one.
template <typename Font>
std::string format_name(std::span<const file_format<Font>> formats, const std::string& path) {
    const file_format<Font>* format = format_of(formats, path);
    // format_of gives a null pointer for a path without a type, so it must be tested before name
    // is read.
    return format != nullptr ? format->name : "";
}

std::string format_name(format_table formats, const std::string& path) {
    const std::optional<format_match> match = driver_of(formats, path);
    return match ? match->extension->name : "";
}

// Only the last two or four bytes of a path decide its type.
TEST(FileType, FromTheEndOfThePath) {
    // Case must be uniform: ".txt" and ".TXT" match, ".Txt" and ".tXT" do not. Something must
    // stand before the extension, so ".c" has no type while "..c" is C. Dots in directory names do
    // not count.
    const type_case cases[] = {
        {"x.c", "C"},
        {"x.C", "C"},
        {"dir/font.c", "C"},
        {".c", ""},
        {"c", ""},
        {"", ""},
        {"x.cc", ""},
        {"x.cpp", ""},
        {"xc", ""},
        {"a.txt", "TXT"},
        {"a.TXT", "TXT"},
        {"x.txt", "TXT"},
        {".txt", ""},
        {"a.Txt", ""},
        {"a.tXT", ""},
        {"atxt", ""},
        {"a.txt.bak", ""},
        {"a.fnt", "FNT"},
        {"A.FNT", "FNT"},
        {".fnt", ""},
        {"a.Fnt", ""},
        {"a.fnT", ""},
        {"a_fnt", ""},
        {"fnt", ""},
        {"a.bin", ""},
        {"a.", ""},
        {"some.dir/font", ""},
        {"fonts.c/big.fnt", "FNT"},
        {"x.txt/a.c", "C"},
        {"a.fnt/b.TXT", "TXT"},
        {"./x.c", "C"},
        {"../up.fnt", "FNT"},
        {"-o", ""},
        {"..c", "C"},
        {"a.c.txt", "TXT"},
    };
    for (const type_case& c : cases) {
        EXPECT_EQ(format_name<font_record>(GLYPHMINT_FORMATS, c.path), c.expected)
            << "path \"" << c.path << "\"";
        // The bridge knows glyphmint's formats by the same extensions.
        EXPECT_EQ(format_name(bridge_formats(), c.path), c.expected) << "path \"" << c.path << "\"";
    }
}

// The bridge's own formats, by the same rules.
TEST(FileType, BridgeFormats) {
    const type_case cases[] = {
        {"a.bdf", "BDF"}, {"A.BDF", "BDF"},     {"d.txt/x.bdf", "BDF"}, {".bdf", ""},
        {"a.Bdf", ""},    {"a.bdf.txt", "TXT"}, {"abdf", ""},
    };
    for (const type_case& c : cases) {
        EXPECT_EQ(format_name(bridge_formats(), c.path), c.expected) << "path \"" << c.path << "\"";
        // Only BDF rows may ask this: "a.bdf.txt" is TXT in both tables, so glyphmint's table does
        // find a format there.
        if (c.expected == "BDF") {
            EXPECT_EQ(format_name<font_record>(GLYPHMINT_FORMATS, c.path), "");
        }
    }
}

// Every extension of the table finds its own row, in both cases: none is
// shadowed by an earlier row's (".gz" before ".psf.gz" would be), and every
// row reads or writes.
TEST(FileType, EveryExtensionOfTheTableFindsItsRow) {
    for (const format_driver* row : bridge_formats()) {
        EXPECT_TRUE(row->read != nullptr || row->write != nullptr);
        for (const format_extension& extension : row->extensions) {
            for (const std::string_view ending : {extension.lower, extension.upper}) {
                const std::string path = "dir/font" + std::string(ending);
                const std::optional<format_match> match = driver_of(bridge_formats(), path);
                ASSERT_TRUE(match.has_value()) << path;
                EXPECT_EQ(match->extension, &extension) << path;
            }
        }
    }
}

}  // namespace
}  // namespace glyphmint
