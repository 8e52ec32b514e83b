#pragma once
// A picture written as a PNG file: grey, one bit a pixel when it holds only
// black and white and else eight, not interlaced, with text chunks that say
// what it shows and which program made it. The file holds no time stamp, so
// the same picture and texts always give the same bytes.

#include <string>
#include <vector>

#include "output_file.h"
#include "picture/raster.h"

namespace glyphmint {

// The text as a tEXt chunk may hold it: every byte that is neither printable
// Latin-1 nor a line feed becomes '?'.
std::string png_latin1_text(std::string_view bytes);

// Writes picture to the destination to as PNG, with one tEXt chunk per text (its
// keyword 1 to 79 printable Latin-1 bytes, its text made fit as
// png_latin1_text does). Nothing is left at its path on failure.
// Throws fatal_error as output_file does, "memory", "PNG: a picture of W x H
// pixels" (naming no file) for an empty picture, or "cannot write FILE: " and
// the library's own message.
void write_png_file(const raster& picture, const std::vector<picture_text>& texts,
                    const font_destination& to);

}  // namespace glyphmint
