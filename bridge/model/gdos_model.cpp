#include "model/gdos_model.h"

#include <algorithm>
#include <string>
#include <utility>

#include "characters/x11_names.h"
#include "failure.h"
#include "font_record.h"
#include "model/record_model.h"
#include "model/run_budget.h"
#include "text/plain_text.h"

namespace glyphmint {

namespace {

// The record's header and tables without its form: a copy of the form
// would cost as much memory again as the form itself, megabytes for the
// widest fonts.
font_record header_of(const font_record& r) {
    font_record head;
    for (const header_field& field : HEADER_FIELDS) {
        if (is_header_word(field)) {
            set_header_word(head, field, header_word(r, field));
        }
    }
    head.name = r.name;
    head.width_table = r.width_table;
    head.off_table = r.off_table;
    return head;
}

}  // namespace

bitmap_font font_from_gdos(const gdos_font& font, const char* source) {
    // The font-wide part as the record path makes it, from the first
    // section's header with no characters and the range of the whole chain.
    font_record head = header_of(font.sections.front().fields);
    head.off_table.fill(OFF_ABSENT);
    head.width_table.fill(0);
    head.form_width = 0;
    const std::uint16_t read_flags =
        GDOS_HORIZONTAL_OFFSETS | (font.sections.front().compressed ? GDOS_COMPRESSED : 0);
    head.flags = static_cast<std::uint16_t>(head.flags & ~read_flags);
    for (const gdos_section& s : font.sections) {
        head.first_ade = std::min(head.first_ade, s.fields.first_ade);
        head.last_ade = std::max(head.last_ade, s.fields.last_ade);
    }
    bitmap_font model = font_from_record(head);
    model.source = source;
    model.extras.set(gdos_byte_order{font.big_endian});
    if (font.extended) {
        std::string words;
        for (const std::uint16_t w : font.extension) {
            append_format(words, words.empty() ? "%u" : " %u", unsigned{w});
        }
        add_text_property(model, GDOS_EXTENSION_PROPERTY, words);
    }

    // Cells may overlap in their form, and a width may have wrapped around
    // 16 bits: each cell's bitmap is measured against the budget, and all of
    // them together, before any is made. A form of no rows makes no bitmap,
    // however wide its cells.
    std::uint64_t pixels = 0;
    for (const gdos_glyph& g : font.glyphs) {
        const unsigned rows = font.sections[g.section].fields.form_height;
        if (g.width != 0 && rows != 0) {
            const std::string what = "character " + std::to_string(g.code) + ", a cell";
            check_glyph_side(source, what.c_str(), g.width, rows);
            pixels += budget_pixels(g.width, rows);
        }
    }
    check_glyph_pixels(source, pixels);

    std::int64_t advance_sum = 0;
    bool monospaced = true;
    int negative = 0;
    for (const gdos_glyph& g : font.glyphs) {
        const font_record& s = font.sections[g.section].fields;
        bitmap_glyph glyph;
        glyph.code = g.code;
        if (g.width != 0) {
            const int advance = int{g.width} - g.pre - g.post;
            if (advance < 0) {
                ++negative;
            }
            glyph.advance = std::max(advance, 0);
            const unsigned rows = s.form_height;
            const unsigned above = std::min(unsigned{s.top} + 1, rows);
            glyph.x = -g.pre;
            glyph.y = -static_cast<std::int32_t>(rows - above);
            glyph.width = g.width;
            glyph.height = static_cast<std::int32_t>(rows);
            const std::size_t row_bytes = glyph_row_bytes(glyph.width);
            glyph.bits = alloc_zeroed(row_bytes * rows);
            for (unsigned r = 0; r < rows; ++r) {
                copy_bits(s.dat_table.data() + std::size_t{r} * s.form_width, s.form_width,
                          g.column, g.width, glyph.bits.data() + std::size_t{r} * row_bytes);
            }
        }
        monospaced =
            monospaced && (model.glyphs.empty() || glyph.advance == model.glyphs.front().advance);
        advance_sum += glyph.advance;
        model.glyphs.push_back(std::move(glyph));
    }
    if (negative > 0) {
        warn("%s: %d glyph%s whose offsets exceed their cell given advance 0\n", source, negative,
             plural(negative));
    }

    const std::size_t count = model.glyphs.size();
    const std::int64_t average = count == 0
                                     ? 0
                                     : (advance_sum * 10 + static_cast<std::int64_t>(count / 2)) /
                                           static_cast<std::int64_t>(count);
    const std::string spacing = monospaced ? "M" : "P";
    if (font_property* p = find_first_property(model, "AVERAGE_WIDTH")) {
        p->number = average;
    }
    if (font_property* p = find_first_property(model, "SPACING")) {
        p->text = spacing;
    }
    model.name =
        with_x11_name_field(with_x11_name_field(model.name, x11_field::spacing, spacing),
                            x11_field::average_width, std::to_string(average));
    return model;
}

}  // namespace glyphmint
