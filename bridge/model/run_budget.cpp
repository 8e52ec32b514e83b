/*
 * Holds a font's figures against the limits of a run: each check returns quietly while its figure
 * is at or under the limit, and otherwise ends in fatal with the file, the figure and the limit.
 * The 64-bit figures are printed through std::to_string, so the formats need no length modifier
 * that differs between platforms.
 */
#include "model/run_budget.h"

#include <string>

#include "failure.h"

namespace glyphmint {

void check_glyph_count(const char* file, std::uint64_t count) {
    if (count > BUDGET_GLYPHS) {
        fatal("%s: %s glyphs, more than the %s a font may have", file,
              std::to_string(count).c_str(), std::to_string(BUDGET_GLYPHS).c_str());
    }
}

void check_glyph_side(const char* file, const char* what, std::uint64_t width,
                      std::uint64_t height) {
    // Made unsigned to match the figures: 4096 a side passes, 4097 in either direction is refused.
    const auto side = static_cast<std::uint64_t>(BUDGET_GLYPH_SIDE);
    if (width > side || height > side) {
        fatal("%s: %s of %sx%s pixels, more than %d a side", file, what,
              std::to_string(width).c_str(), std::to_string(height).c_str(), BUDGET_GLYPH_SIDE);
    }
}

void check_glyph_pixels(const char* file, std::uint64_t pixels) {
    if (pixels > BUDGET_PIXELS) {
        fatal("%s: glyph bitmaps of %s pixels in all, more than the %s a font may have", file,
              std::to_string(pixels).c_str(), std::to_string(BUDGET_PIXELS).c_str());
    }
}

void check_written_bytes(const char* file, const char* format, std::uint64_t bytes) {
    if (bytes > BUDGET_WRITTEN_BYTES) {
        fatal("%s: %s bytes or more of %s, more than the %s a written font may have", file,
              std::to_string(bytes).c_str(), format, std::to_string(BUDGET_WRITTEN_BYTES).c_str());
    }
}

}  // namespace glyphmint
