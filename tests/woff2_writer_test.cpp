// The WOFF2 writer against a decoder written here from the container's
// layout, with brotli's own decompressor: the header's sizes and fields, each
// directory entry's flags byte, tag and base-128 length, no transform length,
// the one stream and the zero padding after it, and the tables in the stream
// byte for byte those of the TrueType, loca right after glyf. From the
// command line, a .woff2 is the WOFF2 of the .ttf the bridge writes for the
// same font, and what TrueType cannot hold is refused under the .woff2's
// name, leaving nothing.
#include <gtest/gtest.h>

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fnt_file.h"
#include "formats/truetype/sfnt_tables.h"
#include "formats/truetype/truetype_writer.h"
#include "formats/truetype/woff2_writer.h"
#include "model/record_model.h"
#include "test_support.h"
#include "text_reader.h"

namespace glyphmint {
namespace {

// A table of an sfnt: its tag and bytes as its directory gives them.
struct read_table {
    std::string tag;
    std::vector<std::uint8_t> bytes;
};

std::vector<read_table> sfnt_tables_of(const std::vector<std::uint8_t>& sfnt) {
    std::vector<read_table> tables;
    const std::size_t count = get_u16_be(sfnt.data() + 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = sfnt.data() + 12 + 16 * i;
        const std::size_t offset = get_u32_be(entry + 8);
        tables.push_back(
            {std::string(entry, entry + 4),
             {sfnt.begin() + static_cast<std::ptrdiff_t>(offset),
              sfnt.begin() + static_cast<std::ptrdiff_t>(offset + get_u32_be(entry + 12))}});
    }
    return tables;
}

// Reads a UIntBase128 at at; nullopt where it is not one (a leading zero
// byte, more than five bytes, more than 32 bits, or past the end).
std::optional<std::uint32_t> base128(const std::vector<std::uint8_t>& b, std::size_t& at) {
    std::uint64_t n = 0;
    for (int i = 0; i < 5 && at < b.size(); ++i) {
        const std::uint8_t byte = b[at++];
        if (i == 0 && byte == 0x80) {
            return std::nullopt;
        }
        n = n << 7 | (byte & 0x7Fu);
        if (n > 0xFFFFFFFFu) {
            return std::nullopt;
        }
        if ((byte & 0x80) == 0) {
            return static_cast<std::uint32_t>(n);
        }
    }
    return std::nullopt;
}

// The flags byte each tag the bridge's fonts hold must have: its index among
// the container's known tags, and for glyf and loca transform version 3, the
// null transform (version 0 for them is the glyph transform).
const std::map<std::string, std::uint8_t> FLAGS_OF_TAG = {
    {"cmap", 0},  {"head", 1},  {"hhea", 2},  {"hmtx", 3},         {"maxp", 4},
    {"name", 5},  {"OS/2", 6},  {"post", 7},  {"glyf", 0xC0 | 10}, {"loca", 0xC0 | 11},
    {"prep", 12}, {"EBDT", 15}, {"EBLC", 16}, {"gasp", 17},        {"Zapf", 57}};

// Decodes woff2 as its reader would, checking every field on the way, and
// compares what it holds with the tables of sfnt.
void expect_woff2_of(const std::vector<std::uint8_t>& sfnt, const std::vector<std::uint8_t>& woff2,
                     const std::string& label) {
    SCOPED_TRACE(label);
    const std::vector<read_table> expected = sfnt_tables_of(sfnt);
    ASSERT_GE(woff2.size(), 48u);
    EXPECT_EQ(std::string(woff2.begin(), woff2.begin() + 4), "wOF2");
    EXPECT_EQ(get_u32_be(&woff2[4]), get_u32_be(sfnt.data()));  // flavor
    EXPECT_EQ(get_u32_be(&woff2[8]), woff2.size());
    EXPECT_EQ(woff2.size() % 4, 0u);
    ASSERT_EQ(get_u16_be(&woff2[12]), expected.size());
    EXPECT_EQ(get_u16_be(&woff2[14]), 0u);
    std::size_t sfnt_size = 12 + 16 * expected.size();
    for (const read_table& t : expected) {
        sfnt_size += (t.bytes.size() + 3) / 4 * 4;
    }
    EXPECT_EQ(get_u32_be(&woff2[16]), sfnt_size);
    EXPECT_EQ(get_u16_be(&woff2[24]), 1u);
    EXPECT_EQ(get_u16_be(&woff2[26]), 0u);
    for (std::size_t at = 28; at < 48; at += 4) {
        EXPECT_EQ(get_u32_be(&woff2[at]), 0u) << "metadata or private field at " << at;
    }

    std::size_t at = 48;
    std::vector<read_table> directory;
    std::size_t stream_size = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_LT(at, woff2.size());
        const std::uint8_t flags = woff2[at++];
        std::string tag;
        if ((flags & 0x3F) == 63) {
            ASSERT_LE(at + 4, woff2.size());
            tag.assign(woff2.begin() + static_cast<std::ptrdiff_t>(at),
                       woff2.begin() + static_cast<std::ptrdiff_t>(at + 4));
            at += 4;
            EXPECT_EQ(flags, 63) << tag;
            EXPECT_FALSE(FLAGS_OF_TAG.contains(tag)) << tag << " written out, not by its index";
        } else {
            for (const auto& [known, known_flags] : FLAGS_OF_TAG) {
                if ((known_flags & 0x3F) == (flags & 0x3F)) {
                    tag = known;
                    EXPECT_EQ(flags, known_flags) << tag;
                }
            }
            ASSERT_FALSE(tag.empty()) << "flags " << int{flags};
        }
        const std::optional<std::uint32_t> length = base128(woff2, at);
        ASSERT_TRUE(length) << tag;
        directory.push_back({tag, std::vector<std::uint8_t>(*length)});
        stream_size += *length;
    }

    const std::size_t compressed = get_u32_be(&woff2[20]);
    ASSERT_LE(at + compressed, woff2.size());
    EXPECT_LT(woff2.size() - (at + compressed), 4u);
    for (std::size_t pad = at + compressed; pad < woff2.size(); ++pad) {
        EXPECT_EQ(woff2[pad], 0) << "padding at " << pad;
    }
    std::vector<std::uint8_t> stream(stream_size + 1);
    std::size_t decoded = stream.size();
    ASSERT_EQ(BrotliDecoderDecompress(compressed, &woff2[at], &decoded, stream.data()),
              BROTLI_DECODER_RESULT_SUCCESS);
    ASSERT_EQ(decoded, stream_size);

    std::size_t from = 0;
    for (read_table& t : directory) {
        std::copy_n(stream.begin() + static_cast<std::ptrdiff_t>(from), t.bytes.size(),
                    t.bytes.begin());
        from += t.bytes.size();
    }
    for (std::size_t i = 0; i + 1 < directory.size(); ++i) {
        if (directory[i].tag == "glyf") {
            EXPECT_EQ(directory[i + 1].tag, "loca");
        }
    }
    std::map<std::string, std::vector<std::uint8_t>> got;
    for (const read_table& t : directory) {
        EXPECT_TRUE(got.emplace(t.tag, t.bytes).second) << t.tag << " twice";
    }
    ASSERT_EQ(got.size(), expected.size());
    for (const read_table& t : expected) {
        ASSERT_TRUE(got.contains(t.tag)) << t.tag;
        EXPECT_EQ(got[t.tag], t.bytes) << t.tag;
    }
}

bitmap_font example(const std::string& name) {
    const std::string path = std::string(GLYPHMINT_SOURCE_DIR) + "/examples/" + name;
    return font_from_record(read_text_font(path.c_str()));
}

TEST(Woff2Writer, HoldsTheTrueTypeTablesInAWellFormedContainer) {
    for (const char* name : {"fixed8x13.txt", "prop9x15.txt"}) {
        const std::vector<std::uint8_t> truetype = truetype_bytes(example(name), {}, "t.woff2");
        expect_woff2_of(truetype, woff2_of_truetype(truetype, "t.woff2"), name);
    }
}

// Tables the bridge's own fonts do not have: a tag outside the known ones,
// lengths of one, two and three base-128 bytes and none a multiple of four,
// an empty table, glyf after loca in tag order.
TEST(Woff2Writer, WritesAnyTagAndLength) {
    struct table_case {
        const char* tag;
        std::size_t length;
    };
    const std::vector<table_case> cases = {{"zzzz", 3},     {"head", 54},  {"glyf", 20001},
                                           {"loca", 130},   {"Zapf", 0},   {"OS/2", 16383},
                                           {"cmap", 16384}, {"abcd", 127}, {"maxp", 128}};
    std::vector<sfnt_table> tables;
    for (const table_case& c : cases) {
        sfnt_table t;
        std::copy_n(c.tag, 4, t.tag.begin());
        for (std::size_t i = 0; i < c.length; ++i) {
            t.bytes.push_back(static_cast<std::uint8_t>(i * 7 + c.length));
        }
        tables.push_back(std::move(t));
    }
    const std::vector<std::uint8_t> sfnt = sfnt_bytes(std::move(tables));
    expect_woff2_of(sfnt, woff2_of_truetype(sfnt, "t.woff2"), "made tables");
}

TEST(Woff2Cli, WritesTheWoff2OfTheTruetype) {
    struct woff2_case {
        std::string source;
        std::vector<std::string> options;
    };
    const std::vector<woff2_case> cases = {{"prop9x15.txt", {"--charset", "system"}},
                                           {"fixed8x13.txt", {}}};
    for (const woff2_case& c : cases) {
        const glyphmint_test::temp_dir dir;
        glyphmint_test::write_file(dir / "in.txt",
                                   glyphmint_test::source_file("examples/" + c.source));
        std::map<std::string, std::string> written;
        for (const std::string destination : {"out.ttf", "out.woff2"}) {
            std::vector<std::string> args = c.options;
            args.insert(args.end(), {"in.txt", "-o", destination});
            const auto run = glyphmint_test::run_program(GLYPHMINT_BRIDGE_BINARY, args, dir.path());
            EXPECT_EQ(run.status, 0) << c.source << " to " << destination;
            EXPECT_EQ(run.err, "done.\n") << c.source << " to " << destination;
            const auto bytes = glyphmint_test::read_file(dir / destination);
            ASSERT_TRUE(bytes) << c.source << " to " << destination;
            written[destination] = *bytes;
        }
        const std::vector<std::uint8_t> truetype(written["out.ttf"].begin(),
                                                 written["out.ttf"].end());
        const std::vector<std::uint8_t> woff2 = woff2_of_truetype(truetype, "out.woff2");
        EXPECT_EQ(written["out.woff2"], std::string(woff2.begin(), woff2.end())) << c.source;
    }
}

TEST(Woff2Cli, WhatTruetypeCannotHoldIsRefusedAndNothingLeft) {
    // One glyph of a font of 3000 pixels to the em.
    const std::string bdf =
        "STARTFONT 2.1\nFONT big\nSIZE 10 75 75\nFONTBOUNDINGBOX 8 1 0 0\n"
        "STARTPROPERTIES 3\nPIXEL_SIZE 3000\nFONT_ASCENT 1\nFONT_DESCENT 0\nENDPROPERTIES\n"
        "CHARS 1\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 1 0 0\nBITMAP\n"
        "FF\nENDCHAR\nENDFONT\n";
    glyphmint_test::check_program_case(
        GLYPHMINT_BRIDGE_BINARY,
        {"an em of more than 2048 units",
         {"in.bdf", "-o", "out.woff2"},
         {{"in.bdf", bdf}},
         1,
         "out.woff2: a font of 3000 pixels to the em, more than TrueType's 2048 units\n"
         "aborted.\n",
         {{"out.woff2", std::nullopt}}});
}

}  // namespace
}  // namespace glyphmint
