/*
 * Holds a grey picture as one block of bytes, row after row, and paints clipped rectangles on it.
 * draw_bitmap sends every set bit through raster::fill as its own square, so bitmaps need no
 * bounds checks of their own against the picture.
 */
#include "raster.h"

#include <algorithm>
#include <cstring>

#include "font_record.h"
#include "failure.h"

namespace glyphmint {

raster::raster(std::int64_t width, std::int64_t height) {
    // Testing the sides first keeps the product small enough for 64 bits.
    if (width < 0 || height < 0 || width > RASTER_MAX_SIDE || height > RASTER_MAX_SIDE ||
        width * height > RASTER_MAX_PIXELS) {
        fatal_in_file(
            "a picture of %lld x %lld pixels is too large; a side holds at most %lld "
            "and a picture %lld pixels",
            static_cast<long long>(width), static_cast<long long>(height),
            static_cast<long long>(RASTER_MAX_SIDE), static_cast<long long>(RASTER_MAX_PIXELS));
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    pixels_ = alloc_zeroed(static_cast<std::size_t>(width * height));
    std::memset(pixels_.data(), PAPER, pixels_.size());
}

void raster::fill(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h,
                  std::uint8_t shade) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const std::int64_t x0 = std::clamp(x, std::int64_t{0}, std::int64_t{width_});
    const std::int64_t x1 = std::clamp(x + w, std::int64_t{0}, std::int64_t{width_});
    const std::int64_t y0 = std::clamp(y, std::int64_t{0}, std::int64_t{height_});
    const std::int64_t y1 = std::clamp(y + h, std::int64_t{0}, std::int64_t{height_});
    // After clamping, this is the visible area, and the rest of w * h is lost. A 4 x 2 block with
    // only its left two columns inside paints 4 pixels and adds 4 to lost_.
    const std::int64_t inside = (x1 - x0) * (y1 - y0);
    lost_ += static_cast<std::uint64_t>(w * h - inside);
    for (std::int64_t r = y0; r < y1; ++r) {
        std::uint8_t* line =
            pixels_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_);
        std::fill(line + x0, line + x1, shade);
    }
}

void draw_bitmap(raster& picture, const bitmap_ref& bitmap, std::int64_t left, std::int64_t top,
                 int scale) {
    for (int y = 0; y < bitmap.height; ++y) {
        const std::size_t row_start = bitmap.first + static_cast<std::size_t>(y) * bitmap.stride;
        for (int x = 0; x < bitmap.width; ++x) {
            if (get_bit(bitmap.bits, row_start + static_cast<std::size_t>(x)) != 0) {
                // At scale 3, pixel (2, 1) becomes the 3 x 3 square at (left + 6, top + 3).
                picture.fill(left + std::int64_t{x} * scale, top + std::int64_t{y} * scale, scale,
                             scale, INK);
            }
        }
    }
}

}  // namespace glyphmint
