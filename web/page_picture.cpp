/*
 * Keeps the pixels of a PNG conversion in memory and builds the format table whose last row does
 * so. A conversion through that row reaches keep_picture(), which draws the font and replaces the
 * single kept picture. last_page_picture() refers to that same object, so a later conversion or
 * forget_page_picture() changes what its caller sees.
 */
#include "page_picture.h"

#include <algorithm>
#include <array>
#include <utility>

#include "formats/png/png_driver.h"
#include "picture/font_picture.h"
#include "picture/raster.h"

namespace glyphmint {

namespace {

page_picture kept;

// The page's picture writer: the texts, which a canvas cannot carry, are
// left out.
void keep_picture(const bitmap_font& font, const font_destination& destination,
                  const run_options& options) {
    const raster picture =
        draw_picture(font, picture_options_of(options, destination.name())).picture;
    page_picture taken;
    taken.width = picture.width();
    taken.height = picture.height();
    taken.grey.reserve(static_cast<std::size_t>(picture.width()) *
                       static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        // Rows are appended top to bottom without padding, so row y starts at y * width: at width
        // 3, row 2 starts at byte 6.
        taken.grey.insert(taken.grey.end(), picture.row(y), picture.row(y) + picture.width());
    }
    kept = std::move(taken);
}

const format_driver PAGE_PICTURE_DRIVER = picture_row(keep_picture);

// The rows of font_formats() and the picture row after them.
std::array<const format_driver*, 32> page_rows() {
    std::array<const format_driver*, 32> rows{};
    const format_table fonts = font_formats();
    std::copy(fonts.begin(), fonts.end(), rows.begin());
    // Needs font_formats() to hold at most 31 rows, as this one takes a slot of the 32.
    rows[fonts.size()] = &PAGE_PICTURE_DRIVER;
    return rows;
}

const std::array<const format_driver*, 32> PAGE_ROWS = page_rows();

}  // namespace

const page_picture& last_page_picture() {
    return kept;
}

void forget_page_picture() {
    kept = {};
}

format_table page_formats() {
    // Counts only the filled slots, leaving out the null ones: 10 font formats give 11 rows.
    return format_table(PAGE_ROWS.data(), font_formats().size() + 1);
}

}  // namespace glyphmint
