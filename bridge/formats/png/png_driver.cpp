/*
 * Draws a font as a picture and hands it, with its texts, to the PNG file writer; write_png is the
 * table row's way in, deriving the picture options from the run options and destination name
 * first.
 */
#include "formats/png/png_driver.h"

#include "formats/png/png_file.h"

namespace glyphmint {

namespace {

void write_png(const bitmap_font& font, const font_destination& destination,
               const run_options& options) {
    write_png_picture(font, picture_options_of(options, destination.name()), destination);
}

}  // namespace

const format_driver PNG_DRIVER = picture_row(write_png);

void write_png_picture(const bitmap_font& font, const picture_options& options,
                       const font_destination& to) {
    const described_picture drawn = draw_picture(font, options);
    write_png_file(drawn.picture, drawn.texts, to);
}

}  // namespace glyphmint
