#pragma once
// A GDOS font as read by the bridge's GDOS reader, in the bridge's font
// model: each character's cell as its glyph's box, moved left by its pre
// offset, its advance the cell width less both offsets; the first section's
// header fields and extension words in properties of the bridge's own.

#include "model/bitmap_font.h"
#include "formats/gdos/gdos_reader.h"

namespace glyphmint {

// The property that holds the extension words of the extended header, as
// decimal numbers separated by single spaces.
inline constexpr const char* GDOS_EXTENSION_PROPERTY = "GLYPHMINT_GDOS_EXTENSION";

// Kept with a font read from a GDOS file: the file's byte order, which a
// GDOS file written from it keeps unless told otherwise.
struct gdos_byte_order {
    bool big_endian = true;
    bool operator==(const gdos_byte_order&) const = default;
};

// The model of font, read from source. A glyph's box is its whole cell
// (x = -pre, bottom row on its section's baseline); its advance is
// width - pre - post, or 0 where that is negative (such glyphs are counted in
// one warning); a character of width 0 whose offsets move no pen is a code
// the font lacks (the reader leaves it out), and one that moves it has that
// advance and no box; the file's byte order is kept in gdos_byte_order. The flags
// property leaves out the section flags 0x0002 and, where the first section
// was compressed, 0x0020, which describe the file rather than the font;
// first_ade and last_ade span every section. Cells may overlap in the form
// (and a width wrap around 16 bits): before any bitmap is made, a cell past
// the run budget's side, or cells past its pixels together, are refused
// with fatal_error "SOURCE: ..." (run_budget.h).
bitmap_font font_from_gdos(const gdos_font& font, const char* source);

}  // namespace glyphmint
