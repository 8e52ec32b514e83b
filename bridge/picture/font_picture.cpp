/*
 * Turns a bitmap font into a picture, either a sheet of its glyphs or lines of text set in it.
 * picture_options_of decodes the run's sample text to codes; draw_picture then chooses between
 * draw_sheet and draw_sample and adds the describing texts. draw_sheet asks lay_out_sheet for
 * sizes and positions, then walks the glyphs again in the same order; the two agree because both
 * take box, glyph order and labels from the same helpers. Glyph boxes have y up from the baseline
 * and pictures y down, so the sign turns where a glyph is placed.
 */
#include "picture/font_picture.h"

#include <algorithm>
#include <map>
#include <utility>

#include "failure.h"
#include "font_record.h"
#include "picture/label_font.h"
#include "characters/character_set.h"

namespace glyphmint {

namespace {

// Shades besides ink and paper: the grid between cells, and the bar under
// each glyph that shows its advance.
constexpr std::uint8_t GRID = 0xC0;
constexpr std::uint8_t ADVANCE = 0x80;

// Codes in a row of the sheet.
constexpr int ROW_CODES = 16;

// Picture pixels round a text sample.
constexpr std::int64_t SAMPLE_MARGIN = 8;

// A box in font pixels with the pen at x = 0 on the baseline y = 0, x to the
// right and y up; left and bottom included, right and top not.
struct font_box {
    std::int64_t left = 0, right = 0, bottom = 0, top = 0;
};

// What every glyph of the font needs, with the pen at 0: its ink box, its
// advance, and the font's own ascent and descent.
font_box box_of(const bitmap_font& font) {
    // Starts from the pen and the font's own metrics, so a font without glyphs still has rows.
    // Ascent 11 and descent 2 give bottom -2 and top 11; a glyph with x -1, width 9 and advance 8
    // then makes left -1 and right 8.
    font_box box{0, 0, -std::int64_t{font.metrics.descent}, font.metrics.ascent};
    for (const bitmap_glyph& g : font.glyphs) {
        box.left = std::min(box.left, std::int64_t{g.x});
        box.right = std::max({box.right, std::int64_t{g.advance}, std::int64_t{g.x} + g.width});
        box.bottom = std::min(box.bottom, std::int64_t{g.y});
        box.top = std::max(box.top, std::int64_t{g.y} + g.height);
    }
    return box;
}

bitmap_ref bitmap_of(const bitmap_glyph& g) {
    // Borrows the glyph's bits, so the glyph must outlive the result. The row length is given in
    // pixels and counts the padding to whole bytes: 16 for a glyph 9 wide.
    return {g.bits.data(), glyph_row_bytes(g.width) * 8, 0, g.width, g.height};
}

// Draws g with the pen at (pen_x, baseline_y) of the picture.
void draw_glyph(raster& picture, const bitmap_glyph& g, std::int64_t pen_x, std::int64_t baseline_y,
                int scale) {
    // g.y is the bottom of the box above the baseline, while the bitmap is placed by its top edge.
    // With y -2, height 10 and scale 2 the top lies 16 picture pixels above the baseline.
    draw_bitmap(picture, bitmap_of(g), pen_x + std::int64_t{g.x} * scale,
                baseline_y - (std::int64_t{g.y} + g.height) * scale, scale);
}

// A code in hexadecimal, two digits at least ("41", "1F600").
std::string code_text(std::int32_t code) {
    std::string text;
    append_format(text, "%02X", static_cast<unsigned>(code));
    return text;
}

// A Unicode code point as "U+" and four hexadecimal digits at least.
std::string code_point_label(char32_t point) {
    std::string text;
    append_format(text, "U+%04X", static_cast<unsigned>(point));
    return text;
}

// The glyphs of the sheet: those with a code by code (the first of each
// code), and those without one after them.
struct sheet_glyphs {
    // Both members point into the font's glyph vector, so the font must stay in place and
    // unchanged while they are used.
    std::map<std::int32_t, const bitmap_glyph*> coded;
    std::vector<const bitmap_glyph*> uncoded;
};

sheet_glyphs sheet_glyphs_of(const bitmap_font& font) {
    sheet_glyphs glyphs;
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code == NO_CODE) {
            glyphs.uncoded.push_back(&g);
        } else {
            // emplace leaves an existing entry alone, so a later glyph with the same code does not
            // appear on the sheet.
            glyphs.coded.emplace(g.code, &g);
        }
    }
    return glyphs;
}

std::optional<char32_t> character_of(const bitmap_glyph& g, const picture_options& options) {
    if (options.character) {
        // The function's answer is final: when it gives no character, the glyph's own code point
        // is not tried.
        return options.character(g);
    }
    if (g.unicode != NO_CODE) {
        return static_cast<char32_t>(g.unicode);
    }
    return std::nullopt;
}

// The label lines beside a glyph: its code, then its character when it has one.
std::vector<std::string> labels_of(const bitmap_glyph& g, const picture_options& options) {
    std::vector<std::string> lines;
    lines.push_back(g.code == NO_CODE ? std::string("--") : code_text(g.code));
    if (const std::optional<char32_t> c = character_of(g, options)) {
        lines.push_back(code_point_label(*c));
    }
    return lines;
}

// The font's name as a person would give it: a GDOS font's own name, else
// the face name, else the font's full name.
std::string name_of(const bitmap_font& font) {
    for (const char* property : {"GLYPHMINT_NAME", "FACE_NAME"}) {
        const font_property* p = find_property(font, property);
        // A property that is not text or is empty is passed over for the next name in the list.
        if (p != nullptr && p->is_text && !p->text.empty()) {
            return p->text;
        }
    }
    return font.name.empty() ? std::string("(no name)") : font.name;
}

std::string heading_of(const bitmap_font& font, const font_box& box) {
    std::string heading = name_of(font);
    if (font.metrics.point_size > 0) {
        append_format(heading, "  %d pt", static_cast<int>(font.metrics.point_size));
    }
    // The size is that of the box round every glyph, in font pixels before scaling, so it can
    // exceed the advance and the metrics.
    append_format(heading, "  cell %lld x %lld", static_cast<long long>(box.right - box.left),
                  static_cast<long long>(box.top - box.bottom));
    return heading;
}

int scale_of(const bitmap_font& font, const picture_options& options) {
    return options.scale != 0 ? options.scale : default_picture_scale(font);
}

}  // namespace

int default_picture_scale(const bitmap_font& font) {
    const font_box box = box_of(font);
    // At least one row, since the next line divides by it.
    const std::int64_t rows = std::max<std::int64_t>(1, box.top - box.bottom);
    // 24 divided by the rows, rounded up: 13 rows give 36 / 13 = 2, and 30 rows give 1. One or two
    // rows would need 24 or 12 and are held to 8, so such a cell stays under 24 pixels.
    return static_cast<int>(std::clamp<std::int64_t>((24 + rows - 1) / rows, 1, 8));
}

sheet_layout lay_out_sheet(const bitmap_font& font, const picture_options& options) {
    sheet_layout layout;
    layout.scale = scale_of(font, options);
    // Half the glyphs' scale rounded down, but never 0: scale 5 gives 2, scale 1 gives 1.
    layout.label_scale = std::max(1, layout.scale / 2);
    const std::int64_t s = layout.scale;
    const std::int64_t ls = layout.label_scale;

    const sheet_glyphs glyphs = sheet_glyphs_of(font);
    for (const auto& [code, g] : glyphs.coded) {
        // Rounds a code down to a multiple of 16, as 65 to 64. The map runs in ascending order, so
        // comparing with the last row is enough, and a row of 16 codes without a glyph takes no
        // space.
        if (layout.row_codes.empty() || layout.row_codes.back() != code / ROW_CODES * ROW_CODES) {
            layout.row_codes.push_back(code / ROW_CODES * ROW_CODES);
        }
    }
    // One row for each 16 glyphs begun: 17 glyphs without a code take two rows.
    for (std::size_t i = 0; i < glyphs.uncoded.size(); i += ROW_CODES) {
        layout.row_codes.push_back(NO_CODE);
    }

    // Counted in unscaled label pixels. Starting from two digits and one line keeps the label
    // column from vanishing in a font without glyphs.
    std::int64_t label_columns = label_width("00");
    std::size_t label_lines = 1;
    const auto measure = [&](const bitmap_glyph& g) {
        const std::vector<std::string> lines = labels_of(g, options);
        label_lines = std::max(label_lines, lines.size());
        for (const std::string& line : lines) {
            label_columns = std::max(label_columns, label_width(line));
        }
    };
    for (const auto& [code, g] : glyphs.coded) {
        measure(*g);
    }
    for (const bitmap_glyph* g : glyphs.uncoded) {
        measure(*g);
    }

    const font_box box = box_of(font);
    // draw_sheet repeats these distances as 2 * ls for the labels and 8 * ls for the heading, so
    // they must change there too.
    const std::int64_t pad = 2 * ls;
    const std::int64_t margin = 8 * ls;
    const std::int64_t glyph_width = (box.right - box.left) * s;
    // The glyph's box, then a gap and the advance bar under it.
    const std::int64_t glyph_height = (box.top - box.bottom) * s + 2 * ls;
    const std::int64_t label_height_px =
        static_cast<std::int64_t>(label_lines) * label_height() * ls;
    const std::int64_t cell_width = pad + label_columns * ls + pad + glyph_width + pad;
    const std::int64_t cell_height = pad + std::max(glyph_height, label_height_px) + pad;
    // One pixel more than the cell for the grid line, which neighbouring cells share. With scale
    // 2, label scale 1, labels 48 columns wide and a box from -1 to 8, the cell is 2 + 48 + 2 + 18
    // + 2 = 72 wide and the pitch 73.
    layout.cell_pitch_x = cell_width + 1;
    layout.cell_pitch_y = cell_height + 1;
    layout.glyph_left = pad + label_columns * ls + pad;
    // box.left is 0 or less, so this moves the pen right to make room for ink left of it: with
    // glyph_left 52, left -1 and scale 2 the pen stands at 54.
    layout.pen_x = layout.glyph_left - box.left * s;
    layout.baseline_y = pad + box.top * s;

    const std::int64_t heading_width = label_width(heading_of(font, box)) * ls;
    // The extra pixel is the line that closes the last column.
    const std::int64_t grid_width = ROW_CODES * layout.cell_pitch_x + 1;
    const std::int64_t grid_height =
        static_cast<std::int64_t>(layout.row_codes.size()) * layout.cell_pitch_y + 1;
    layout.grid_left = margin;
    layout.grid_top = margin + label_height() * ls + margin;
    // A long heading can be wider than the grid, and then it sets the picture's width.
    layout.width = margin + std::max(grid_width, heading_width) + margin;
    layout.height = layout.grid_top + grid_height + margin;
    return layout;
}

raster draw_sheet(const bitmap_font& font, const picture_options& options) {
    const sheet_layout layout = lay_out_sheet(font, options);
    raster picture(layout.width, layout.height);
    const std::int64_t s = layout.scale;
    const std::int64_t ls = layout.label_scale;
    const font_box box = box_of(font);

    draw_label(picture, heading_of(font, box), layout.grid_left, 8 * ls, layout.label_scale);

    const auto rows = static_cast<std::int64_t>(layout.row_codes.size());
    const std::int64_t grid_width = ROW_CODES * layout.cell_pitch_x + 1;
    const std::int64_t grid_height = rows * layout.cell_pitch_y + 1;
    // Runs to ROW_CODES inclusive: 16 columns need 17 lines.
    for (std::int64_t k = 0; k <= ROW_CODES; ++k) {
        picture.fill(layout.grid_left + k * layout.cell_pitch_x, layout.grid_top, 1, grid_height,
                     GRID);
    }
    for (std::int64_t r = 0; r <= rows; ++r) {
        picture.fill(layout.grid_left, layout.grid_top + r * layout.cell_pitch_y, grid_width, 1,
                     GRID);
    }

    const auto draw_cell = [&](const bitmap_glyph& g, std::int64_t row, std::int64_t column) {
        const std::int64_t x = layout.grid_left + column * layout.cell_pitch_x + 1;
        const std::int64_t y = layout.grid_top + row * layout.cell_pitch_y + 1;
        std::int64_t label_y = y + 2 * ls;
        for (const std::string& line : labels_of(g, options)) {
            draw_label(picture, line, x + 2 * ls, label_y, layout.label_scale);
            label_y += label_height() * ls;
        }
        const std::int64_t pen_x = x + layout.pen_x;
        draw_glyph(picture, g, pen_x, y + layout.baseline_y, layout.scale);
        // The lower edge of the common box, then a gap of ls. The bar therefore stands at the same
        // height in each cell and ends within the 2 * ls that the layout added under the glyph.
        const std::int64_t bar_y = y + layout.baseline_y - box.bottom * s + ls;
        picture.fill(pen_x, bar_y, std::int64_t{g.advance} * s, ls, ADVANCE);
    };
    const sheet_glyphs glyphs = sheet_glyphs_of(font);
    std::int64_t row = -1;
    std::int32_t row_code = NO_CODE;
    for (const auto& [code, g] : glyphs.coded) {
        // row starts at -1, so the first glyph opens row 0 whatever its code. The grouping must
        // match the one in lay_out_sheet, or cells would fall outside the rows it counted.
        if (row < 0 || code / ROW_CODES * ROW_CODES != row_code) {
            ++row;
            row_code = code / ROW_CODES * ROW_CODES;
        }
        draw_cell(*g, row, code % ROW_CODES);
    }
    for (std::size_t i = 0; i < glyphs.uncoded.size(); ++i) {
        // True for the first glyph too, so glyphs without a code never share the last coded row.
        if (i % ROW_CODES == 0) {
            ++row;
        }
        draw_cell(*glyphs.uncoded[i], row, static_cast<std::int64_t>(i % ROW_CODES));
    }
    return picture;
}

raster draw_sample(const bitmap_font& font, const std::vector<std::vector<std::int32_t>>& lines,
                   int scale) {
    std::map<std::int32_t, const bitmap_glyph*> by_code;
    for (const bitmap_glyph& g : font.glyphs) {
        // Leaving these out means that NO_CODE in a sample line, standing for a character without
        // a code, finds nothing and counts as missing.
        if (g.code != NO_CODE) {
            by_code.emplace(g.code, &g);
        }
    }
    std::int64_t ascent = font.metrics.ascent;
    std::int64_t descent = font.metrics.descent;
    // When the metrics give no line height, the box round the glyphs supplies it.
    if (ascent + descent <= 0) {
        const font_box box = box_of(font);
        ascent = box.top;
        descent = -box.bottom;
    }
    const std::int64_t pitch = std::max<std::int64_t>(1, ascent + descent);

    // Where each glyph goes, in font pixels with x to the right and y down
    // from the first line's baseline; and the extent of everything.
    struct placed {
        const bitmap_glyph* glyph;
        std::int64_t pen_x, baseline_y;
    };
    std::vector<placed> placements;
    // The extent starts with the first line's ascent and descent at pen 0, so a sample without
    // glyphs still has a size.
    std::int64_t left = 0, right = 0, top = -ascent, bottom = descent;
    int missing = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::int64_t baseline = static_cast<std::int64_t>(i) * pitch;
        top = std::min(top, baseline - ascent);
        bottom = std::max(bottom, baseline + descent);
        std::int64_t pen = 0;
        for (const std::int32_t code : lines[i]) {
            const auto found = by_code.find(code);
            if (found == by_code.end()) {
                ++missing;
                // A missing glyph leaves the pen where it is, so its neighbours close up.
                continue;
            }
            const bitmap_glyph& g = *found->second;
            placements.push_back({&g, pen, baseline});
            left = std::min(left, pen + g.x);
            right = std::max(right, pen + g.x + g.width);
            top = std::min(top, baseline - g.y - g.height);
            bottom = std::max(bottom, baseline - g.y);
            pen += g.advance;
        }
        // Counts the pen after the last glyph, so a trailing space widens the picture although it
        // has no ink.
        right = std::max(right, pen);
    }
    if (missing > 0) {
        warn("left out %d character%s that the font has no glyph for\n", missing,
             missing == 1 ? "" : "s");
    }

    const std::int64_t s = scale;
    // The margins are not scaled: an extent of 40 font pixels at scale 2 gives 8 + 80 + 8 = 96.
    raster picture(SAMPLE_MARGIN + (right - left) * s + SAMPLE_MARGIN,
                   SAMPLE_MARGIN + (bottom - top) * s + SAMPLE_MARGIN);
    for (const placed& p : placements) {
        // Subtracting left and top brings the extent's corner to the margin: with left -1 and
        // scale 2, a pen at 0 lands at 10.
        draw_glyph(picture, *p.glyph, SAMPLE_MARGIN + (p.pen_x - left) * s,
                   SAMPLE_MARGIN + (p.baseline_y - top) * s, scale);
    }
    return picture;
}

std::vector<std::vector<std::int32_t>> sample_codes_of_bytes(std::string_view text) {
    // There is at least one line, even for empty text, and a line feed at the end adds an empty
    // last line.
    std::vector<std::vector<std::int32_t>> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            // Through unsigned char, so bytes from 0x80 give 128 to 255 where a signed char would
            // give negative codes.
            lines.back().push_back(static_cast<unsigned char>(c));
        }
    }
    return lines;
}

namespace {

// The character that starts text, taken off it; none for a byte that does not
// start a well-formed UTF-8 sequence (an overlong form, a surrogate or a code
// point past U+10FFFF included).
std::optional<char32_t> take_utf8_character(std::string_view& text) {
    // front() needs a text that is not empty; the caller's loop sees to that.
    const auto lead = static_cast<unsigned char>(text.front());
    std::size_t length = 1;
    char32_t c = lead;
    char32_t least = 0;
    if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07u;
        least = 0x10000;
    } else if (lead >= 0xE0) {
        length = 3;
        c = lead & 0x0Fu;
        least = 0x800;
    } else if (lead >= 0xC2 && lead < 0xE0) {
        length = 2;
        c = lead & 0x1Fu;
        least = 0x80;
    } else if (lead >= 0x80) {
        return std::nullopt;
    }
    // Must come before the loop, which indexes up to length - 1.
    if (length > text.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0u) != 0x80u) {
            return std::nullopt;
        }
        // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        c = (c << 6) | (next & 0x3Fu);
    }
    // least refuses a value written in more bytes than it needs: E0 80 AF decodes to 0x2F, under
    // 0x800.
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    // The text is shortened only on success; after a failure it is unchanged.
    text.remove_prefix(length);
    return c;
}

}  // namespace

std::vector<std::vector<std::int32_t>> sample_codes_of_text(
    std::string_view text, const std::function<std::optional<std::int32_t>(char32_t)>& code_of) {
    std::vector<std::vector<std::int32_t>> lines(1);
    while (!text.empty()) {
        const std::optional<char32_t> c = take_utf8_character(text);
        if (!c) {
            fatal("--sample TEXT is not UTF-8 text");
        }
        if (*c == U'\n') {
            lines.emplace_back();
        } else {
            // A character without a code keeps an entry, so draw_sample can count it in its
            // warning.
            lines.back().push_back(code_of(*c).value_or(NO_CODE));
        }
    }
    return lines;
}

described_picture draw_picture(const bitmap_font& font, const picture_options& options) {
    // Only the sample takes this scale as an argument; the sheet works out the same one from the
    // same options, so the description fits both.
    const int scale = scale_of(font, options);
    std::string description;
    raster picture =
        options.sample ? draw_sample(font, *options.sample, scale) : draw_sheet(font, options);
    if (options.sample) {
        append_format(description, "text sample at scale %d: %s", scale,
                      options.sample_text.c_str());
    } else {
        append_format(description, "specimen sheet at scale %d", scale);
    }
    std::string software = "glyphmint-bridge";
#ifdef GLYPHMINT_VERSION
    software += " " GLYPHMINT_VERSION;
#endif
    return {std::move(picture),
            {{"Title", name_of(font)}, {"Software", software}, {"Description", description}}};
}

picture_options picture_options_of(const run_options& options) {
    picture_options picture;
    picture.scale = options.scale;
    const character_set* set = options.set;
    if (set != nullptr) {
        // The function keeps the pointer, so the character set must outlive the picture options.
        picture.character = [set](const bitmap_glyph& glyph) -> std::optional<char32_t> {
            // Tested while still signed, before the cast below could turn a negative code into a
            // large one.
            if (glyph.code < 0 || glyph.code > static_cast<std::int32_t>(HIGHEST_CODE)) {
                return std::nullopt;
            }
            return set->character(static_cast<unsigned>(glyph.code));
        };
    }
    if (options.sample) {
        picture.sample_text = std::string(*options.sample);
        // Without a character set the sample's bytes are themselves the codes; with one the sample
        // is read as UTF-8 and each character looked up in the set.
        if (set == nullptr) {
            picture.sample = sample_codes_of_bytes(*options.sample);
        } else {
            picture.sample = sample_codes_of_text(
                *options.sample, [set](char32_t c) -> std::optional<std::int32_t> {
                    const std::optional<unsigned> code = set->code_of(c);
                    return code ? std::optional<std::int32_t>(static_cast<std::int32_t>(*code))
                                : std::nullopt;
                });
        }
    }
    return picture;
}

}  // namespace glyphmint
