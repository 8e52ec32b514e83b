#pragma once
// Between a PSF font and the bridge's font model. A PSF glyph becomes a glyph
// whose code is its position and whose Unicode code point is the first of
// its table entry; a model becomes PSF cells of one size, placed by code or
// in the model's order, with the Unicode table the glyphs carry.

#include <string>
#include <vector>

#include "model/bitmap_font.h"
#include "formats/psf/psf_file.h"

namespace glyphmint {

// Rows of a PSF cell below the baseline: PSF does not say where its baseline
// lies, and a quarter of the cell is where the console fonts draw it.
constexpr std::int32_t psf_descent(std::uint32_t height) {
    return static_cast<std::int32_t>(height / 4);
}

// The sequences of a glyph's table entry (each a base character and the
// combining ones drawn with it), kept in the glyph's extras where it has any.
struct psf_sequences {
    std::vector<std::u32string> sequences;

    bool operator==(const psf_sequences&) const = default;
};

// The model of a PSF font read from filename: glyph i has code i, advance and
// box the cell's, its box's bottom psf_descent() rows below the baseline, and
// its table entry as unicode, more_unicode and psf_sequences; the
// metrics the cell's; the name the file's name without folders and
// extensions.
bitmap_font font_from_psf(const psf_font& psf, const char* filename);

// font_from_psf(parse_psf(bytes, name), name) of a file's bytes (inflated
// already), without holding the table twice; throws as both do, in that
// order. With gdos_codes_only (a font bound for a GDOS form, whose codes end
// at 255) the glyphs past the 256th, whose codes are their places, are only
// counted in glyphs_not_held.
bitmap_font psf_font_from_bytes(std::vector<std::uint8_t> bytes, const char* name,
                                bool gdos_codes_only = false);

// psf_font_from_bytes of the file's bytes, read as read_file_bytes() reads
// them.
bitmap_font read_psf_font(const char* filename);

// The PSF font of a model, to be written to filename. Every glyph takes a
// cell as wide as the widest advance (widened to hold ink outside it, the pen
// at the left) and as tall as the metrics and the ink ask, with one warning
// when the advances differ. When every code lies in 0 to 511, each its own,
// glyph c goes to position c (blanks between, and up to 256 glyphs, which
// consoles need); otherwise the glyphs keep the model's order. The table holds each glyph's
// characters (its code point as code_point_of() gives it, then the rest of its entry), and is left
// out when no glyph has one. Throws fatal_error "NAME: ..." when the font has no glyphs or its
// cells would pass the bridge's file size limit.
psf_font psf_from_font(const bitmap_font& font, const char* filename);

}  // namespace glyphmint
