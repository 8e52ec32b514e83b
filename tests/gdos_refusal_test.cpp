// What the bridge's GDOS rows refuse, naming the file. Files of other
// systems that share the GDOS extensions, and GDOS headers that no GDOS font
// has, are "not a GDOS font", never converted to an empty font (the
// fixtures are made here, byte by byte, from the layouts of those formats);
// a glyph too far from its pen for the horizontal offset table names its
// source.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using glyphmint_test::check_program_case;
using glyphmint_test::cli_case;
using glyphmint_test::fnt_bytes;
using glyphmint_test::test_name;

// A FONTX2 font of 8 x 16 cells and single-byte codes: its signature, an
// 8-byte name, the cell's size, code type 0, then 256 bitmaps. Codes 0 to 31
// are blank, as such fonts draw them; the others a pattern of the code.
std::string fontx2() {
    std::string file = "FONTX2TESTFONT";
    file += '\x08';
    file += '\x10';
    file += '\x00';
    for (unsigned c = 0; c < 256; ++c) {
        for (unsigned r = 0; r < 16; ++r) {
            file += static_cast<char>(c < 32 ? 0 : (c * 7 + r * 13) & 0xFF);
        }
    }
    return file;
}

// The start of a Windows bitmap font (version 3.0): the version word
// 0x0300, the file's size, 60 bytes of copyright text, then the fields of
// its header, all little-endian; a glyph table and bitmaps follow.
std::string windows_fnt() {
    std::string file;
    const auto u16 = [&](unsigned v) {
        file += static_cast<char>(v & 0xFF);
        file += static_cast<char>(v >> 8 & 0xFF);
    };
    const auto u32 = [&](std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    u16(0x0300);
    u32(1024);
    std::string copyright = "Drawn for a test of the bridge, free to use";
    copyright.resize(60, '\0');
    file += copyright;
    for (const unsigned v : {0u, 10u, 96u, 96u, 10u, 0u, 0u, 0u, 0u, 0u, 0u, 400u}) {
        u16(v);  // type, points, resolutions, ascent, leadings, style bytes, weight
    }
    file.resize(1024, '\0');
    return file;
}

// A GDOS header whose one character lies past its form of 8 columns.
std::string past_its_form() {
    return fnt_bytes()
        .set("first_ade", 65)
        .set("last_ade", 66)
        .set("form_width", 1)
        .set("form_height", 2)
        .entries({8, 16, 16})
        .form(std::string(2, '\xFF'))
        .build();
}

// A GDOS header of codes 65 to 67, each of width 0.
std::string no_character() {
    return fnt_bytes()
        .set("first_ade", 65)
        .set("last_ade", 67)
        .set("form_width", 1)
        .set("form_height", 2)
        .entries({0, 0, 0, 0})
        .form(std::string(2, '\xFF'))
        .build();
}

// A GDOS header whose form starts past the file's end.
std::string form_past_the_file() {
    std::string file = fnt_bytes()
                           .set("first_ade", 65)
                           .set("last_ade", 66)
                           .set("form_width", 1)
                           .set("form_height", 2)
                           .entries({0, 8, 8})
                           .form("")
                           .build();
    return file;
}

class NotGdos : public testing::TestWithParam<cli_case> {};

TEST_P(NotGdos, IsRefusedWithTheFileAndWhatIsWrong) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

cli_case refused(const char* name, const char* file, const std::string& bytes,
                 const std::string& err) {
    return {name, {file, "-o", "out.bdf"}, {{file, bytes}}, 1, err + "\naborted.\n",
            {{"out.bdf", std::nullopt}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NotGdos,
    testing::Values(
        refused("a FONTX2 font", "font.fnt", fontx2(),
                "font.fnt: not a GDOS font: section 1: none of its characters lies in its form "
                "of 0 columns (character 0 at columns 17999 to 38050)"),
        refused("a Windows font", "sys.FNT", windows_fnt(),
                "sys.FNT: not a GDOS font: section 1: codes 11296 to 26226, where GDOS codes run "
                "upward from 0 to 255"),
        refused("a FONTX2 font as a device type", "font.vga", fontx2(),
                "font.vga: not a GDOS font: section 1: none of its characters lies in its form "
                "of 0 columns (character 0 at columns 17999 to 38050)"),
        refused("characters past the form", "in.fnt", past_its_form(),
                "in.fnt: not a GDOS font: section 1: none of its characters lies in its form of "
                "8 columns (character 65 at columns 8 to 23)"),
        refused("no character", "in.fnt", no_character(),
                "in.fnt: not a GDOS font: none of its codes from 65 to 67 has a character"),
        refused("a form past the file", "in.fnt", form_past_the_file(),
                "in.fnt: not a GDOS font: section 1: its form of 2 bytes at byte 94 lies past the "
                "end of the file")),
    [](const testing::TestParamInfo<cli_case>& p) { return test_name(p.param.name); });

}  // namespace

namespace {

// A BDF of one glyph, code 65, of the given advance and box.
std::string one_glyph_bdf(const std::string& dwidth, const std::string& bbx) {
    return "STARTFONT 2.1\nFONT -test-far-medium-r-normal--8-80-75-75-p-30-iso8859-1\n"
           "SIZE 8 75 75\nFONTBOUNDINGBOX 3 1 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 7\n"
           "FONT_DESCENT 1\nENDPROPERTIES\nCHARS 1\nSTARTCHAR A\nENCODING 65\n"
           "SWIDTH 375 0\nDWIDTH " +
           dwidth + " 0\nBBX " + bbx + "\nBITMAP\nE0\nENDCHAR\nENDFONT\n";
}

// What the horizontal offset table cannot hold is refused naming the source.
class FarFromThePen : public testing::TestWithParam<cli_case> {};

TEST_P(FarFromThePen, IsRefusedNamingTheSource) {
    check_program_case(GLYPHMINT_BRIDGE_BINARY, GetParam());
}

cli_case far(const char* name, const std::string& bdf, const std::string& err) {
    return {name, {"far.bdf", "-o", "out.fnt"}, {{"far.bdf", bdf}}, 1, err + "\naborted.\n",
            {{"out.fnt", std::nullopt}}};
}

const std::string TABLE_HOLDS = "; the horizontal offset table holds -128 to 127";

INSTANTIATE_TEST_SUITE_P(
    Cases, FarFromThePen,
    testing::Values(
        far("ink 200 pixels left of the pen", one_glyph_bdf("3", "3 1 -200 0"),
            "far.bdf: glyph 65: its ink lies 200 pixels left of its pen and ends 0 pixels past "
            "its advance" + TABLE_HOLDS),
        far("ink ending 300 pixels past the advance", one_glyph_bdf("3", "3 1 300 0"),
            "far.bdf: glyph 65: its ink lies 0 pixels left of its pen and ends 300 pixels past "
            "its advance" + TABLE_HOLDS),
        far("ink as far left as a box goes", one_glyph_bdf("3", "3 1 -2147483648 0"),
            "far.bdf: glyph 65: its ink lies 2147483648 pixels left of its pen and ends 0 pixels "
            "past its advance" + TABLE_HOLDS)),
    [](const testing::TestParamInfo<cli_case>& p) { return test_name(p.param.name); });

}  // namespace
