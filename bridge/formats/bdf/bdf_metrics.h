#pragma once
// The metric lines of a BDF font and its glyphs that the model does not hold,
// kept in their extras as the file gave them, for the BDF writer to give back.

#include <array>
#include <cstdint>
#include <optional>

namespace glyphmint {

using bdf_pair = std::array<std::int64_t, 2>;

// What a glyph's SWIDTH, DWIDTH, SWIDTH1, DWIDTH1 and VVECTOR lines said
// beyond its advance (DWIDTH's x). SWIDTH is kept only where the writer would
// not derive the same from the advance, and is given back only while the
// advance is still the DWIDTH x it was read with.
struct bdf_glyph_metrics {
    std::int64_t dwidth_x = 0;
    std::optional<bdf_pair> swidth;
    std::int64_t dwidth_y = 0;
    std::optional<bdf_pair> swidth1;
    std::optional<bdf_pair> dwidth1;
    std::optional<bdf_pair> vvector;
    bool operator==(const bdf_glyph_metrics&) const = default;
};

// What a font's METRICSSET and its own SWIDTH, DWIDTH, SWIDTH1, DWIDTH1 and
// VVECTOR lines said.
struct bdf_font_metrics {
    std::optional<std::int64_t> metrics_set;
    std::optional<bdf_pair> swidth;
    std::optional<bdf_pair> dwidth;
    std::optional<bdf_pair> swidth1;
    std::optional<bdf_pair> dwidth1;
    std::optional<bdf_pair> vvector;
    bool operator==(const bdf_font_metrics&) const = default;
};

// The SWIDTH the writer gives a glyph of the advance in a font of points at
// resolution dots per inch.
inline std::int64_t derived_swidth(std::int64_t advance, std::int64_t points,
                                   std::int64_t resolution) {
    const std::int64_t scale = points * resolution;
    return (advance * 72000 + scale / 2) / scale;
}

}  // namespace glyphmint
