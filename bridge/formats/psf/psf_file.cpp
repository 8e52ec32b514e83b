#include "formats/psf/psf_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "failure.h"
#include "file_bytes.h"
#include "fnt_file.h"
#include "model/run_budget.h"
#include "output_file.h"
#include "text/plain_text.h"
#include "text/utf8.h"

namespace glyphmint {

namespace {

constexpr std::uint8_t PSF1_MAGIC[2] = {0x36, 0x04};
constexpr std::uint8_t PSF2_MAGIC[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t PSF1_HEADER = 4;
constexpr std::size_t PSF2_HEADER = 32;

// PSF1 mode bits.
constexpr unsigned PSF1_512 = 0x01;
constexpr unsigned PSF1_TABLE = 0x02;
constexpr unsigned PSF1_SEQUENCES = 0x04;  // a table with sequences, with or without 0x02

constexpr std::uint32_t PSF2_TABLE = 0x01;  // the PSF2 flag of a Unicode table

// Table markers: PSF1 in 16-bit words, PSF2 in bytes.
constexpr std::uint16_t PSF1_SEQUENCE = 0xFFFE;
constexpr std::uint16_t PSF1_END = 0xFFFF;
constexpr std::uint8_t PSF2_SEQUENCE = 0xFE;
constexpr std::uint8_t PSF2_END = 0xFF;

// Clears the bits past the width in size bytes of rows of row_bytes bytes,
// of which spare bits (1 to 7) at the end of each row lie past the width.
void clear_spare_bits(std::uint8_t* bits, std::size_t size, std::size_t row_bytes, unsigned spare) {
    const auto keep = static_cast<std::uint8_t>(0xFF << spare);
    std::size_t i = 0;
    if (row_bytes < 8) {
        // Short rows: a block of row_bytes words holds whole rows, so words
        // are masked a block at a time; a few blocks at once, for speed.
        const std::size_t repeat = (15 + row_bytes) / row_bytes;
        const std::size_t block = row_bytes * repeat;  // words
        std::uint64_t masks[32];
        for (std::size_t w = 0; w < block; ++w) {
            std::uint8_t mask[8];
            for (std::size_t b = 0; b < 8; ++b) {
                mask[b] = (8 * w + b) % row_bytes == row_bytes - 1 ? keep : 0xFF;
            }
            std::memcpy(&masks[w], mask, 8);
        }
        for (; i + 8 * block <= size; i += 8 * block) {
            for (std::size_t w = 0; w < block; ++w) {
                std::uint64_t word = 0;
                std::memcpy(&word, bits + i + 8 * w, 8);
                word &= masks[w];
                std::memcpy(bits + i + 8 * w, &word, 8);
            }
        }
    }
    // The rest, from the last byte of the row that i lies in.
    for (i += row_bytes - 1 - i % row_bytes; i < size; i += row_bytes) {
        bits[i] &= keep;
    }
}

// The glyph bitmaps: count glyphs of glyph_bytes each from bytes[at], which
// the caller has checked are there; the bits past the width are cleared.
// When owned holds bytes, its storage becomes the bitmaps: the glyphs move
// to its front and the rest stays where it was (the table is read from
// there), and the caller cuts the bitmaps to their size once it has read
// all it needs (cut_bitmaps).
void take_bitmaps(psf_font& font, std::span<const std::uint8_t> bytes, std::size_t at,
                  std::size_t count, std::vector<std::uint8_t>* owned) {
    const std::size_t size = count * font.glyph_bytes();
    if (owned != nullptr) {
        std::memmove(owned->data(), owned->data() + at, size);
        font.bitmaps = std::move(*owned);
    } else {
        const std::uint8_t* const from = bytes.data() + at;
        try {
            font.bitmaps.reserve(size);
        } catch (const std::bad_alloc&) {
            fatal("%s", OUT_OF_MEMORY);
        }
        font.bitmaps.assign(from, from + size);
    }
    const unsigned spare = static_cast<unsigned>(font.row_bytes() * 8 - font.width);
    if (spare != 0) {
        clear_spare_bits(font.bitmaps.data(), size, font.row_bytes(), spare);
    }
}

// Refuses a font of count glyphs of its size past the run budget, before
// anything is made of it.
void check_psf_budget(const psf_font& font, std::uint64_t count, const char* name) {
    check_glyph_count(name, count);
    check_glyph_side(name, "glyphs", font.width, font.height);
    check_glyph_pixels(name, count * budget_pixels(font.width, font.height));
}

// The bitmaps of count glyphs alone, once take_bitmaps has taken them.
void cut_bitmaps(psf_font& font, std::size_t count) {
    font.bitmaps.resize(count * font.glyph_bytes());
}

// Room for one entry per glyph, allocated once the glyph count is checked.
void make_table(psf_font& font, std::size_t count) {
    try {
        font.table.resize(count);
    } catch (const std::bad_alloc&) {
        fatal("%s", OUT_OF_MEMORY);
    }
}

// Where a table's entries go: into the font's own table, or, one after
// another through one entry of its own, to a sink.
class entry_target {
  public:
    entry_target(psf_font& font, std::size_t count, psf_table_sink* sink)
        : font_(font), sink_(sink) {
        if (sink == nullptr) {
            make_table(font, count);
        }
    }

    // The entry of glyph g, to be filled; done(g) hands it on.
    psf_entry& entry(std::size_t g) { return sink_ != nullptr ? scratch_ : font_.table[g]; }

    void done(std::size_t g) {
        if (sink_ != nullptr) {
            sink_->take(g, scratch_);
            scratch_.singles.clear();
            scratch_.sequences.clear();
        }
    }

  private:
    psf_font& font_;
    psf_table_sink* sink_;
    psf_entry scratch_;
};

// The failure of a table whose bytes end inside the entry of glyph.
[[noreturn]] void table_cut(const char* name, std::size_t glyph) {
    fatal("%s: the Unicode table ends inside the entry of glyph %s", name,
          std::to_string(glyph).c_str());
}

// Reads the PSF1 table from at into target; returns where it ends.
std::size_t read_psf1_table(entry_target& target, std::span<const std::uint8_t> bytes,
                            std::size_t at, std::size_t count, const char* name) {
    for (std::size_t g = 0; g < count; ++g) {
        psf_entry& entry = target.entry(g);
        std::u32string* sequence = nullptr;
        for (;;) {
            if (bytes.size() - at < 2) {
                table_cut(name, g);
            }
            const std::uint16_t word = get_u16_le(&bytes[at]);
            at += 2;
            if (word == PSF1_END) {
                break;
            }
            if (word == PSF1_SEQUENCE) {
                entry.sequences.emplace_back();
                sequence = &entry.sequences.back();
                continue;
            }
            if (is_surrogate(word)) {
                fatal("%s: U+%04X in the Unicode entry of glyph %s is no character", name,
                      static_cast<unsigned>(word), std::to_string(g).c_str());
            }
            (sequence != nullptr ? *sequence : entry.singles).push_back(word);
        }
        target.done(g);
    }
    return at;
}

// One UTF-8 character from bytes[at] (which is not a marker); at moves past
// it. Overlong forms, surrogates and code points past U+10FFFF are refused.
char32_t take_utf8(std::span<const std::uint8_t> bytes, std::size_t& at, const char* name,
                   std::size_t glyph) {
    const utf8_character character = decode_utf8(bytes.data() + at, bytes.size() - at);
    if (character.fault == utf8_fault::cut) {
        table_cut(name, glyph);
    }
    if (character.fault != utf8_fault::none) {
        fatal("%s: bad UTF-8 in the Unicode entry of glyph %s", name,
              std::to_string(glyph).c_str());
    }
    at += character.length;
    return character.c;
}

// Reads the PSF2 table from at into target; returns where it ends.
std::size_t read_psf2_table(entry_target& target, std::span<const std::uint8_t> bytes,
                            std::size_t at, std::size_t count, const char* name) {
    for (std::size_t g = 0; g < count; ++g) {
        psf_entry& entry = target.entry(g);
        std::u32string* sequence = nullptr;
        for (;;) {
            if (at == bytes.size()) {
                table_cut(name, g);
            }
            if (bytes[at] == PSF2_END) {
                ++at;
                break;
            }
            if (bytes[at] == PSF2_SEQUENCE) {
                ++at;
                entry.sequences.emplace_back();
                sequence = &entry.sequences.back();
                continue;
            }
            const char32_t c = take_utf8(bytes, at, name, g);
            (sequence != nullptr ? *sequence : entry.singles).push_back(c);
        }
        target.done(g);
    }
    return at;
}

psf_font parse_psf1(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* owned,
                    psf_table_sink* sink, const char* name, std::size_t& end) {
    if (bytes.size() < PSF1_HEADER) {
        fatal("%s: the PSF1 header is cut short", name);
    }
    const unsigned mode = bytes[2];
    if ((mode & ~(PSF1_512 | PSF1_TABLE | PSF1_SEQUENCES)) != 0) {
        fatal("%s: unknown PSF1 mode 0x%02x", name, mode);
    }
    psf_font font;
    font.version = 1;
    font.width = 8;
    font.height = bytes[3];
    if (font.height == 0) {
        fatal("%s: glyphs of height 0", name);
    }
    const std::size_t count = (mode & PSF1_512) != 0 ? 512 : 256;
    if ((bytes.size() - PSF1_HEADER) / font.glyph_bytes() < count) {
        fatal("%s: %s glyphs of %u bytes do not fit in the file", name,
              std::to_string(count).c_str(), static_cast<unsigned>(font.glyph_bytes()));
    }
    take_bitmaps(font, bytes, PSF1_HEADER, count, owned);
    end = PSF1_HEADER + count * font.glyph_bytes();
    if ((mode & (PSF1_TABLE | PSF1_SEQUENCES)) != 0) {
        entry_target target(font, count, sink);
        end = read_psf1_table(target, bytes, end, count, name);
    }
    cut_bitmaps(font, count);
    return font;
}

psf_font parse_psf2(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* owned,
                    psf_table_sink* sink, const char* name, std::size_t& end) {
    if (bytes.size() < PSF2_HEADER) {
        fatal("%s: the PSF2 header is cut short", name);
    }
    const std::uint32_t version = get_u32_le(&bytes[4]);
    const std::uint32_t header_size = get_u32_le(&bytes[8]);
    const std::uint32_t flags = get_u32_le(&bytes[12]);
    const std::uint32_t count = get_u32_le(&bytes[16]);
    const std::uint32_t char_size = get_u32_le(&bytes[20]);
    psf_font font;
    font.version = 2;
    font.height = get_u32_le(&bytes[24]);
    font.width = get_u32_le(&bytes[28]);
    if (version != 0) {
        fatal("%s: PSF2 version %u is not known", name, static_cast<unsigned>(version));
    }
    if (header_size < PSF2_HEADER || header_size > bytes.size()) {
        fatal("%s: PSF2 header size %u outside 32..%s", name, static_cast<unsigned>(header_size),
              std::to_string(bytes.size()).c_str());
    }
    if (font.width == 0 || font.height == 0) {
        fatal("%s: glyphs of %ux%u pixels", name, static_cast<unsigned>(font.width),
              static_cast<unsigned>(font.height));
    }
    // Both factors are below 2^32, so the product fits in 64 bits.
    const std::uint64_t cell = static_cast<std::uint64_t>(font.row_bytes()) * font.height;
    if (cell != char_size) {
        fatal("%s: glyph size %u bytes, but %ux%u pixels take %s", name,
              static_cast<unsigned>(char_size), static_cast<unsigned>(font.width),
              static_cast<unsigned>(font.height), std::to_string(cell).c_str());
    }
    if (count == 0) {
        fatal("%s: no glyphs", name);
    }
    if ((bytes.size() - header_size) / char_size < count) {
        fatal("%s: %u glyphs of %u bytes do not fit in the file", name,
              static_cast<unsigned>(count), static_cast<unsigned>(char_size));
    }
    check_psf_budget(font, count, name);
    take_bitmaps(font, bytes, header_size, count, owned);
    end = header_size + static_cast<std::size_t>(count) * char_size;
    if ((flags & PSF2_TABLE) != 0) {
        entry_target target(font, count, sink);
        end = read_psf2_table(target, bytes, end, count, name);
    }
    cut_bitmaps(font, count);
    return font;
}

// Stores v at out as two bytes, least significant first; out moves past them.
void put_word(std::uint8_t*& out, std::uint16_t v) {
    put_u16_le(out, v);
    out += 2;
}

// Every code point of the table, singles and sequences, passed to check.
template <typename Check>
void each_code_point(const psf_font& font, Check check) {
    for (std::size_t g = 0; g < font.table.size(); ++g) {
        for (const char32_t c : font.table[g].singles) {
            check(g, c);
        }
        for (const std::u32string& sequence : font.table[g].sequences) {
            for (const char32_t c : sequence) {
                check(g, c);
            }
        }
    }
}

void check_font(const psf_font& font, const char* name) {
    if (font.width == 0 || font.height == 0 || font.glyph_count() == 0 ||
        font.bitmaps.size() % font.glyph_bytes() != 0 ||
        font.glyph_count() > std::numeric_limits<std::uint32_t>::max()) {
        fatal("%s: no PSF font of %s glyphs of %ux%u pixels", name,
              std::to_string(font.glyph_count()).c_str(), static_cast<unsigned>(font.width),
              static_cast<unsigned>(font.height));
    }
    if (font.has_table() && font.table.size() != font.glyph_count()) {
        fatal("%s: %s Unicode entries for %s glyphs", name,
              std::to_string(font.table.size()).c_str(),
              std::to_string(font.glyph_count()).c_str());
    }
    each_code_point(font, [name](std::size_t g, char32_t c) {
        if (c > LAST_CODE_POINT || is_surrogate(c)) {
            fatal("%s: U+%04X of glyph %s is no character", name, static_cast<unsigned>(c),
                  std::to_string(g).c_str());
        }
    });
}

// The header of the font as a file of version 1 or 2.
std::vector<std::uint8_t> header_of(const psf_font& font, int version) {
    if (version == 1) {
        unsigned mode = font.glyph_count() == 512 ? PSF1_512 : 0;
        if (font.has_table()) {
            mode |= PSF1_TABLE;
            for (const psf_entry& entry : font.table) {
                if (!entry.sequences.empty()) {
                    mode |= PSF1_SEQUENCES;
                }
            }
        }
        return {PSF1_MAGIC[0], PSF1_MAGIC[1], static_cast<std::uint8_t>(mode),
                static_cast<std::uint8_t>(font.height)};
    }
    // The magic, then version 0, the header size, the flags, the glyph
    // count, the bytes of a glyph, its height and its width.
    const std::uint32_t fields[] = {0,
                                    static_cast<std::uint32_t>(PSF2_HEADER),
                                    font.has_table() ? PSF2_TABLE : 0,
                                    static_cast<std::uint32_t>(font.glyph_count()),
                                    static_cast<std::uint32_t>(font.glyph_bytes()),
                                    font.height,
                                    font.width};
    std::vector<std::uint8_t> out(PSF2_HEADER);
    std::copy_n(PSF2_MAGIC, sizeof PSF2_MAGIC, out.begin());
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        put_u32_le(&out[sizeof PSF2_MAGIC + 4 * i], fields[i]);
    }
    return out;
}

// The table as a file of version 1 (16-bit words) or 2 (UTF-8) holds it.
std::vector<std::uint8_t> table_of(const psf_font& font, int version) {
    // Its size first, so that it is written once into room made once.
    std::size_t size = 0;
    for (const psf_entry& entry : font.table) {
        if (version == 1) {
            size += 2 * (entry.singles.size() + 1);
            for (const std::u32string& sequence : entry.sequences) {
                size += 2 * (sequence.size() + 1);
            }
            continue;
        }
        for (const char32_t c : entry.singles) {
            size += utf8_length(c);
        }
        for (const std::u32string& sequence : entry.sequences) {
            ++size;
            for (const char32_t c : sequence) {
                size += utf8_length(c);
            }
        }
        ++size;
    }
    std::vector<std::uint8_t> out(size);
    std::uint8_t* at = out.data();
    for (const psf_entry& entry : font.table) {
        if (version == 1) {
            for (const char32_t c : entry.singles) {
                put_word(at, static_cast<std::uint16_t>(c));
            }
            for (const std::u32string& sequence : entry.sequences) {
                put_word(at, PSF1_SEQUENCE);
                for (const char32_t c : sequence) {
                    put_word(at, static_cast<std::uint16_t>(c));
                }
            }
            put_word(at, PSF1_END);
            continue;
        }
        for (const char32_t c : entry.singles) {
            put_utf8(at, c);
        }
        for (const std::u32string& sequence : entry.sequences) {
            *at++ = PSF2_SEQUENCE;
            for (const char32_t c : sequence) {
                put_utf8(at, c);
            }
        }
        *at++ = PSF2_END;
    }
    return out;
}

}  // namespace

namespace {

// parse_psf, of bytes that owned holds when it is not null: its storage then
// becomes the bitmaps. With a sink, the table's entries go to it.
psf_font parse_psf_bytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>* owned,
                         psf_table_sink* sink, const char* name) {
    std::size_t end = 0;
    psf_font font;
    if (bytes.size() >= 2 && bytes[0] == PSF1_MAGIC[0] && bytes[1] == PSF1_MAGIC[1]) {
        font = parse_psf1(bytes, owned, sink, name, end);
    } else if (bytes.size() >= 4 && std::equal(PSF2_MAGIC, PSF2_MAGIC + 4, bytes.begin())) {
        font = parse_psf2(bytes, owned, sink, name, end);
    } else {
        fatal("%s: not a PSF font", name);
    }
    if (end < bytes.size()) {
        const std::size_t rest = bytes.size() - end;
        warn("%s: ignored %s byte%s after the font\n", name, std::to_string(rest).c_str(),
             plural(rest));
    }
    return font;
}

}  // namespace

psf_font parse_psf(std::span<const std::uint8_t> bytes, const char* name) {
    return parse_psf_bytes(bytes, nullptr, nullptr, name);
}

psf_font read_psf_file(const char* filename) {
    std::vector<std::uint8_t> bytes = read_file_bytes(filename);
    // The span stays good: the storage moves into the font, not elsewhere.
    const std::span<const std::uint8_t> view(bytes);
    return parse_psf_bytes(view, &bytes, nullptr, filename);
}

psf_font parse_psf(std::vector<std::uint8_t> bytes, const char* name, psf_table_sink& sink) {
    const std::span<const std::uint8_t> view(bytes);
    return parse_psf_bytes(view, &bytes, &sink, name);
}

namespace {

// Whether the cells fit PSF1: 8 wide, at most 255 rows, 256 or 512 glyphs.
bool cells_fit_psf1(const psf_font& font) {
    return font.width == 8 && font.height <= 255 &&
           (font.glyph_count() == 256 || font.glyph_count() == 512);
}

// The first code point that PSF1's 16-bit table cannot hold, with its glyph.
std::optional<std::pair<std::size_t, char32_t>> beyond_psf1(const psf_font& font) {
    std::optional<std::pair<std::size_t, char32_t>> found;
    each_code_point(font, [&found](std::size_t g, char32_t c) {
        if (c >= PSF1_SEQUENCE && !found) {
            found = std::pair{g, c};
        }
    });
    return found;
}

}  // namespace

bool fits_psf1(const psf_font& font) {
    return cells_fit_psf1(font) && !beyond_psf1(font);
}

namespace {

// Throws fatal_error "NAME: ..." when the font is no PSF font, or the
// version cannot hold it.
void check_for(const psf_font& font, int version, const char* name) {
    check_font(font, name);
    // What the reader would refuse of the file, refused before it is made.
    check_psf_budget(font, font.glyph_count(), name);
    if (version != 1) {
        return;
    }
    if (!cells_fit_psf1(font)) {
        fatal("%s: PSF1 holds 256 or 512 glyphs 8 pixels wide, not %s of %ux%u pixels", name,
              std::to_string(font.glyph_count()).c_str(), static_cast<unsigned>(font.width),
              static_cast<unsigned>(font.height));
    }
    if (const auto beyond = beyond_psf1(font)) {
        fatal("%s: PSF1 holds code points below U+FFFE, not U+%04X of glyph %s", name,
              static_cast<unsigned>(beyond->second), std::to_string(beyond->first).c_str());
    }
}

// Refuses a file of size bytes larger than the reader takes (a table of
// many characters can make one, in 16-bit words of version 1 above all).
void check_file_size(std::size_t size, int version, const char* name) {
    if (size > FONT_FILE_LIMIT) {
        fatal("%s: %s bytes of PSF%d, more than the %s a font file may have", name,
              std::to_string(size).c_str(), version, std::to_string(FONT_FILE_LIMIT).c_str());
    }
}

// The most the Linux console's font operation (KDFONTOP) loads: glyphs of
// at most 64 x 128 pixels, at most 512 of them; it refuses a larger font
// whole. The file is written all the same, for other programs.
constexpr std::uint32_t CONSOLE_WIDTH = 64;
constexpr std::uint32_t CONSOLE_HEIGHT = 128;
constexpr std::size_t CONSOLE_GLYPHS = 512;

void warn_of_console(const psf_font& font, const char* name) {
    if (font.width > CONSOLE_WIDTH || font.height > CONSOLE_HEIGHT ||
        font.glyph_count() > CONSOLE_GLYPHS) {
        warn("%s: %s glyphs of %ux%u pixels, which the Linux console does not load (it loads "
             "at most %zu of at most %ux%u)\n",
             name, std::to_string(font.glyph_count()).c_str(), static_cast<unsigned>(font.width),
             static_cast<unsigned>(font.height), CONSOLE_GLYPHS,
             static_cast<unsigned>(CONSOLE_WIDTH), static_cast<unsigned>(CONSOLE_HEIGHT));
    }
}

}  // namespace

std::vector<std::uint8_t> psf_bytes(const psf_font& font, int version, const char* name) {
    check_for(font, version, name);
    version = version == 1 ? 1 : 2;
    std::vector<std::uint8_t> out = header_of(font, version);
    const std::vector<std::uint8_t> table = table_of(font, version);
    check_file_size(out.size() + font.bitmaps.size() + table.size(), version, name);
    out.insert(out.end(), font.bitmaps.begin(), font.bitmaps.end());
    out.insert(out.end(), table.begin(), table.end());
    return out;
}

void write_psf_file(const psf_font& font, int version, const font_destination& to) {
    const char* const filename = to.name();
    check_for(font, version, filename);
    version = version == 1 ? 1 : 2;
    // The parts go out one after another, the bitmaps from where they are.
    const std::vector<std::uint8_t> header = header_of(font, version);
    const std::vector<std::uint8_t> table = table_of(font, version);
    check_file_size(header.size() + font.bitmaps.size() + table.size(), version, filename);
    warn_of_console(font, filename);
    output_file file(to, "wb");
    file.write(header.data(), header.size());
    file.write(font.bitmaps.data(), font.bitmaps.size());
    file.write(table.data(), table.size());
    file.close();
}

}  // namespace glyphmint
