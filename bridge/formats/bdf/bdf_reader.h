#pragma once
// Reads BDF (Glyph Bitmap Distribution Format 2.1 and 2.2) into the bridge's
// font model: every glyph with its code, name, advance, box and bitmap, the
// FONT name, SIZE, and every property. Whatever the input, the reader bounds
// every count and size before it allocates, and ends every malformed file in
// fatal() with a message naming the file and line.

#include <cstdint>
#include <span>

#include "model/bitmap_font.h"

namespace glyphmint {

// Reads a BDF file. Glyphs the model cannot hold (codes below -1 or past
// MAX_CODE, boxes past MAX_GLYPH_SIDE) are counted in glyphs_not_held; a
// glyph larger than a GDOS cell is read as any other (the GDOS writers
// refuse it). The metrics
// take FONT_ASCENT and FONT_DESCENT, else the bounding box; the GLYPHMINT_
// properties are checked and kept as numbers and the name's bytes; a UTF-8
// byte-order mark before the first line is passed over. Throws fatal_error
// ("cannot open NAME: REASON", "cannot read NAME: REASON", "memory", "NAME
// line N: ...", "NAME: ..." before the first line).
bitmap_font read_bdf_font(const char* filename);

// Which glyphs read_bdf_font keeps.
enum class bdf_glyphs {
    ALL,
    // For a GDOS form without --charset, which takes no glyph of a code past
    // 255: once the properties are read without GLYPHMINT_CHARSET (by which a
    // font may give such glyphs GDOS codes), a glyph of such a code is read
    // and checked as any other but only counted in glyphs_not_held.
    GDOS_CODES,
};

// read_bdf_font, keeping the glyphs keep says.
bitmap_font read_bdf_font(const char* filename, bdf_glyphs keep);

// read_bdf_font of a file's bytes held in memory; name is the file's, for
// the messages and the font's source.
bitmap_font bdf_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name,
                                bdf_glyphs keep = bdf_glyphs::ALL);

}  // namespace glyphmint
