#include "formats/truetype/woff2_writer.h"

#include <brotli/encode.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "failure.h"
#include "fnt_file.h"
#include "formats/truetype/sfnt_tables.h"
#include "formats/truetype/truetype_writer.h"

namespace glyphmint {

namespace {

// The tags a directory entry names by their index (0 to 62) in one byte;
// any other tag takes index 63 and its four bytes after it.
constexpr std::array<std::string_view, 63> KNOWN_TAGS = {
    "cmap", "head", "hhea", "hmtx", "maxp", "name", "OS/2", "post", "cvt ", "fpgm", "glyf",
    "loca", "prep", "CFF ", "VORG", "EBDT", "EBLC", "gasp", "hdmx", "kern", "LTSH", "PCLT",
    "VDMX", "vhea", "vmtx", "BASE", "GDEF", "GPOS", "GSUB", "EBSC", "JSTF", "MATH", "CBDT",
    "CBLC", "COLR", "CPAL", "SVG ", "sbix", "acnt", "avar", "bdat", "bloc", "bsln", "cvar",
    "fdsc", "feat", "fmtx", "fvar", "gvar", "hsty", "just", "lcar", "mort", "morx", "opbd",
    "prop", "trak", "Zapf", "Silf", "Glat", "Gloc", "Feat", "Sill"};
constexpr std::uint32_t ARBITRARY_TAG = 63;
// The transform version that leaves glyf and loca as they are; 0, the
// version of every other table's null transform, would ask the decoder to
// rebuild these two from the glyph transform's streams.
constexpr std::uint32_t GLYF_NULL_TRANSFORM = 3;

// brotli at its best quality with a window of 4 MiB, as web fonts are
// compressed, in its mode for font data.
constexpr int BROTLI_WINDOW_BITS = 22;

constexpr std::size_t WOFF2_HEADER_SIZE = 48;
constexpr std::size_t SFNT_HEADER_SIZE = 12;
constexpr std::size_t SFNT_ENTRY_SIZE = 16;

// A table of the TrueType font: its tag and where its bytes are.
struct table_span {
    std::string_view tag;
    std::span<const std::uint8_t> bytes;
};

std::size_t padded4(std::size_t n) {
    return (n + 3) & ~std::size_t{3};
}

// The tables in the order the WOFF2 directory and stream hold them: the
// font's own (tag order), with loca moved right after glyf, where decoders
// that rebuild loca from glyf look for it.
std::vector<table_span> tables_of(std::span<const std::uint8_t> font, const char* filename) {
    if (font.size() < SFNT_HEADER_SIZE) {
        fatal("%s: the font cannot be compressed to WOFF2", filename);
    }
    const std::size_t count = get_u16_be(font.data() + 4);
    if (count == 0 || font.size() < SFNT_HEADER_SIZE + SFNT_ENTRY_SIZE * count) {
        fatal("%s: the font cannot be compressed to WOFF2", filename);
    }
    std::vector<table_span> tables;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = font.data() + SFNT_HEADER_SIZE + SFNT_ENTRY_SIZE * i;
        const std::size_t offset = get_u32_be(entry + 8);
        const std::size_t length = get_u32_be(entry + 12);
        if (offset > font.size() || length > font.size() - offset) {
            fatal("%s: the font cannot be compressed to WOFF2", filename);
        }
        tables.push_back({std::string_view(reinterpret_cast<const char*>(entry), 4),
                          font.subspan(offset, length)});
    }
    const auto glyf = std::find_if(tables.begin(), tables.end(),
                                   [](const table_span& t) { return t.tag == "glyf"; });
    const auto loca = std::find_if(tables.begin(), tables.end(),
                                   [](const table_span& t) { return t.tag == "loca"; });
    if (glyf != tables.end() && loca != tables.end() && loca > glyf) {
        std::rotate(glyf + 1, loca, loca + 1);
    }
    return tables;
}

// n as a UIntBase128: seven bits a byte, most significant first, the high
// bit set on every byte but the last, no leading zero bytes.
void base128(big_endian_bytes& out, std::uint32_t n) {
    int shift = 28;
    while (shift > 0 && (n >> shift) == 0) {
        shift -= 7;
    }
    for (; shift > 0; shift -= 7) {
        out.u8(0x80u | ((n >> shift) & 0x7Fu));
    }
    out.u8(n & 0x7Fu);
}

void directory_entry(big_endian_bytes& out, const table_span& table) {
    const auto known = std::find(KNOWN_TAGS.begin(), KNOWN_TAGS.end(), table.tag);
    const auto index = known == KNOWN_TAGS.end()
                           ? ARBITRARY_TAG
                           : static_cast<std::uint32_t>(known - KNOWN_TAGS.begin());
    const std::uint32_t version =
        table.tag == "glyf" || table.tag == "loca" ? GLYF_NULL_TRANSFORM : 0;
    out.u8(version << 6 | index);
    if (index == ARBITRARY_TAG) {
        out.tag(table.tag);
    }
    // A null transform has no transformLength: the table's length is its
    // original length.
    base128(out, static_cast<std::uint32_t>(table.bytes.size()));
}

}  // namespace

std::vector<std::uint8_t> woff2_of_truetype(std::span<const std::uint8_t> truetype,
                                            const char* filename) {
    const std::vector<table_span> tables = tables_of(truetype, filename);
    std::vector<std::uint8_t> stream;
    std::size_t sfnt_size = SFNT_HEADER_SIZE + SFNT_ENTRY_SIZE * tables.size();
    for (const table_span& table : tables) {
        stream.insert(stream.end(), table.bytes.begin(), table.bytes.end());
        sfnt_size += padded4(table.bytes.size());
    }
    std::vector<std::uint8_t> compressed(BrotliEncoderMaxCompressedSize(stream.size()));
    std::size_t compressed_size = compressed.size();
    if (compressed.empty() ||
        BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_WINDOW_BITS, BROTLI_MODE_FONT,
                              stream.size(), stream.data(), &compressed_size,
                              compressed.data()) == BROTLI_FALSE) {
        fatal("%s: the font cannot be compressed to WOFF2", filename);
    }

    big_endian_bytes directory;
    for (const table_span& table : tables) {
        directory_entry(directory, table);
    }
    // Zero bytes after the stream up to a four-byte boundary, which the
    // file's length counts.
    const std::size_t length = padded4(WOFF2_HEADER_SIZE + directory.size() + compressed_size);

    big_endian_bytes out;
    out.tag("wOF2");
    out.u32(get_u32_be(truetype.data()));  // the flavor: the font's own version
    out.u32(static_cast<std::uint32_t>(length));
    out.u16(static_cast<std::uint32_t>(tables.size()));
    out.u16(0);
    out.u32(static_cast<std::uint32_t>(sfnt_size));
    out.u32(static_cast<std::uint32_t>(compressed_size));
    out.u16(1);  // the font's version, 1.0
    out.u16(0);
    for (int field = 0; field < 5; ++field) {
        out.u32(0);  // no metadata and no private block
    }
    out.append(directory.bytes());
    std::vector<std::uint8_t> woff2 = out.take();
    woff2.insert(woff2.end(), compressed.begin(),
                 compressed.begin() + static_cast<std::ptrdiff_t>(compressed_size));
    woff2.resize(length, 0);
    return woff2;
}

void write_woff2_font(const bitmap_font& font, const font_destination& to) {
    const char* const filename = to.name();
    const std::vector<std::uint8_t> bytes = woff2_of_truetype(
        truetype_bytes(font, sfnt_options_from_environment(), filename), filename);
    write_font_bytes(bytes, to);
}

}  // namespace glyphmint
