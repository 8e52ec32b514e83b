#pragma once
// Fonts FreeType reads into the bridge's font model: PCF (gzip-compressed or
// not), Windows FON, and outline fonts rendered at a size with FreeType's
// monochrome hinting and rasteriser. Every glyph's bitmap, bearings and
// advance are FreeType's own; every failure, FreeType's included, ends in
// fatal() with a message naming the file.

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/bitmap_font.h"

namespace glyphmint {

// Pixels per em the bridge renders an outline font at, at most: the run
// budget's.
inline constexpr int FREETYPE_MAX_SIZE = BUDGET_DRAWN_SIZE;

// The font in bytes (name is the file's, for messages and the font's name
// when it has none). size is pixels per em, 0 when none was asked: an
// outline font is rendered at size (FT_Set_Pixel_Sizes); a font with bitmap
// strikes gives the strike whose pixel height is size, or its only strike
// when size is 0 (a FON file's faces each hold one strike). Codes come from
// the font's Unicode character map when it has one (code and Unicode code
// point alike), else from its one own map (codes only, the font labelled
// FONTSPECIFIC unless FreeType knows its X11 registry). Every glyph is
// measured before it is drawn and checked against the run budget; each
// glyph index is drawn once, the codes that map to it sharing its bitmap. A
// glyph of more than MAX_GLYPH_SIDE pixels a side is left out, with one
// warning that counts them. Throws fatal_error "NAME: ..." with FreeType's
// reason, listing the sizes the file holds when none fits, or when the font
// passes the budget or holds no glyph but such.
bitmap_font freetype_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name,
                                     int size);

// freetype_font_from_bytes over the file's bytes, inflated when they are
// gzip data.
bitmap_font read_freetype_font(const char* filename, int size);

}  // namespace glyphmint
