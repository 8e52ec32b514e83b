#include "formats/psf/psf_model.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "characters/code_points.h"
#include "failure.h"
#include "file_bytes.h"
#include "font_record.h"

namespace glyphmint {

namespace {

// The file's name without its folders and its font extensions.
std::string stem_of(std::string_view filename) {
    const std::size_t slash = filename.find_last_of("/\\");
    if (slash != std::string_view::npos) {
        filename.remove_prefix(slash + 1);
    }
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

ink_place place_of(const bitmap_glyph& g, const ink_extent& ink) {
    if (!ink.any) {
        return {};
    }
    return {true, std::int64_t{g.x} + ink.left, std::int64_t{g.x} + ink.right,
            std::int64_t{g.y} + g.height - 1 - ink.top,
            std::int64_t{g.y} + g.height - 1 - ink.bottom};
}

// The sides of a cell: columns from the pen, rows above and below the
// baseline, as psf_from_font measures them.
struct cell_sides {
    std::int64_t left, right, above, below;
};

// Whether the glyph's whole box lies in the cell.
bool inside(const bitmap_glyph& g, const cell_sides& cell) {
    return g.x >= cell.left && std::int64_t{g.x} + g.width <= cell.right && g.y >= -cell.below &&
           std::int64_t{g.y} + g.height <= cell.above;
}

// The rows and columns of a glyph's box that go into its cell, both ends
// included; none when any is false. Every inked pixel lies in them, and all
// of them lie in the cell.
struct box_part {
    bool any = false;
    std::int32_t top = 0, bottom = 0, left = 0, right = 0;
};

// Copies the part of the glyph's box into its cell, blank before, which has
// row_bytes bytes a row and takes no other glyph: box pixel (c, r) goes to
// cell column shift + c and to cell row above - (y + height - r), counted
// from the top. Rows go whole when they line up, else through copy_bits.
void place_box(const bitmap_glyph& g, const box_part& part, std::int64_t shift, std::int64_t above,
               std::size_t row_bytes, std::uint8_t* cell) {
    const std::size_t box_row = glyph_row_bytes(g.width);
    const auto first_row =
        static_cast<std::size_t>(above - (std::int64_t{g.y} + g.height - part.top));
    const auto rows = static_cast<std::size_t>(part.bottom - part.top + 1);
    const std::uint8_t* from_row = g.bits.data() + static_cast<std::size_t>(part.top) * box_row;
    std::uint8_t* to_row = cell + first_row * row_bytes;
    if (shift == 0 && box_row == row_bytes) {
        std::memcpy(to_row, from_row, rows * row_bytes);
        return;
    }
    // Cell bytes first..last take the part's columns; cell bit 8 * first is
    // bit `from` of the box row (before the box when negative).
    const std::int64_t first = (shift + part.left) / 8;
    const std::int64_t last = (shift + part.right) / 8;
    const std::int64_t from = 8 * first - shift;
    const auto box_bits = static_cast<std::int64_t>(8 * box_row);
    for (std::size_t r = 0; r < rows; ++r, from_row += box_row, to_row += row_bytes) {
        std::int64_t at = first;
        std::int64_t bit = from;
        if (bit < 0) {
            // The box begins inside this cell byte, -bit pixels in.
            to_row[at] = static_cast<std::uint8_t>(from_row[0] >> -bit);
            ++at;
            bit += 8;
        }
        const std::int64_t n = std::min(8 * (last + 1 - at), box_bits - bit);
        if (n > 0) {
            copy_bits(from_row, box_row, static_cast<std::size_t>(bit), static_cast<std::size_t>(n),
                      to_row + at);
        }
    }
}

// The model of a PSF font's cells, its glyphs without characters; of the
// first `made` glyphs at most, the others counted in glyphs_not_held.
bitmap_font cells_from_psf(const psf_font& psf, const char* filename,
                           std::size_t made = SIZE_MAX) {
    bitmap_font font;
    font.source = filename;
    font.name = stem_of(filename);
    const std::int32_t descent = psf_descent(psf.height);
    const auto height = static_cast<std::int32_t>(psf.height);
    font.metrics.ascent = height - descent;
    font.metrics.descent = descent;
    const std::size_t count = psf.glyph_count();
    // Within the budget's count every glyph has a code of its own, so that a
    // conversion that leaves glyphs out counts them all.
    static_assert(BUDGET_GLYPHS <= std::uint64_t{MAX_CODE} + 1);
    check_glyph_count(filename, count);
    check_glyph_side(filename, "glyphs", psf.width, psf.height);
    check_glyph_pixels(filename, count * budget_pixels(psf.width, psf.height));
    made = std::min(made, count);
    font.glyphs_not_held = static_cast<std::int64_t>(count - made);
    font.glyphs.resize(made);
    for (std::size_t i = 0; i < made; ++i) {
        bitmap_glyph& g = font.glyphs[i];
        g.code = static_cast<std::int32_t>(i);
        g.advance = static_cast<std::int32_t>(psf.width);
        g.x = 0;
        g.y = -descent;
        g.width = static_cast<std::int32_t>(psf.width);
        g.height = height;
        const auto from = psf.bitmaps.begin() + static_cast<std::ptrdiff_t>(i * psf.glyph_bytes());
        g.bits.assign(from, from + static_cast<std::ptrdiff_t>(psf.glyph_bytes()));
    }
    return font;
}

// Gives the glyph the characters of its table entry. Most entries hold one
// character and no sequence: nothing is copied then.
void give_entry(bitmap_glyph& g, const psf_entry& entry) {
    if (!entry.singles.empty()) {
        g.unicode = static_cast<std::int32_t>(entry.singles.front());
        if (entry.singles.size() > 1) {
            g.more_unicode.assign(entry.singles, 1);
        }
    }
    if (!entry.sequences.empty()) {
        g.extras.set(psf_sequences{entry.sequences});
    }
}

// A PSF table's entries as read_psf_font keeps them: each glyph's first
// character, and the few entries that hold more apart.
class entry_keeper : public psf_table_sink {
  public:
    void take(std::size_t g, const psf_entry& entry) override {
        firsts_.push_back(entry.singles.empty() ? NO_CODE
                                                : static_cast<std::int32_t>(entry.singles.front()));
        if (entry.singles.size() > 1 || !entry.sequences.empty()) {
            fuller_.emplace_back(g, entry);
        }
    }

    // Gives the glyphs (the first of those of the entries taken) their
    // characters.
    void give(std::vector<bitmap_glyph>& glyphs) const {
        const std::size_t count = std::min(firsts_.size(), glyphs.size());
        for (std::size_t g = 0; g < count; ++g) {
            glyphs[g].unicode = firsts_[g];
        }
        for (const auto& [g, entry] : fuller_) {
            if (g < count) {
                give_entry(glyphs[g], entry);
            }
        }
    }

  private:
    std::vector<std::int32_t> firsts_;
    std::vector<std::pair<std::size_t, psf_entry>> fuller_;
};

}  // namespace

bitmap_font font_from_psf(const psf_font& psf, const char* filename) {
    bitmap_font font = cells_from_psf(psf, filename);
    if (psf.has_table()) {
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            give_entry(font.glyphs[i], psf.table[i]);
        }
    }
    return font;
}

bitmap_font psf_font_from_bytes(std::vector<std::uint8_t> bytes, const char* name,
                                bool gdos_codes_only) {
    entry_keeper entries;
    const psf_font psf = parse_psf(std::move(bytes), name, entries);
    bitmap_font font =
        cells_from_psf(psf, name, gdos_codes_only ? std::size_t{HIGHEST_CODE} + 1 : SIZE_MAX);
    entries.give(font.glyphs);
    return font;
}

bitmap_font read_psf_font(const char* filename) {
    return psf_font_from_bytes(read_file_bytes(filename), filename);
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
    }
    // A box inside the cell of the metrics and advances cannot widen it, so
    // its ink need not be found: the whole box is copied. Any other glyph
    // has its ink found, and only the ink's rows and columns are copied.
    const cell_sides metric_cell{left, right, above, below};
    std::vector<box_part> ink_parts;  // of the glyphs outside it, in order
    for (const bitmap_glyph& g : font.glyphs) {
        if (inside(g, metric_cell)) {
            continue;
        }
        const ink_extent ink = ink_of(g);
        ink_parts.push_back({ink.any, ink.top, ink.bottom, ink.left, ink.right});
        const ink_place place = place_of(g, ink);
        if (place.any) {
            left = std::min(left, place.left);
            right = std::max(right, place.right + 1);
            above = std::max(above, place.top + 1);
            below = std::max(below, -place.bottom);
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
    psf.bitmaps = alloc_zeroed(count * psf.glyph_bytes());
    std::vector<psf_entry> table(count);
    bool any_character = false;
    const bool unicode_codes = labelled_unicode(font);
    std::size_t next_ink = 0;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const bitmap_glyph& g = font.glyphs[i];
        const std::size_t at = by_code ? static_cast<std::size_t>(g.code) : i;
        psf_entry& entry = table[at];
        const std::int32_t code_point = code_point_of(unicode_codes, g);
        if (code_point != NO_CODE) {
            entry.singles.push_back(static_cast<char32_t>(code_point));
        }
        if (!g.more_unicode.empty()) {
            entry.singles += g.more_unicode;
        }
        if (const psf_sequences* kept = g.extras.find<psf_sequences>()) {
            entry.sequences = kept->sequences;
        }
        any_character = any_character || !entry.singles.empty() || !entry.sequences.empty();
        const box_part part = inside(g, metric_cell) ? box_part{g.width > 0 && g.height > 0, 0,
                                                                g.height - 1, 0, g.width - 1}
                                                     : ink_parts[next_ink++];
        if (part.any) {
            place_box(g, part, g.x - left, above, psf.row_bytes(),
                      psf.bitmaps.data() + at * psf.glyph_bytes());
        }
    }
    if (any_character) {
        psf.table = std::move(table);
    }
    return psf;
}

}  // namespace glyphmint
