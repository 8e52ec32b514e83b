#pragma once
// PSF (the Linux console's font files), versions 1 and 2, in and out of a
// structure of their own: one cell size for all glyphs, the bitmaps, and the
// Unicode table with its sequences. The reader checks every size against the
// bytes the file holds before it allocates, and ends every malformed file in
// fatal() with a message naming the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "output_file.h"

namespace glyphmint {

// The characters one glyph draws: single code points, then sequences (a
// base character and the combining characters drawn with it).
struct psf_entry {
    std::u32string singles;
    std::vector<std::u32string> sequences;
    bool operator==(const psf_entry&) const = default;
};

// A PSF font. bitmaps holds glyph_count() glyphs of height rows of
// row_bytes() bytes each, most significant bit leftmost, bits past width
// clear. table is empty, or holds one entry for every glyph.
struct psf_font {
    int version = 2;  // 1 or 2, as read; the writers take theirs as asked
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> bitmaps;
    std::vector<psf_entry> table;

    std::size_t row_bytes() const { return (static_cast<std::size_t>(width) + 7) / 8; }
    std::size_t glyph_bytes() const { return row_bytes() * height; }
    std::size_t glyph_count() const {
        return glyph_bytes() == 0 ? 0 : bitmaps.size() / glyph_bytes();
    }
    bool has_table() const { return !table.empty(); }
    // Whether the pixel of column x, row y of glyph g is ink.
    bool pixel(std::size_t g, std::uint32_t x, std::uint32_t y) const {
        return ((bitmaps[g * glyph_bytes() + y * row_bytes() + x / 8] >> (7 - x % 8)) & 1) != 0;
    }
    bool operator==(const psf_font&) const = default;
};

// Parses a PSF1 or PSF2 file held in bytes; name is the file's name for the
// messages. Throws fatal_error "NAME: ..." for anything malformed, or for a
// glyph count or size past the run budget (checked before the bitmaps are
// taken). Bytes
// after the font are ignored with one warning on standard error.
psf_font parse_psf(std::span<const std::uint8_t> bytes, const char* name);

// Reads a PSF file, gzip-compressed or not; throws as parse_psf and
// read_file_bytes do.
psf_font read_psf_file(const char* filename);

// Takes the entries of a PSF file's table, glyph after glyph, for a reader
// that keeps them its own way.
class psf_table_sink {
  public:
    virtual ~psf_table_sink() = default;
    // The entry of glyph g, for g = 0, 1, ... in turn; good during the call.
    virtual void take(std::size_t g, const psf_entry& entry) = 0;
};

// parse_psf of a file's bytes (inflated already), which the font takes over;
// the table's entries go to sink, and the font's table stays empty.
psf_font parse_psf(std::vector<std::uint8_t> bytes, const char* name, psf_table_sink& sink);

// Whether the font can be written as PSF1: 8 wide, 256 or 512 glyphs, and
// a table with code points below U+FFFE only.
bool fits_psf1(const psf_font& font);

// The font as a PSF2 (version 2) or PSF1 (version 1) file. Version 1 needs a
// font that fits_psf1; throws fatal_error "NAME: ..." saying why not.
std::vector<std::uint8_t> psf_bytes(const psf_font& font, int version, const char* name);

// Writes psf_bytes(font, version) to the destination to through output_file; throws
// fatal_error on a font PSF1 cannot hold or an open, write or close failure.
void write_psf_file(const psf_font& font, int version, const font_destination& to);

}  // namespace glyphmint
