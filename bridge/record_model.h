#pragma once
// Between the bridge's font model and the GDOS font record. A record becomes
// glyphs of whole cells and properties that hold every header field; a model
// becomes a record with its glyphs of codes 0 to 255 on one baseline, each in
// a cell of its advance widened to hold its ink, packed in code order.

#include <string>
#include <string_view>

#include "bitmap_font.h"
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

// The font a record holds: its characters that lie inside the form (a
// character past it is left out with the text writer's warning), in code
// order, each glyph the character's whole cell; the metrics and standard
// properties a BDF writer needs; every carried header field as a property;
// gdos_cells set.
bitmap_font font_from_record(const font_record& font);

// The record a font gives: glyphs whose codes lie in the range that the
// GLYPHMINT_FIRST_ADE and GLYPHMINT_LAST_ADE properties give (else 0 to 255,
// narrowed to the codes present), packed in code order into cells of their
// advance, widened to hold ink outside it, all on one baseline with rows
// enough for the metrics and every glyph's ink; the header from the
// properties. Warns of glyphs left out, cells widened and empty glyphs given
// a blank column; throws fatal_error with the converter's range and size
// messages, or "file SOURCE has no glyph with a code from A to B". A record
// from font_from_record comes back as it was, packed in code order.
font_record record_from_font(const bitmap_font& font);

}  // namespace glyphmint
