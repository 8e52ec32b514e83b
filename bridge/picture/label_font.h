#pragma once
// Labels in the small font that glyphmint-bridge carries inside itself: the
// fixed 8x13 example font, compiled in from the C source glyphmint writes for
// it. The font has the printable ASCII characters; any other byte of a label
// is drawn as '?'.

#include <cstdint>
#include <string_view>

#include "picture/raster.h"

namespace glyphmint {

// Rows of the label font, and how many of them lie above its baseline.
int label_height();
int label_ascent();

// Width in pixels of text at scale 1.
std::int64_t label_width(std::string_view text);

// Draws text at scale with the top left of its first character at (left,
// top): every character a cell of label_height() rows.
void draw_label(raster& picture, std::string_view text, std::int64_t left, std::int64_t top,
                int scale);

}  // namespace glyphmint
