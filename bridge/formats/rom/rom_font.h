#pragma once
// Raw ROM fonts: the bare bitmaps of a font of cells 8 pixels wide, one byte
// a row with the leftmost pixel in the top bit, the glyphs of codes 0 to 255
// one after another, as video BIOSes and emulators keep them. Nothing in the
// file says the cells' height: .f08, .f14 and .f16 give 8, 14 and 16 rows,
// .rom takes it from the command line. The baseline lies a quarter of the
// cell above its bottom, as in the bridge's PSF fonts, so that a ROM font
// and the same cells in a PSF file are one font.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// The heights a ROM font's cells may have.
inline constexpr std::int32_t ROM_MIN_HEIGHT = 1;
inline constexpr std::int32_t ROM_MAX_HEIGHT = 32;

// The glyphs of one ROM font.
inline constexpr std::size_t ROM_GLYPHS = 256;

// The rows of the cells filename's extension gives: 8, 14 or 16 for .f08,
// .f14, .f16 in either case; 0 for any other, .rom among them.
std::int32_t rom_height_of(std::string_view filename);

// The font of the ROM image in bytes, of cells height rows high (from
// ROM_MIN_HEIGHT to ROM_MAX_HEIGHT); name is the file's, for the messages
// and the font's name. Glyph i has code i, advance 8 and its whole cell as
// its box; an image of several fonts (512 glyphs, say) gives them codes on
// from 256. Throws fatal_error "NAME: ..." for an empty image, and for one
// whose size is not a multiple of 256 cells.
bitmap_font font_from_rom(std::span<const std::uint8_t> bytes, std::int32_t height,
                          const char* name);

// The ROM image of font, to be written to filename, of cells height rows
// high: glyph c in cell c, the cells of codes without a glyph blank; glyphs
// of codes past 255 (or none) are left out with one warning that counts
// them and the glyphs the reader did not keep (glyphs_not_held). Throws fatal_error "NAME: ..." for a glyph of an advance other than
// 8 (but a blank one of advance 0), with ink outside its cell, or of a code
// another glyph has, and for a font whose ascent and descent are more than
// height rows.
std::vector<std::uint8_t> rom_bytes(const bitmap_font& font, std::int32_t height,
                                    const char* filename);

// Writes rom_bytes(font, height, filename) to the destination to through output_file;
// throws as both do.
void write_rom_font(const bitmap_font& font, std::int32_t height, const font_destination& to);

}  // namespace glyphmint
