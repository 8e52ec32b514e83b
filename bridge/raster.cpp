#include "raster.h"

#include <algorithm>
#include <cstring>

#include "font_record.h"
#include "glyphmint.h"

namespace glyphmint {

raster::raster(long width, long height) {
    if (width < 0 || height < 0 || width > RASTER_MAX_SIDE || height > RASTER_MAX_SIDE ||
        width * height > RASTER_MAX_PIXELS) {
        fatal("picture of %ld x %ld pixels is too large", width, height);
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    pixels_ = alloc_zeroed(static_cast<std::size_t>(width * height));
    std::memset(pixels_.data(), PAPER, pixels_.size());
}

void raster::fill(long x, long y, long w, long h, std::uint8_t shade) {
    if (w <= 0 || h <= 0) {
        return;
    }
    const long x0 = std::clamp(x, 0L, long{width_});
    const long x1 = std::clamp(x + w, 0L, long{width_});
    const long y0 = std::clamp(y, 0L, long{height_});
    const long y1 = std::clamp(y + h, 0L, long{height_});
    const long inside = (x1 - x0) * (y1 - y0);
    lost_ += static_cast<std::uint64_t>(w * h - inside);
    for (long r = y0; r < y1; ++r) {
        std::uint8_t* line =
            pixels_.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(width_);
        std::fill(line + x0, line + x1, shade);
    }
}

void draw_bitmap(raster& picture, const bitmap_ref& bitmap, long left, long top, int scale) {
    for (int y = 0; y < bitmap.height; ++y) {
        const std::size_t row_start = bitmap.first + static_cast<std::size_t>(y) * bitmap.stride;
        for (int x = 0; x < bitmap.width; ++x) {
            if (get_bit(bitmap.bits, row_start + static_cast<std::size_t>(x)) != 0) {
                picture.fill(left + long{x} * scale, top + long{y} * scale, scale, scale, INK);
            }
        }
    }
}

}  // namespace glyphmint
