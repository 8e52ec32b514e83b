#include <gtest/gtest.h>

#include <string>

#include "glyphmint.h"

namespace glyphmint {
namespace {

struct type_case {
    std::string path;
    file_type expected;
};

// Only the last two or four bytes of a path decide its type.
TEST(FileType, FromTheEndOfThePath) {
    const type_case cases[] = {
        {"x.c", FT_C},
        {"x.C", FT_C},
        {"dir/font.c", FT_C},
        {".c", FT_NONE},
        {"c", FT_NONE},
        {"", FT_NONE},
        {"x.cc", FT_NONE},
        {"x.cpp", FT_NONE},
        {"xc", FT_NONE},
        {"a.txt", FT_TXT},
        {"a.TXT", FT_TXT},
        {"x.txt", FT_TXT},
        {".txt", FT_NONE},
        {"a.Txt", FT_NONE},
        {"a.tXT", FT_NONE},
        {"atxt", FT_NONE},
        {"a.txt.bak", FT_NONE},
        {"a.fnt", FT_FNT},
        {"A.FNT", FT_FNT},
        {".fnt", FT_NONE},
        {"a.Fnt", FT_NONE},
        {"a.fnT", FT_NONE},
        {"a_fnt", FT_NONE},
        {"fnt", FT_NONE},
        {"a.bin", FT_NONE},
        {"a.", FT_NONE},
        {"some.dir/font", FT_NONE},
        {"fonts.c/big.fnt", FT_FNT},
        {"x.txt/a.c", FT_C},
        {"a.fnt/b.TXT", FT_TXT},
        {"./x.c", FT_C},
        {"../up.fnt", FT_FNT},
        {"-o", FT_NONE},
        {"..c", FT_C},
        {"a.c.txt", FT_TXT},
    };
    for (const type_case& c : cases) {
        EXPECT_EQ(file_type_of(c.path), c.expected) << "path \"" << c.path << "\"";
    }
}

}  // namespace
}  // namespace glyphmint
