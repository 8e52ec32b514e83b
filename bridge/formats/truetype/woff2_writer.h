#pragma once
// Writes the bridge's font model as WOFF2, the web's compressed font: the
// TrueType writer's font, its tables untransformed and compressed as one
// brotli stream. Built only where the brotli encoder is (GLYPHMINT_WOFF2).

#include <cstdint>
#include <span>
#include <vector>

#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// The WOFF2 form of a TrueType font's bytes (a font truetype_bytes() made:
// its directory and tables within the bytes). Throws fatal_error
// "FILENAME: ..." (the destination's) when the bytes are no such font or
// brotli cannot compress them.
std::vector<std::uint8_t> woff2_of_truetype(std::span<const std::uint8_t> truetype,
                                            const char* filename);

// Writes the WOFF2 form of font's TrueType (truetype_bytes() with the
// options of the environment) to the destination to; throws fatal_error as
// truetype_bytes() and woff2_of_truetype() do, or on a failure to open,
// write or close the file.
void write_woff2_font(const bitmap_font& font, const font_destination& to);

}  // namespace glyphmint
