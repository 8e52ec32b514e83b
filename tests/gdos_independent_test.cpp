// Every FNT and device file the bridge writes, read as a GDOS system reads
// it: a character's width is the next offset less its own, whatever the
// numbers; no mark of an absent code. This reader and the small BDF reader
// beside it are written from the two formats alone and share nothing with
// the program. Each written file must give every glyph of its source: the
// same ink from the pen and the same advance for every code the source has,
// and a width of 0 for every code it lacks.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "test_support.h"

namespace {

using glyphmint_test::read_file;
using glyphmint_test::run_program;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// A glyph as drawn: its advance and its inked pixels, from the pen, y up.
struct drawn_glyph {
    long advance = 0;
    std::set<std::pair<long, long>> ink;
    bool operator==(const drawn_glyph&) const = default;
};

using drawn_font = std::map<unsigned, drawn_glyph>;

std::ostream& operator<<(std::ostream& os, const drawn_glyph& g) {
    os << "+" << g.advance << ":";
    for (const auto& [x, y] : g.ink) {
        os << " " << x << "," << y;
    }
    return os;
}

// A GDOS file, as a GDOS system reads its first section. Fails the test on
// an offset that lies past the form or a code whose width wraps.
struct gdos_reading {
    drawn_font glyphs;
    std::vector<unsigned> absent;  // codes of width 0 that move no pen
    bool little_endian = false;
};

gdos_reading read_gdos(const std::string& file) {
    gdos_reading out;
    const auto byte = [&](std::size_t at) { return static_cast<std::uint8_t>(file.at(at)); };
    // The byte order whose offset table lies in the file.
    const auto be32 = [&](std::size_t at) {
        return std::uint32_t{byte(at)} << 24 | std::uint32_t{byte(at + 1)} << 16 |
               std::uint32_t{byte(at + 2)} << 8 | byte(at + 3);
    };
    out.little_endian = be32(72) >= file.size();
    const auto u16 = [&](std::size_t at) -> unsigned {
        const unsigned first = byte(at);
        const unsigned second = byte(at + 1);
        return out.little_endian ? first | second << 8 : first << 8 | second;
    };
    const auto u32 = [&](std::size_t at) -> std::size_t {
        return out.little_endian ? u16(at) | std::size_t{u16(at + 2)} << 16
                                 : std::size_t{u16(at)} << 16 | u16(at + 2);
    };
    const unsigned first = u16(36);
    const unsigned last = u16(38);
    const long top = static_cast<std::int16_t>(u16(40));
    const bool offsets = (u16(66) & 0x0002) != 0;
    const std::size_t hor = u32(68);
    const std::size_t off = u32(72);
    const std::size_t form = u32(76);
    const unsigned form_width = u16(80);
    const unsigned form_height = u16(82);
    EXPECT_LE(first, last);
    EXPECT_LE(form + std::size_t{form_width} * form_height, file.size());
    for (unsigned c = first; c <= last; ++c) {
        const std::size_t i = c - first;
        const unsigned start = u16(off + 2 * i);
        const unsigned end = u16(off + 2 * i + 2);
        EXPECT_LE(start, end) << "code " << c;
        EXPECT_LE(end, form_width * 8u) << "code " << c;
        if (start > end || end > form_width * 8u) {
            continue;
        }
        const long pre = offsets ? static_cast<std::int8_t>(byte(hor + 2 * i)) : 0;
        const long post = offsets ? static_cast<std::int8_t>(byte(hor + 2 * i + 1)) : 0;
        if (start == end && pre == 0 && post == 0) {
            out.absent.push_back(c);
            continue;
        }
        drawn_glyph& g = out.glyphs[c];
        g.advance = static_cast<long>(end - start) - pre - post;
        for (unsigned r = 0; r < form_height; ++r) {
            for (unsigned col = start; col < end; ++col) {
                if ((byte(form + std::size_t{r} * form_width + col / 8) >> (7 - col % 8)) & 1) {
                    g.ink.emplace(static_cast<long>(col - start) - pre, top - static_cast<long>(r));
                }
            }
        }
    }
    return out;
}

// A BDF file's glyphs of codes 0 to 255.
drawn_font read_bdf(const std::string& file) {
    drawn_font out;
    std::istringstream in(file);
    std::string line;
    long code = -1;
    drawn_glyph g;
    long w = 0;
    long h = 0;
    long x0 = 0;
    long y0 = 0;
    long row = -1;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "ENCODING") {
            words >> code;
            g = {};
        } else if (key == "DWIDTH") {
            words >> g.advance;
        } else if (key == "BBX") {
            words >> w >> h >> x0 >> y0;
        } else if (key == "BITMAP") {
            row = 0;
        } else if (key == "ENDCHAR") {
            if (code >= 0 && code <= 255) {
                out[static_cast<unsigned>(code)] = g;
            }
            row = -1;
        } else if (row >= 0) {
            for (long x = 0; x < w; ++x) {
                const int digit = std::stoi(key.substr(static_cast<std::size_t>(x / 4), 1), nullptr,
                                            16);
                if ((digit >> (3 - x % 4)) & 1) {
                    g.ink.emplace(x0 + x, y0 + h - 1 - row);
                }
            }
            ++row;
        }
    }
    return out;
}

// Checks that the GDOS file gives every glyph of the source, a blank glyph
// of no advance being one a GDOS file cannot tell from a code it lacks.
void expect_every_glyph(const drawn_font& source, const std::string& written) {
    const gdos_reading read = read_gdos(written);
    for (const auto& [code, glyph] : source) {
        const auto found = read.glyphs.find(code);
        if (glyph.advance == 0 && glyph.ink.empty()) {
            EXPECT_EQ(found, read.glyphs.end()) << "code " << code;
            continue;
        }
        ASSERT_NE(found, read.glyphs.end()) << "code " << code;
        EXPECT_EQ(found->second, glyph) << "code " << code;
    }
    for (const auto& [code, glyph] : read.glyphs) {
        EXPECT_TRUE(source.contains(code)) << "code " << code << " is not in the source";
    }
}

// A BDF of codes 0 to 255 but 0x01-0x1F and 0x7F-0x9F, each glyph a bar as
// tall as its code's low bits say, some reaching left of the pen.
std::string bdf_with_gaps() {
    std::string glyphs;
    int count = 0;
    for (unsigned c = 0; c <= 255; ++c) {
        if ((c >= 0x01 && c <= 0x1F) || (c >= 0x7F && c <= 0x9F)) {
            continue;
        }
        ++count;
        const unsigned height = 1 + c % 7;
        const int x = c % 5 == 0 ? -1 : 0;
        glyphs += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) +
                  "\nSWIDTH 500 0\nDWIDTH 6 0\nBBX 3 " + std::to_string(height) + " " +
                  std::to_string(x) + " -1\nBITMAP\n";
        for (unsigned r = 0; r < height; ++r) {
            glyphs += (r + c) % 2 == 0 ? "A0\n" : "40\n";
        }
        glyphs += "ENDCHAR\n";
    }
    return "STARTFONT 2.1\nFONT -gaps-fixed-medium-r-normal--8-80-75-75-c-60-iso8859-1\n"
           "SIZE 8 75 75\nFONTBOUNDINGBOX 4 8 -1 -1\nSTARTPROPERTIES 2\nFONT_ASCENT 7\n"
           "FONT_DESCENT 1\nENDPROPERTIES\nCHARS " +
           std::to_string(count) + "\n" + glyphs + "ENDFONT\n";
}

// Converts source in dir to each GDOS destination, with and without
// --little-endian, and checks every written file against what.
void check_written(const temp_dir& dir, const std::string& source, const drawn_font& what) {
    for (const char* destination : {"out.fnt", "out.vga", "out.TJL"}) {
        for (const bool little : {false, true}) {
            SCOPED_TRACE(source + " -> " + destination + (little ? " --little-endian" : ""));
            std::vector<std::string> args{source, "-o", destination};
            if (little) {
                args.emplace_back("--little-endian");
            }
            const auto run = run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
            ASSERT_EQ(run.status, 0) << run.err;
            const std::string written = read_file(dir / destination).value_or("");
            ASSERT_GT(written.size(), 88u);
            expect_every_glyph(what, written);
        }
    }
}

TEST(GdosAsRealSystemsReadIt, ABdfWithGapsGivesEveryGlyphAndNoOther) {
    const temp_dir dir;
    const std::string bdf = bdf_with_gaps();
    write_file(dir / "gaps.bdf", bdf);
    const drawn_font source = read_bdf(bdf);
    ASSERT_EQ(source.size(), 256u - 31 - 33);
    check_written(dir, "gaps.bdf", source);

    // Back to BDF through the written file: no code is invented.
    ASSERT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"gaps.bdf", "-o", "gaps.fnt"}, dir.path())
                  .status,
              0);
    const auto back = run_program(GLYPHMINT_BRIDGE_BINARY, {"gaps.fnt", "-o", "back.bdf"},
                                  dir.path());
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(read_bdf(read_file(dir / "back.bdf").value_or("")), source);
    const gdos_reading read = read_gdos(read_file(dir / "gaps.fnt").value_or(""));
    EXPECT_EQ(read.absent.size(), 31u + 33u);
}

// The bundled examples and, when they are there, the real GDOS fonts of
// ../shared/fonts: what the bridge reads of each (its BDF) is what the GDOS
// files it writes give.
TEST(GdosAsRealSystemsReadIt, EveryExampleAndRealFontGivesEveryGlyph) {
    std::vector<std::filesystem::path> sources;
    for (const char* example : {"examples/fixed8x13.txt", "examples/prop9x15.txt"}) {
        sources.emplace_back(std::filesystem::path(GLYPHMINT_SOURCE_DIR) / example);
    }
    const std::filesystem::path shared = GLYPHMINT_SHARED_FONTS;
    if (std::filesystem::is_directory(shared)) {
        for (const auto& entry : std::filesystem::directory_iterator(shared)) {
            if (entry.path().extension() != ".md") {
                sources.push_back(entry.path());
            }
        }
    }
    for (const std::filesystem::path& path : sources) {
        SCOPED_TRACE(path.string());
        const temp_dir dir;
        const std::string name = "source" + path.extension().string();
        write_file(dir / name, read_file(path).value_or(""));
        const auto to_bdf = run_program(GLYPHMINT_BRIDGE_BINARY, {name, "-o", "read.bdf"},
                                        dir.path());
        ASSERT_EQ(to_bdf.status, 0) << to_bdf.err;
        check_written(dir, name, read_bdf(read_file(dir / "read.bdf").value_or("")));
    }
    if (!std::filesystem::is_directory(shared)) {
        GTEST_SKIP() << "no fonts in " << shared << "; the examples were checked";
    }
}

}  // namespace
