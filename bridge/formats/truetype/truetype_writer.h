#pragma once
// Writes the bridge's font model as TrueType of pixel outlines: each glyph's
// ink traced into rectilinear contours on a grid of one pixel = `unit` font
// units (sfnt_font.h), every point on the curve and on the grid, so that
// FreeType at P pixels per em, unhinted and monochrome, draws every glyph as
// the bitmap with its advance, and every multiple of P crisply scaled.
// Tables head hhea maxp OS/2 name cmap post glyf loca hmtx gasp, and a prep
// that turns grid-fitting off, so that no hinter moves the pixels' edges.

#include <cstdint>
#include <vector>

#include "formats/truetype/sfnt_font.h"
#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// The TrueType font of font. filename, the destination, names the file in
// the failures of lay_out_sfnt() and for a glyph of more points than a
// glyph holds.
std::vector<std::uint8_t> truetype_bytes(const bitmap_font& font, const sfnt_options& options,
                                         const char* filename);

// Writes truetype_bytes() of font to the destination to with the options of the
// environment. Throws fatal_error on a failure to lay the font out, or to
// open, write or close the file.
void write_truetype_font(const bitmap_font& font, const font_destination& to);

}  // namespace glyphmint
