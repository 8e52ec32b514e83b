#pragma once
// Writes the bridge's font model as an OpenType bitmap font (OTB): every
// glyph in one monochrome strike of P pixels per em in EBLC and EBDT, each
// glyph's ink box byte-aligned with its small metrics, and the same head,
// hhea, hmtx, OS/2, name, cmap and post as the TrueType writer's, with a
// maxp of version 0.5 and no outlines: the form FreeType, fontconfig and
// Pango draw bitmap fonts from.

#include <cstdint>
#include <vector>

#include "formats/truetype/sfnt_font.h"
#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// The OTB font of font. Throws fatal_error "FILENAME: ..." as
// lay_out_sfnt() does, and for a glyph past what a strike's 8-bit metrics
// hold (255 pixels a side or of advance, 127 from the pen or baseline).
std::vector<std::uint8_t> otb_bytes(const bitmap_font& font, const sfnt_options& options,
                                    const char* filename);

// Writes otb_bytes() of font to the destination to with the options of the
// environment; throws fatal_error as otb_bytes() does, or on a failure to
// open, write or close the file.
void write_otb_font(const bitmap_font& font, const font_destination& to);

}  // namespace glyphmint
