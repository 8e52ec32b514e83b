/*
 * Keeps a grey picture as rows of width_ bytes without padding and paints clipped blocks on it.
 * draw_bitmap gathers the set bits of each bitmap row into horizontal runs and hands them to
 * raster::fill, so clipping and the count of lost pixels happen in that one place.
 */
#include "picture/raster.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "failure.h"
#include "font_record.h"

namespace glyphmint {

raster::raster(std::int64_t width, std::int64_t height) {
    // The sides are tested before the product, so the multiplication sees at most 65535 x 65535
    // and cannot overflow. A side of 0 passes.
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
    // Clamping both edges shrinks a block wholly outside to nothing. In a picture 10 wide, x = 8
    // and w = 4 give x0 = 8 and x1 = 10, so each row inside paints two pixels and loses two.
    const std::int64_t x0 = std::clamp(x, std::int64_t{0}, std::int64_t{width_});
    const std::int64_t x1 = std::clamp(x + w, std::int64_t{0}, std::int64_t{width_});
    const std::int64_t y0 = std::clamp(y, std::int64_t{0}, std::int64_t{height_});
    const std::int64_t y1 = std::clamp(y + h, std::int64_t{0}, std::int64_t{height_});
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
    const auto width = static_cast<std::size_t>(std::max(bitmap.width, 0));
    for (int y = 0; y < bitmap.height; ++y) {
        const std::size_t row_start = bitmap.first + static_cast<std::size_t>(y) * bitmap.stride;
        const std::int64_t row_top = top + std::int64_t{y} * scale;
        // Each run of ink in the row is one block, scale rows tall: the
        // row is read eight pixels at a time, and a run that goes on into
        // the next eight is carried over.
        std::size_t run_start = 0;
        std::size_t run_end = 0;
        const auto draw_run = [&] {
            if (run_end > run_start) {
                picture.fill(left + static_cast<std::int64_t>(run_start) * scale, row_top,
                             static_cast<std::int64_t>(run_end - run_start) * scale, scale, INK);
            }
        };
        for (std::size_t x = 0; x < width; x += 8) {
            unsigned eight =
                get_bits8(bitmap.bits, row_start + x, std::min<std::size_t>(8, width - x));
            // Takes runs off from the left: for 00111011, lead 2 and ink 3 give columns x + 2 to x
            // + 4, and the mask 0xFF >> 5 leaves 011 for the next turn.
            while (eight != 0) {
                const auto lead =
                    static_cast<unsigned>(std::countl_zero(static_cast<std::uint8_t>(eight)));
                const auto ink = static_cast<unsigned>(
                    std::countl_one(static_cast<std::uint8_t>(eight << lead)));
                const std::size_t start = x + lead;
                // A run that starts where the last one ended extends it; otherwise the finished
                // run is drawn before run_start moves.
                if (start != run_end) {
                    draw_run();
                    run_start = start;
                }
                run_end = start + ink;
                eight &= 0xFFu >> (lead + ink);
            }
        }
        // The last run of the row is still waiting here.
        draw_run();
    }
}

}  // namespace glyphmint
