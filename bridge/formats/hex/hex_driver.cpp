/*
 * Fits the .hex functions to the signatures a format row calls: read_hex passes the source's bytes
 * and name to font_from_hex, write_hex passes font and destination to write_hex_font, and neither
 * looks at the run options.
 */
#include "formats/hex/hex_driver.h"

#include "formats/hex/hex_font.h"

namespace glyphmint {

namespace {

bitmap_font read_hex(font_source& source, const run_options&) {
    return font_from_hex(source.bytes(), source.name());
}

void write_hex(const bitmap_font& font, const font_destination& destination, const run_options&) {
    write_hex_font(font, destination);
}

constexpr format_extension HEX_EXTENSIONS[] = {{"HEX", ".hex", ".HEX"}};

}  // namespace

const format_driver HEX_DRIVER{
    .extensions = HEX_EXTENSIONS,
    .read = read_hex,
    .write = write_hex,
    .numbering = glyph_numbering::UNICODE,
    .limits = {MAX_CODE, 16},
    .usage = "      HEX  .hex, a glyph a line in hex digits: 8 or 16 pixels wide, 16 high\n",
    .usage_place = 4,
};

}  // namespace glyphmint
