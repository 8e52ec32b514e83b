// The PSF reader and writers and the gzip path: fonts made here by a builder,
// each case one field away from a valid font.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "failure.h"
#include "file_bytes.h"
#include "formats/format_driver.h"
#include "formats/psf/psf_file.h"
#include "gzip_data.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using bytes = std::vector<std::uint8_t>;
using glyphmint_test::gzip;
using glyphmint_test::temp_dir;

// Low byte first, the order of PSF1 table words: 0x30A goes out as 0A 03.
void add_u16(bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void add_u32(bytes& out, std::uint32_t v) {
    // Low byte first, as PSF2 header fields are stored: 32 goes out as 20 00 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
    }
}

// Glyph g's bitmap bytes: every byte g + row, so each glyph differs.
void add_glyphs(bytes& out, std::size_t count, std::size_t glyph_bytes) {
    for (std::size_t g = 0; g < count; ++g) {
        for (std::size_t i = 0; i < glyph_bytes; ++i) {
            // Here i counts bytes, not rows, when a row takes more than one: glyph 1 of a 10 pixel
            // wide font starts 01 02, both in row 0. The sum wraps at 256.
            out.push_back(static_cast<std::uint8_t>(g + i));
        }
    }
}

// A PSF1 file: header, glyphs of 8 x height, then table words as given.
bytes psf1(unsigned mode, unsigned height, const std::vector<unsigned>& table = {}) {
    bytes out{0x36, 0x04, static_cast<std::uint8_t>(mode), static_cast<std::uint8_t>(height)};
    // Bit 0 of the mode chooses 512 glyphs over 256. The other mode bits do not touch the layout
    // here, so a caller that sets a table bit must pass the table words too.
    add_glyphs(out, (mode & 1) != 0 ? 512 : 256, height);
    for (const unsigned word : table) {
        add_u16(out, word);
    }
    return out;
}

// A PSF2 file with every header field given, then the raw table bytes.
struct psf2_fields {
    std::uint32_t version = 0;
    std::uint32_t header_size = 32;
    std::uint32_t flags = 0;
    // What the header claims. It is apart from glyphs below so that a header can promise more
    // bitmaps than the file holds.
    std::uint32_t count = 3;
    // Ten pixels take two bytes a row, and there are five rows. A case that changes width or
    // height must change this as well, unless the mismatch is what it tests.
    std::uint32_t char_size = 2 * 5;
    std::uint32_t height = 5;
    std::uint32_t width = 10;
    std::size_t glyphs = 3;  // glyphs actually present
    bytes table;
};

bytes psf2(const psf2_fields& f) {
    bytes out{0x72, 0xB5, 0x4A, 0x86};
    // The order of this list is the order of the fields in the file, right after the four magic
    // bytes.
    for (const std::uint32_t v :
         {f.version, f.header_size, f.flags, f.count, f.char_size, f.height, f.width}) {
        add_u32(out, v);
    }
    // A header longer than the 32 bytes written so far is filled with 0xAA, which would show up in
    // glyph 0 if a reader took the bitmaps from the wrong offset. The stop at 64 lets a case claim
    // a header of 1000 bytes in a small file: 64 bytes and 30 of glyphs make 94.
    while (out.size() < f.header_size && out.size() < 64) {
        out.push_back(0xAA);
    }
    // The size of a glyph is taken from the header field, so a char_size of 0 leaves no bitmap
    // bytes at all.
    add_glyphs(out, f.glyphs, f.char_size);
    out.insert(out.end(), f.table.begin(), f.table.end());
    return out;
}

bytes with_table(psf2_fields f, bytes table) {
    // Without this flag the header announces no table, and the bytes after the glyphs would not be
    // read as one.
    f.flags = 1;
    f.table = std::move(table);
    return psf2(f);
}

// The three-glyph PSF2 font's table: 'A' and U+00C5; U+20AC and the
// sequence U+0041 U+030A; nothing.
const bytes TABLE3 = {'A', 0xC3, 0x85, 0xFF, 0xE2, 0x82, 0xAC, 0xFE, 'A', 0xCC, 0x8A, 0xFF, 0xFF};

std::string error_of(const bytes& file) {
    try {
        parse_psf(file, "f.psf");
    } catch (const fatal_error& e) {
        return e.what();
    }
    // A file that parses gives this text, which matches none of the expected messages, so a case
    // that should be refused fails visibly.
    return "(no error)";
}

TEST(PsfReader, Psf2WithTable) {
    const psf_font font = parse_psf(with_table({}, TABLE3), "f.psf");
    EXPECT_EQ(font.version, 2);
    EXPECT_EQ(font.width, 10u);
    EXPECT_EQ(font.height, 5u);
    ASSERT_EQ(font.glyph_count(), 3u);
    // Glyph 1, row 0 is 01 02, the bits past column 10 cleared: 0x01, 0x00.
    EXPECT_EQ(font.bitmaps[10], 0x01);
    EXPECT_EQ(font.bitmaps[11], 0x00);
    // The leftmost pixel is the high bit of a byte, so the single bit of 0x01 is column 7.
    EXPECT_TRUE(font.pixel(1, 7, 0));
    ASSERT_EQ(font.table.size(), 3u);
    // An entry holds its single code points in one string and its sequences in a list. 0xFE in the
    // table starts a sequence and 0xFF ends the glyph's entry.
    EXPECT_EQ(font.table[0], (psf_entry{U"A\u00C5", {}}));
    EXPECT_EQ(font.table[1], (psf_entry{U"\u20AC", {U"A\u030A"}}));
    EXPECT_EQ(font.table[2], psf_entry{});
}

TEST(PsfReader, Psf2HeaderLargerThan32Bytes) {
    psf2_fields f;
    // Eight bytes of 0xAA follow the known fields, and the glyphs start at byte 40. Were they read
    // from byte 32, the first bitmap byte would be 0xAA instead of 0x00.
    f.header_size = 40;
    const psf_font font = parse_psf(psf2(f), "f.psf");
    EXPECT_EQ(font.bitmaps[0], 0x00);
    EXPECT_EQ(font.bitmaps[1], 0x00);  // 0x01 with the bits past column 10 cleared
    EXPECT_EQ(font.bitmaps[2], 0x02);
    EXPECT_FALSE(font.has_table());
}

TEST(PsfReader, Psf1TablesAndSequences) {
    struct psf1_case {
        const char* name;
        unsigned mode;
        std::size_t glyphs;
        bool table;
    };
    // Mode 0x04 alone: a table with sequences, as psfaddtable writes it.
    for (const psf1_case& c :
         {psf1_case{"256 plain", 0, 256, false}, psf1_case{"512 plain", 1, 512, false},
          psf1_case{"256 table", 2, 256, true}, psf1_case{"512 sequences", 5, 512, true},
          psf1_case{"256 table and sequences", 6, 256, true}}) {
        std::vector<unsigned> table;
        if (c.table) {
            // Glyph 0 gets two code points and one sequence: 0xFFFE starts the sequence and 0xFFFF
            // ends the entry.
            table = {0x41, 0xC5, 0xFFFE, 0x41, 0x30A, 0xFFFF};
            // Each glyph after the first needs a terminator of its own even with nothing to say.
            // For 256 glyphs that is 255 more words after the first six, 261 in all.
            table.resize(table.size() + c.glyphs - 1, 0xFFFF);
        }
        const psf_font font = parse_psf(psf1(c.mode, 8, table), "f.psf");
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font.version, 1);
        EXPECT_EQ(font.width, 8u);
        EXPECT_EQ(font.glyph_count(), c.glyphs);
        // Glyph 3, row 1, at eight bytes a glyph: the builder wrote 3 + 1 there.
        EXPECT_EQ(font.bitmaps[8 * 3 + 1], 4);
        ASSERT_EQ(font.has_table(), c.table);
        if (c.table) {
            EXPECT_EQ(font.table[0], (psf_entry{U"A\u00C5", {U"A\u030A"}}));
            EXPECT_EQ(font.table[c.glyphs - 1], psf_entry{});
        }
    }
}

TEST(PsfReader, BytesAfterTheFontWarnOnce) {
    bytes file = with_table({}, TABLE3);
    file.push_back(0);
    file.push_back(0);
    // Capturing has to begin before the parse, which is where the warning is written.
    testing::internal::CaptureStderr();
    const psf_font font = parse_psf(file, "f.psf");
    // The two extra bytes make one line with their count, and the font is still returned whole.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "f.psf: ignored 2 bytes after the font\n");
    EXPECT_EQ(font.table.size(), 3u);
}

struct error_case {
    const char* name;
    bytes file;
    std::string message;
};

// GoogleTest prints a failing parameter with this operator, so a report shows the case's name and
// not a dump of its file.
std::ostream& operator<<(std::ostream& os, const error_case& c) {
    return os << c.name;
}

class PsfErrors : public testing::TestWithParam<error_case> {};

TEST_P(PsfErrors, Refused) {
    EXPECT_EQ(error_of(GetParam().file), GetParam().message);
}

// Changes just the claimed count; the file still holds three glyphs, so 4 is one too many.
psf2_fields count(std::uint32_t n) {
    psf2_fields f;
    f.count = n;
    return f;
}

// The three are set together because the reader compares char_size with what width and height
// take. The builder also writes its bitmaps by char_size.
psf2_fields size(std::uint32_t width, std::uint32_t height, std::uint32_t char_size) {
    psf2_fields f;
    f.width = width;
    f.height = height;
    f.char_size = char_size;
    return f;
}

psf2_fields version(std::uint32_t v) {
    psf2_fields f;
    f.version = v;
    return f;
}

// Values above 32 also make the builder pad the header, up to its stop at 64 bytes.
psf2_fields header_size(std::uint32_t v) {
    psf2_fields f;
    f.header_size = v;
    return f;
}

bytes cut(bytes file, std::size_t drop) {
    // The drop must not exceed the size of the file, or the unsigned subtraction wraps around to a
    // huge length.
    file.resize(file.size() - drop);
    return file;
}

// The cases append the number of the glyph whose entry is unfinished: after 'A', 0xFF, 0xFF the
// entries of glyphs 0 and 1 are complete, so the end is met in that of glyph 2.
const std::string CUT_TABLE = "f.psf: the Unicode table ends inside the entry of glyph ";
const std::string BAD_UTF8 = "f.psf: bad UTF-8 in the Unicode entry of glyph 0";

// The sizes in the messages follow from the builders. A default PSF2 file is 32 + 3 * 10 = 62
// bytes, hence the range 32..62, and dropping 31 of them leaves a header one byte short. The
// largest cell needs 64-bit arithmetic: (4294967295 + 7) / 8 is 536870912 bytes a row, times
// 4294967295 rows. The same holds for 4294967295 glyphs of 10 bytes, whose product does not fit in
// 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, PsfErrors,
    testing::Values(
        error_case{"empty", {}, "f.psf: not a PSF font"},
        error_case{"other magic", {0x36, 0x05, 0, 8}, "f.psf: not a PSF font"},
        error_case{"PSF1 header cut", {0x36, 0x04, 0}, "f.psf: the PSF1 header is cut short"},
        error_case{"PSF1 mode 8", psf1(8, 8), "f.psf: unknown PSF1 mode 0x08"},
        error_case{"PSF1 height 0", psf1(0, 0), "f.psf: glyphs of height 0"},
        error_case{"PSF1 glyphs cut", cut(psf1(1, 8), 1),
                   "f.psf: 512 glyphs of 8 bytes do not fit in the file"},
        error_case{"PSF1 table cut", psf1(2, 8, {0x41, 0xFFFF}), CUT_TABLE + "1"},
        error_case{"PSF1 table cut inside a word", cut(psf1(2, 8, {0x41}), 1), CUT_TABLE + "0"},
        error_case{"PSF1 surrogate", psf1(2, 8, {0xD800}),
                   "f.psf: U+D800 in the Unicode entry of glyph 0 is no character"},
        error_case{"PSF2 header cut", cut(psf2({}), 3 * 10 + 1),
                   "f.psf: the PSF2 header is cut short"},
        error_case{"PSF2 version 1", psf2(version(1)), "f.psf: PSF2 version 1 is not known"},
        error_case{"PSF2 header size 31", psf2(header_size(31)),
                   "f.psf: PSF2 header size 31 outside 32..62"},
        error_case{"PSF2 header size past the end", psf2(header_size(1000)),
                   "f.psf: PSF2 header size 1000 outside 32..94"},
        error_case{"PSF2 width 0", psf2(size(0, 5, 0)), "f.psf: glyphs of 0x5 pixels"},
        error_case{"PSF2 height 0", psf2(size(10, 0, 0)), "f.psf: glyphs of 10x0 pixels"},
        error_case{"PSF2 glyph size not the cell's", psf2(size(10, 5, 5)),
                   "f.psf: glyph size 5 bytes, but 10x5 pixels take 10"},
        error_case{"PSF2 cell too large for 32 bits", psf2(size(0xFFFFFFFF, 0xFFFFFFFF, 0)),
                   "f.psf: glyph size 0 bytes, but 4294967295x4294967295 pixels take "
                   "2305843008676823040"},
        error_case{"PSF2 no glyphs", psf2(count(0)), "f.psf: no glyphs"},
        error_case{"PSF2 glyphs cut", psf2(count(4)),
                   "f.psf: 4 glyphs of 10 bytes do not fit in the file"},
        error_case{"PSF2 count of 2^32 - 1", psf2(count(0xFFFFFFFF)),
                   "f.psf: 4294967295 glyphs of 10 bytes do not fit in the file"},
        error_case{"PSF2 table cut", with_table({}, {'A', 0xFF, 0xFF}), CUT_TABLE + "2"},
        error_case{"PSF2 table cut inside a character", with_table({}, {0xE2, 0x82}),
                   CUT_TABLE + "0"},
        error_case{"PSF2 continuation byte first", with_table({}, {0x80, 0xFF}), BAD_UTF8},
        error_case{"PSF2 continuation missing", with_table({}, {0xC3, 'A', 0xFF}), BAD_UTF8},
        error_case{"PSF2 overlong", with_table({}, {0xC0, 0x81, 0xFF}), BAD_UTF8},
        error_case{"PSF2 surrogate", with_table({}, {0xED, 0xA0, 0x80, 0xFF}), BAD_UTF8},
        error_case{"PSF2 past U+10FFFF", with_table({}, {0xF4, 0x90, 0x80, 0x80, 0xFF}), BAD_UTF8},
        error_case{"PSF2 five-byte form", with_table({}, {0xF8, 0x88, 0x80, 0x80, 0x80, 0xFF}),
                   BAD_UTF8}),
    [](const testing::TestParamInfo<error_case>& param) {
        // GoogleTest takes just letters, digits and underscores in these names and wants them
        // unique within the suite, while the case names hold spaces and other signs.
        return glyphmint_test::test_name(param.param.name);
    });

std::vector<std::uint8_t> written(const psf_font& font, int version) {
    return psf_bytes(font, version, "out.psf");
}

TEST(PsfWriter, Psf2BytesExactly) {
    psf_font font;
    font.width = 3;
    font.height = 2;
    // One byte a row for three pixels and two rows a glyph, so four bytes are two glyphs.
    font.bitmaps = {0xA0, 0x40, 0xE0, 0x00};
    // Glyph 1 has no code point of its own but two sequences, the second of them empty. The writer
    // must keep the empty one: the entry ends in 0xFE, 0xFF.
    font.table = {{U"\u00E9", {}}, {U"", {U"e\u0301", U""}}};
    // After the magic come version 0, header size 32, flags 1 for the table, count 2, glyph size
    // 2, height 2 and width 3, then the bitmaps and the two entries.
    const bytes expected = {0x72, 0xB5, 0x4A, 0x86, 0,   0,    0,    0,    32,   0,    0,    0,
                            1,    0,    0,    0,    2,   0,    0,    0,    2,    0,    0,    0,
                            2,    0,    0,    0,    3,   0,    0,    0,    0xA0, 0x40, 0xE0, 0x00,
                            0xC3, 0xA9, 0xFF, 0xFE, 'e', 0xCC, 0x81, 0xFE, 0xFF};
    EXPECT_EQ(written(font, 2), expected);
}

TEST(PsfWriter, EveryFormReadsBackWithItsWholeTable) {
    const psf_font psf2_font = parse_psf(with_table({}, TABLE3), "f.psf");
    EXPECT_EQ(parse_psf(written(psf2_font, 2), "o.psf"), psf2_font);

    // Two sequences in one entry, the second of a single character, so that 0xFFFE is met both
    // after code points and after a sequence.
    std::vector<unsigned> table = {0x41, 0xC5, 0xFFFE, 0x41, 0x30A, 0xFFFE, 0x45, 0xFFFF};
    table.resize(table.size() + 511, 0xFFFF);
    const psf_font psf1_font = parse_psf(psf1(5, 14, table), "f.psf");
    EXPECT_EQ(parse_psf(written(psf1_font, 1), "o.psf"), psf1_font);
    psf_font as_psf2 = parse_psf(written(psf1_font, 2), "o.psf");
    EXPECT_EQ(as_psf2.version, 2);
    // The version is set back because the comparison covers it; glyphs and table have to be equal
    // as they are.
    as_psf2.version = 1;
    EXPECT_EQ(as_psf2, psf1_font);
    // The font was read from mode 5 but is written as 7: bit 0 for 512 glyphs, 2 for a table and 4
    // for sequences.
    EXPECT_EQ(written(as_psf2, 1), psf1(7, 14, table));  // both table bits with sequences
}

TEST(PsfWriter, Refusals) {
    psf_font nine;
    nine.width = 9;
    nine.height = 1;
    // Nine pixels take two bytes a row, so this is 256 glyphs, a count PSF1 allows, and the width
    // alone is refused.
    nine.bitmaps.resize(2 * 256);
    psf_font high = parse_psf(psf1(0, 4), "f.psf");
    // One empty entry for each of the 256 glyphs, as the writer wants as many entries as glyphs;
    // the mode 0 file brought none.
    high.table.resize(256);
    high.table[3].sequences = {U"\U0001F600"};
    // The copies are made after the table is filled, so each differs from high in one thing.
    psf_font surrogate = high;
    surrogate.table[3].sequences = {U"\xD800"};
    psf_font short_table = high;
    short_table.table.resize(255);
    const struct {
        const psf_font* font;
        int version;
        std::string message;
    } cases[] = {
        {&nine, 1, "out.psf: PSF1 holds 256 or 512 glyphs 8 pixels wide, not 256 of 9x1 pixels"},
        {&high, 1, "out.psf: PSF1 holds code points below U+FFFE, not U+1F600 of glyph 3"},
        {&surrogate, 2, "out.psf: U+D800 of glyph 3 is no character"},
        {&short_table, 2, "out.psf: 255 Unicode entries for 256 glyphs"},
        {&nine, 3 - 1, ""},
        {&high, 2, ""},
    };
    for (const auto& c : cases) {
        // It stays empty when the writer accepts the font, so the rows with an empty message
        // expect success: both fonts that PSF1 refuses can be written as PSF2.
        std::string message;
        try {
            written(*c.font, c.version);
        } catch (const fatal_error& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.message);
    }
}

std::string gunzip_error(const bytes& data, std::size_t limit) {
    try {
        gunzip(data, "f.gz", limit);
    } catch (const fatal_error& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(Gzip, MembersInflateOneAfterAnother) {
    const bytes font = with_table({}, TABLE3);
    // The cut at byte 20 falls inside the 32-byte header, so the font can be read just if the
    // output of the second member carries on where the first one's stops.
    bytes two = gzip(bytes(font.begin(), font.begin() + 20));
    const bytes rest = gzip(bytes(font.begin() + 20, font.end()));
    two.insert(two.end(), rest.begin(), rest.end());
    EXPECT_EQ(gunzip(two, "f.gz"), font);
    // The limit is inclusive: output of exactly that many bytes passes.
    EXPECT_EQ(gunzip(gzip(font), "f.gz", font.size()), font);
}

TEST(Gzip, Refusals) {
    const bytes zeros(100000, 0);
    const bytes packed = gzip(zeros);
    bytes damaged = packed;
    // Byte 12 lies past gzip's ten-byte fixed header, so the damage is not in the magic that marks
    // the data as gzip.
    damaged[12] ^= 0xFF;
    bytes bad_check = packed;
    // A gzip member ends with a four-byte checksum and a four-byte length. The fifth byte from the
    // end is the checksum's last, so the data inflates in full and fails just at the check.
    bad_check[bad_check.size() - 5] ^= 1;
    EXPECT_EQ(gunzip_error(packed, 99999), "f.gz: larger than 99999 bytes when inflated");
    EXPECT_EQ(gunzip_error(cut(packed, 1), 200000), "f.gz: truncated gzip data");
    EXPECT_EQ(gunzip_error(bytes(packed.begin(), packed.begin() + 10), 200000),
              "f.gz: truncated gzip data");
    EXPECT_EQ(gunzip_error(bad_check, 200000), "f.gz: damaged gzip data (incorrect data check)");
    // The reason in brackets is left open, as it depends on what the changed bits happen to mean
    // to the inflater.
    EXPECT_NE(gunzip_error(damaged, 200000).find("f.gz: damaged gzip data ("), std::string::npos);
}

// A source's bytes, from its file or given in memory: inflated for a format
// that takes gzip data, as the file holds them for one that does not, and
// refused past the limit either way.
TEST(FontSource, BytesInflatedOrAsTheFileHoldsThem) {
    const bytes font = with_table({}, TABLE3);
    const bytes packed = gzip(font);
    const temp_dir dir;
    const std::string path = (dir / "f.gz").string();
    glyphmint_test::write_file(path, std::string(packed.begin(), packed.end()));
    // The source is taken by reference and read here for the first time, so the message is that of
    // a fresh read with the limit given.
    const auto refusal = [](font_source& source, std::size_t limit) -> std::string {
        try {
            source.raw_bytes(limit);
        } catch (const fatal_error& e) {
            return e.what();
        }
        return "(no error)";
    };
    for (const bool in_memory : {false, true}) {
        SCOPED_TRACE(in_memory ? "in memory" : "from the file");
        // Makes a new source for each check, so that no read can be answered from bytes an earlier
        // one left behind. The path is given in memory too, where it serves as the name in
        // messages.
        const auto source = [&] {
            return in_memory ? font_source(path.c_str(), packed) : font_source(path.c_str());
        };
        font_source inflated = source();
        EXPECT_EQ(inflated.bytes(), font);
        font_source raw = source();
        // As with inflating, a limit equal to the size passes; one byte less is refused below.
        EXPECT_EQ(raw.raw_bytes(packed.size()), packed);
        font_source longer = source();
        EXPECT_EQ(refusal(longer, packed.size() - 1),
                  path + ": larger than " + std::to_string(packed.size() - 1) + " bytes");
    }
}

TEST(PsfFile, ReadsPlainAndGzipFilesAndWrites) {
    const temp_dir dir;
    psf2_fields sixteen;
    sixteen.width = 16;  // no spare bits: what is written is what was read
    const bytes font = with_table(sixteen, TABLE3);
    const bytes packed = gzip(font);
    glyphmint_test::write_file(dir / "plain.psf", std::string(font.begin(), font.end()));
    glyphmint_test::write_file(dir / "packed.psf.gz", std::string(packed.begin(), packed.end()));
    const psf_font plain = read_psf_file((dir / "plain.psf").c_str());
    EXPECT_EQ(read_psf_file((dir / "packed.psf.gz").c_str()), plain);
    write_psf_file(plain, 2, (dir / "out.psf").c_str());
    // Byte equality holds because the writer's header is the plain 32-byte one that the builder
    // makes and the 16 columns fill their two bytes.
    EXPECT_EQ(glyphmint_test::read_file(dir / "out.psf"), std::string(font.begin(), font.end()));
    const std::string missing = (dir / "missing.psf").string();
    EXPECT_THROW(read_psf_file(missing.c_str()), fatal_error);
}

// A file read takes its bitmaps in the file's own storage: the bits past the
// width are cleared there as in bytes parsed, for rows of one to nine bytes,
// and the table goes whole to a sink.
TEST(PsfFile, FileReadsAsItsBytesParse) {
    const temp_dir dir;
    // No width is a multiple of 8, so each has spare bits to clear in the last byte of a row:
    // seven for width 1, one for 63 and 71.
    for (const std::uint32_t width : {1u, 3u, 10u, 17u, 30u, 41u, 63u, 65u, 71u}) {
        psf2_fields f;
        f.width = width;
        f.height = 7;
        // Bytes a row are rounded up, times seven rows: width 10 gives 17 / 8 = 2 and so 14 bytes
        // a glyph.
        f.char_size = (width + 7) / 8 * 7;
        const bytes font = with_table(f, TABLE3);
        const auto path = dir / ("w" + std::to_string(width) + ".psf");
        glyphmint_test::write_file(path, std::string(font.begin(), font.end()));
        const psf_font parsed = parse_psf(font, "f.psf");
        EXPECT_EQ(read_psf_file(path.c_str()), parsed) << width;

        struct keeper : psf_table_sink {
            std::vector<psf_entry> entries;
            void take(std::size_t g, const psf_entry& entry) override {
                // Entries must come in glyph order from 0 without a gap, and an empty entry is
                // passed on as well; otherwise the index and the number kept so far would part.
                EXPECT_EQ(g, entries.size());
                entries.push_back(entry);
            }
        } sink;
        const psf_font apart = parse_psf(font, path.c_str(), sink);
        // With a sink the entries go there instead of into the font, while the bitmaps come out
        // the same either way.
        EXPECT_FALSE(apart.has_table());
        EXPECT_EQ(apart.bitmaps, parsed.bitmaps) << width;
        EXPECT_EQ(sink.entries, parsed.table) << width;
    }
}

}  // namespace
}  // namespace glyphmint
