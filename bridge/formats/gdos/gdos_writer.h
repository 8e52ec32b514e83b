#pragma once
// GDOS font files from the bridge's font model, in either byte order: one
// section, with a horizontal offset table where some glyph's ink starts left
// of its pen or its advance differs from its cell, and the extended header
// where the model carries its words. A font that needs neither is written
// byte for byte as glyphmint's binary writer writes the record it gives.

#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// Writes font to the destination to as a GDOS font file, its cells as cell_rule::OFFSETS lays them
// out: header, horizontal offset table (when some offset is not 0), offset
// table and form, back to back, made fit to read back first (read_back.h's
// fit_for_fnt). Throws fatal_error for a font no such file holds, and on an
// open, write or close failure.
void write_gdos_font(const bitmap_font& font, const font_destination& to, bool big_endian);

}  // namespace glyphmint
