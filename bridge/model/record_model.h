#pragma once
// Between the bridge's font model and the GDOS font record. A record becomes
// glyphs of whole cells and properties that hold every header field; a model
// becomes a record with its glyphs of codes 0 to 255 on one baseline, each in
// a cell of its advance widened to hold its ink, packed in code order.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/bitmap_font.h"
#include "font_record.h"

namespace glyphmint {

// The name of the property that carries a header field: "GLYPHMINT_" and the
// field's keyword in upper case ("font_id" gives "GLYPHMINT_FONT_ID").
std::string property_name(std::string_view keyword);

// Whether a header field travels in a property of its own: every field the
// text form has a line for but form_height, which the metrics carry. The name
// property holds the name's bytes (up to 32, trailing NULs left off); the
// others a number, signed for a signed field.
bool carried_in_property(const header_field& field);

// Kept with a font whose glyphs stand for the characters of a GDOS font,
// each box its character's whole cell: a character of width 0, or a font of
// no rows, goes back to a GDOS font as it came.
struct gdos_cell_glyphs {
    bool operator==(const gdos_cell_glyphs&) const = default;
};

// The font a record holds: its characters that lie inside the form (a
// character past it is left out with the text writer's warning), in code
// order, each glyph the character's whole cell; the metrics and standard
// properties a BDF writer needs; every carried header field as a property;
// gdos_cell_glyphs in its extras.
bitmap_font font_from_record(const font_record& font);

// How a font's glyphs go into GDOS cells.
enum class cell_rule {
    // glyphmint's forms: a cell as wide as its glyph's advance, widened to
    // hold ink outside it, and cells and form under SIZE_LIMIT.
    TEXT_FORM,
    // As TEXT_FORM, for a text file, which draws no character of width 0:
    // such a GDOS character gets one blank column too.
    TEXT_FILE,
    // A GDOS file: a cell widened to hold ink outside the advance keeps the
    // glyph's place and advance in horizontal offsets; a GDOS character keeps
    // its own cell, a glyph of advance 0 no columns; cells and rows as many
    // as the 16-bit offsets and GDOS_MAX_FORM_BYTES allow.
    OFFSETS,
};

// A font in GDOS cells: the record, unbound by glyphmint's size limits under
// cell_rule::OFFSETS, and each code's horizontal offsets (all 0 under
// TEXT_FORM): pre, the pixels its cell starts left of the pen, and post, the
// pixels the pen goes back after moving by the cell's width.
struct cell_layout {
    font_record record;
    std::array<std::int8_t, HIGHEST_CODE + 1> pre{};
    std::array<std::int8_t, HIGHEST_CODE + 1> post{};
    bool offsets = false;  // some pre or post is not 0
};

// The font in cells as rule says, with record_from_font's warnings and
// checks; under OFFSETS the record's flags have 0x0002 exactly when offsets
// is set, and a spacing of cells that no offset table or
// form holds is refused (fatal_error).
cell_layout cells_of_font(const bitmap_font& font, cell_rule rule);

// The record a font gives: glyphs whose codes lie in the range that the
// GLYPHMINT_FIRST_ADE and GLYPHMINT_LAST_ADE properties give (else 0 to 255,
// narrowed to the codes present), packed in code order into cells of their
// advance, widened to hold ink outside it, all on one baseline with rows
// enough for the metrics and every glyph's ink; the header from the
// properties. Warns of glyphs left out, cells widened (their spacing
// changes) and empty glyphs given a blank column; throws fatal_error naming
// the limit for a max_cell_width or form_height of SIZE_LIMIT or more, or
// with the converter's range and size messages (their detailed forms with
// the true sizes), or "the font has no glyph with a code from A to B", none
// naming the source. A record from font_from_record comes back as it was,
// packed in code order. The cells of cell_rule::TEXT_FORM.
font_record record_from_font(const bitmap_font& font);

// The record of cell_rule::TEXT_FILE, for glyphmint's text writer.
font_record text_record_from_font(const bitmap_font& font);

}  // namespace glyphmint
