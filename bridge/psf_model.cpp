/*
 * Converts between PSF console fonts, whose glyphs all share one cell size, and the bridge's font
 * model, where each glyph has its own box, pen offset and advance. Reading gives every glyph the
 * full cell as its box, set on a common baseline. Writing goes the other way in steps that depend
 * on each other: it chooses the glyph slots, measures a cell that holds all ink, checks the total
 * size, and only then allocates and copies pixels. Character mappings travel with the glyphs in
 * both directions.
 */
#include "psf_model.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "code_points.h"
#include "failure.h"
#include "file_bytes.h"

namespace glyphmint {

namespace {

// The file's name without its folders and its font extensions.
std::string stem_of(std::string_view filename) {
    const std::size_t slash = filename.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        filename.remove_prefix(slash + 1);
    }
    // Each ending is tried once, in this order, so the compression ending comes off before the
    // font ending: "a.psfu.gz" becomes "a", but "a.gz.psf" becomes "a.gz". A name that is nothing
    // but an ending, such as ".psf", is kept, so stripping never leaves it empty.
    for (const std::string_view ending : {".gz", ".GZ", ".psfu", ".PSFU", ".psf", ".PSF"}) {
        if (filename.size() > ending.size() && filename.ends_with(ending)) {
            filename.remove_suffix(ending.size());
        }
    }
    return std::string(filename);
}

// Where a glyph's ink lies relative to the pen and the baseline: columns
// left to right, rows from the top (above the baseline) down.
struct ink_place {
    bool any = false;
    std::int64_t left = 0, right = 0;  // columns from the pen, both ends inked
    std::int64_t top = 0, bottom = 0;  // rows above the baseline: top >= bottom
};

// Turns box rows, counted from the top, into heights over the baseline. With y = -3 and height 16
// the top box row is at 12, so ink starting in box row 2 has top 10, and ink ending in box row 15
// has bottom -3. Row 0 is the lowest one above the baseline.
ink_place place_of(const bitmap_glyph& g) {
    const ink_extent ink = ink_of(g);
    if (!ink.any) {
        return {};
    }
    return {true, std::int64_t{g.x} + ink.left, std::int64_t{g.x} + ink.right,
            std::int64_t{g.y} + g.height - 1 - ink.top,
            std::int64_t{g.y} + g.height - 1 - ink.bottom};
}

}  // namespace

bitmap_font font_from_psf(const psf_font& psf, const char* filename) {
    bitmap_font font;
    font.source = filename;
    font.name = stem_of(filename);
    const std::int32_t descent = psf_descent(psf.height);
    const auto height = static_cast<std::int32_t>(psf.height);
    font.metrics.ascent = height - descent;
    font.metrics.descent = descent;
    const std::size_t count = psf.glyph_count();
    // Refused before the glyphs are allocated.
    if (psf.width > static_cast<std::uint32_t>(MAX_GLYPH_SIDE) ||
        psf.height > static_cast<std::uint32_t>(MAX_GLYPH_SIDE)) {
        fatal("%s: glyphs of %ux%u pixels, more than %d a side", filename,
              static_cast<unsigned>(psf.width), static_cast<unsigned>(psf.height),
              static_cast<int>(MAX_GLYPH_SIDE));
    }
    font.glyphs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        bitmap_glyph& g = font.glyphs[i];
        // Glyphs are numbered by their position in the file; those past MAX_CODE stay in the font
        // without a code.
        g.code = i <= static_cast<std::size_t>(MAX_CODE) ? static_cast<std::int32_t>(i) : NO_CODE;
        g.advance = static_cast<std::int32_t>(psf.width);
        g.x = 0;
        // The box bottom lies descent rows below the baseline, which makes the box span exactly
        // the ascent and descent set above.
        g.y = -descent;
        g.width = static_cast<std::int32_t>(psf.width);
        g.height = height;
        const auto from = psf.bitmaps.begin() + static_cast<std::ptrdiff_t>(i * psf.glyph_bytes());
        g.bits.assign(from, from + static_cast<std::ptrdiff_t>(psf.glyph_bytes()));
        if (psf.has_table()) {
            const psf_entry& entry = psf.table[i];
            // The first single character becomes the glyph's main one and the rest keep their
            // order; psf_from_font joins them again in the same order.
            if (!entry.singles.empty()) {
                g.unicode = static_cast<std::int32_t>(entry.singles.front());
                g.more_unicode = entry.singles.substr(1);
            }
            g.unicode_sequences = entry.sequences;
        }
    }
    return font;
}

psf_font psf_from_font(const bitmap_font& font, const char* filename) {
    if (font.glyphs.empty()) {
        fatal("%s: a PSF font needs at least one glyph", filename);
    }
    // Placed by code when every glyph has a code below 512, each its own.
    bool by_code = true;
    std::int32_t highest = 0;
    std::vector<bool> taken(512);
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code < 0 || g.code >= 512 || taken[static_cast<std::size_t>(g.code)]) {
            by_code = false;
            break;
        }
        taken[static_cast<std::size_t>(g.code)] = true;
        highest = std::max(highest, g.code);
    }

    // The cell: the widest advance and every glyph's ink, on one baseline.
    std::int64_t left = 0;
    std::int64_t right = 0;
    std::int64_t above = std::max<std::int64_t>(font.metrics.ascent, 0);
    std::int64_t below = std::max<std::int64_t>(font.metrics.descent, 0);
    bool fixed = true;
    for (const bitmap_glyph& g : font.glyphs) {
        fixed = fixed && g.advance == font.glyphs.front().advance;
        right = std::max<std::int64_t>(right, g.advance);
        const ink_place ink = place_of(g);
        if (ink.any) {
            left = std::min(left, ink.left);
            right = std::max(right, ink.right + 1);
            above = std::max(above, ink.top + 1);
            // ink.bottom is negative below the baseline: -3 asks for three rows there.
            below = std::max(below, -ink.bottom);
        }
    }
    const std::int64_t width = std::max<std::int64_t>(right - left, 1);
    const std::int64_t height = std::max<std::int64_t>(above + below, 1);
    // Consoles load 256 glyphs or more.
    const std::size_t count =
        by_code ? std::max<std::size_t>(256, static_cast<std::size_t>(highest) + 1)
                : font.glyphs.size();
    // Boxes may lie far from the pen: bound each side before the product.
    const auto limit = static_cast<std::int64_t>(FONT_FILE_LIMIT);
    // Dividing the limit by count, which is at least 1 here, avoids a product of all three factors
    // that could overflow.
    if (width > limit || height > limit ||
        (static_cast<std::size_t>(width) + 7) / 8 * static_cast<std::size_t>(height) >
            FONT_FILE_LIMIT / count) {
        fatal("%s: %s glyphs of %sx%s pixels would pass %s bytes", filename,
              std::to_string(count).c_str(), std::to_string(width).c_str(),
              std::to_string(height).c_str(), std::to_string(FONT_FILE_LIMIT).c_str());
    }
    if (!fixed) {
        warn("%s: the spacing becomes fixed, every glyph in a cell %s pixels wide\n", filename,
             std::to_string(width).c_str());
    }

    psf_font psf;
    psf.width = static_cast<std::uint32_t>(width);
    psf.height = static_cast<std::uint32_t>(height);
    // The cells must start as zeros, since the copy below only sets bits.
    psf.bitmaps = alloc_zeroed(count * psf.glyph_bytes());
    std::vector<psf_entry> table(count);
    bool any_character = false;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const bitmap_glyph& g = font.glyphs[i];
        const std::size_t at = by_code ? static_cast<std::size_t>(g.code) : i;
        psf_entry& entry = table[at];
        const std::int32_t code_point = code_point_of(font, g);
        if (code_point != NO_CODE) {
            entry.singles.push_back(static_cast<char32_t>(code_point));
        }
        entry.singles += g.more_unicode;
        entry.sequences = g.unicode_sequences;
        any_character = any_character || !entry.singles.empty() || !entry.sequences.empty();
        // Box pixel (c, r) lies at cell column x + c - left and at cell row
        // above - (y + height - r), counted from the top.
        const std::size_t glyph_row = glyph_row_bytes(g.width);
        std::uint8_t* cell = psf.bitmaps.data() + at * psf.glyph_bytes();
        for (std::int32_t r = 0; r < g.height; ++r) {
            // Signed, because blank box rows may lie above the cell and give a negative row; it is
            // used as an index only after the ink test. With above = 13, y = -3 and height 16, box
            // rows 0 and 15 land in cell rows 0 and 15.
            const std::int64_t row = above - (std::int64_t{g.y} + g.height - r);
            for (std::int32_t c = 0; c < g.width; ++c) {
                const std::uint8_t byte = g.bits[static_cast<std::size_t>(r) * glyph_row +
                                                 static_cast<std::size_t>(c / 8)];
                if (((byte >> (7 - c % 8)) & 1) == 0) {
                    continue;
                }
                // Inked pixels lie inside the cell by its construction.
                const auto column = static_cast<std::size_t>(std::int64_t{g.x} + c - left);
                // The box and the cell have separate row sizes, so bits are placed one by one:
                // column 10 is byte 1, mask 0x20.
                cell[static_cast<std::size_t>(row) * psf.row_bytes() + column / 8] |=
                    static_cast<std::uint8_t>(0x80u >> (column % 8));
            }
        }
    }
    // The table is attached only if some glyph maps to a character or sequence.
    if (any_character) {
        psf.table = std::move(table);
    }
    return psf;
}

}  // namespace glyphmint
