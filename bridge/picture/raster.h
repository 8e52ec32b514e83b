#pragma once
// A picture in shades of grey, one byte per pixel (0 black, 255 white), and
// the drawing of bitmaps on it at a whole-number scale. Drawing never writes
// outside the picture: what would fall outside is counted instead, so that a
// layout that misjudged its sizes shows up.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace glyphmint {

// A text that travels with a picture, under a keyword ("Title", "Software",
// "Description"); a PNG file holds it in a tEXt chunk.
struct picture_text {
    std::string keyword;
    std::string text;
};

inline constexpr std::uint8_t INK = 0;
inline constexpr std::uint8_t PAPER = 255;

// Largest width or height of a picture, and largest number of its pixels.
inline constexpr std::int64_t RASTER_MAX_SIDE = 65535;
inline constexpr std::int64_t RASTER_MAX_PIXELS = std::int64_t{1} << 28;

// A bitmap somewhere in memory, most significant bit first: pixel (x, y) is
// bit first + y * stride + x of bits, and a set bit is ink.
struct bitmap_ref {
    const std::uint8_t* bits = nullptr;
    std::size_t stride = 0;  // bits from one row to the next
    std::size_t first = 0;   // bit of pixel (0, 0)
    int width = 0;
    int height = 0;
};

class raster {
  public:
    // A width x height picture of paper. Throws fatal_error "picture of W x H
    // pixels is too large" past the limits above, "memory" if it cannot be had.
    raster(std::int64_t width, std::int64_t height);

    int width() const { return width_; }
    int height() const { return height_; }

    // The shade of a pixel inside the picture.
    std::uint8_t at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

    // Row y (0 <= y < height), width() bytes.
    const std::uint8_t* row(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_);
    }

    // Paints the w x h block whose top left pixel is (x, y) in shade; pixels of
    // it outside the picture are counted in lost(), not drawn.
    void fill(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h, std::uint8_t shade);

    // Pixels that drawing would have put outside the picture.
    std::uint64_t lost() const { return lost_; }

  private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t lost_ = 0;
};

// Draws the ink of bitmap with its top left pixel at (left, top), every pixel
// as a scale x scale block of INK; paper pixels leave the picture as it was.
void draw_bitmap(raster& picture, const bitmap_ref& bitmap, std::int64_t left, std::int64_t top,
                 int scale);

}  // namespace glyphmint
