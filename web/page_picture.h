#pragma once
// The page's picture row: in the page's table of formats the PNG row's
// writer keeps the picture, drawn by the same code as the program's, for the
// page to put on a canvas, where the program's row encodes it with libpng.
// It writes no file.

#include <cstdint>
#include <vector>

#include "formats/format_table.h"

namespace glyphmint {

// A picture the PNG row's writer was given: width x height grey pixels, one
// byte each, row after row.
struct page_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> grey;
};

// The picture of the last PNG conversion; empty (0 x 0) when none was made
// since forget_page_picture().
const page_picture& last_page_picture();

// Lets go of the last picture.
void forget_page_picture();

// The page's table: every font format of the build and the page's picture
// row.
format_table page_formats();

}  // namespace glyphmint
