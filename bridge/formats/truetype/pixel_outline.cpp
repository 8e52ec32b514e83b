#include "formats/truetype/pixel_outline.h"

#include <cstddef>

namespace glyphmint {

namespace {

// Directions of an edge, in the order of a right turn: east, south, west,
// north (y up).
constexpr int DX[4] = {1, 0, -1, 0};
constexpr int DY[4] = {0, -1, 0, 1};

// The glyph's ink with y up from its box's bottom row, and the edges that
// leave each corner of its pixel grid.
class ink_grid {
  public:
    explicit ink_grid(const bitmap_glyph& g)
        : glyph_(g), width_(g.width), height_(g.height), row_bytes_(glyph_row_bytes(g.width)) {}

    // Whether pixel (x, y) is inked; false outside the box.
    bool ink(std::int32_t x, std::int32_t y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            return false;
        }
        const std::size_t row = static_cast<std::size_t>(height_ - 1 - y);
        const std::uint8_t byte = glyph_.bits[row * row_bytes_ + static_cast<std::size_t>(x) / 8];
        return (byte >> (7 - x % 8) & 1) != 0;
    }

    // Whether an edge with ink on its right leaves corner (x, y) in direction d.
    bool edge(std::int32_t x, std::int32_t y, int d) const {
        switch (d) {
            case 0:  // east: ink below, blank above
                return ink(x, y - 1) && !ink(x, y);
            case 1:  // south: ink left, blank right
                return ink(x - 1, y - 1) && !ink(x, y - 1);
            case 2:  // west: ink above, blank below
                return ink(x - 1, y) && !ink(x - 1, y - 1);
            default:  // north: ink right, blank left
                return ink(x, y) && !ink(x - 1, y);
        }
    }

    std::int32_t width() const { return width_; }
    std::int32_t height() const { return height_; }

  private:
    const bitmap_glyph& glyph_;
    std::int32_t width_;
    std::int32_t height_;
    std::size_t row_bytes_;
};

}  // namespace

pixel_outline trace_ink(const bitmap_glyph& glyph) {
    pixel_outline outline;
    if (!ink_of(glyph).any) {
        return outline;
    }
    const ink_grid grid(glyph);
    const std::size_t corners_x = static_cast<std::size_t>(grid.width()) + 1;
    const std::size_t corners_y = static_cast<std::size_t>(grid.height()) + 1;
    // Each edge is taken once: by its start corner and direction.
    std::vector<std::uint8_t> taken(corners_x * corners_y, 0);
    const auto at = [corners_x](std::int32_t x, std::int32_t y) {
        return static_cast<std::size_t>(y) * corners_x + static_cast<std::size_t>(x);
    };
    for (std::int32_t sy = 0; sy < grid.height() + 1; ++sy) {
        for (std::int32_t sx = 0; sx < grid.width() + 1; ++sx) {
            for (int sd = 0; sd < 4; ++sd) {
                if ((taken[at(sx, sy)] >> sd & 1) != 0 || !grid.edge(sx, sy, sd)) {
                    continue;
                }
                // Walks from edge to edge, turning right where two edges
                // leave a corner (two pixels touching there diagonally), so
                // that each contour keeps to one side of the corner; the
                // choice depends on the edge that arrives alone, so every
                // walk comes back to the edge it started with.
                std::vector<outline_point> contour;
                std::int32_t x = sx;
                std::int32_t y = sy;
                int d = sd;
                int last = -1;
                do {
                    if (d != last) {
                        contour.push_back({x, y});
                        last = d;
                    }
                    taken[at(x, y)] = static_cast<std::uint8_t>(taken[at(x, y)] | 1u << d);
                    x += DX[d];
                    y += DY[d];
                    for (const int turn : {1, 0, 3}) {
                        const int next = (d + turn) % 4;
                        if (grid.edge(x, y, next)) {
                            d = next;
                            break;
                        }
                    }
                } while (x != sx || y != sy || d != sd);
                if (last == sd) {
                    // The walk ends running on in its first direction: its
                    // first point is no corner.
                    contour.erase(contour.begin());
                }
                for (outline_point& p : contour) {
                    p.x += glyph.x;
                    p.y += glyph.y;
                }
                outline.push_back(std::move(contour));
            }
        }
    }
    return outline;
}

}  // namespace glyphmint
