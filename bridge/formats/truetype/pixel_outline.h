#pragma once
// A glyph's ink as outlines: the edges between its inked and blank pixels
// joined into closed contours of horizontal and vertical lines, one point at
// each corner. An outer contour runs clockwise (ink on its right), a hole's
// counter-clockwise; contours never cross or overlap, and two pixels that
// touch only at a corner lie on contours that only touch there.

#include <cstdint>
#include <vector>

#include "model/bitmap_font.h"

namespace glyphmint {

// A corner of a contour in font pixels: x right of the pen, y above the
// baseline.
struct outline_point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const outline_point&) const = default;
};

// Closed contours, each its corners in order (the last joins the first).
using pixel_outline = std::vector<std::vector<outline_point>>;

// The outline of glyph's ink, placed by the glyph's box; empty for a glyph
// without ink.
pixel_outline trace_ink(const bitmap_glyph& glyph);

}  // namespace glyphmint
