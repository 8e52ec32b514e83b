#pragma once
// The picture writer's row of the bridge's table: a font drawn as a PNG
// picture, a sheet of every glyph or a sample text, written only. The
// program's table has the PNG file writer; the page puts its own writer,
// which hands the picture to the browser, in the same row.

#include "formats/format_driver.h"
#include "picture/font_picture.h"

namespace glyphmint {

inline constexpr format_extension PNG_EXTENSIONS[] = {{"PNG", ".png", ".PNG"}};

// The picture row with write as its writer. A picture keeps a GDOS font's
// codes; --charset labels them, or gives another font's glyphs its codes.
constexpr format_driver picture_row(format_driver::writer write) {
    return {
        .extensions = PNG_EXTENSIONS,
            .write = write,
        .numbering = glyph_numbering::AS_GIVEN,
            .writer_options = PICTURE_OPTIONS,
        .usage = "      PNG  .png, written only: a sheet of every glyph, or a sample text\n",
        .option_usage = "    --scale N        draws each pixel of the font N x N in a PNG (1 to 64)\n"
                        "    --sample TEXT    draws TEXT set in the font instead of the sheet\n",
        .usage_place = 6,
    };
}

#if GLYPHMINT_PNG_FILE
// The row of the PNG file writer.
extern const format_driver PNG_DRIVER;

// Writes the picture of font that options ask for to the destination to as PNG.
// Throws fatal_error as draw_picture() and write_png_file() do.
void write_png_picture(const bitmap_font& font, const picture_options& options,
                       const font_destination& to);
#endif

}  // namespace glyphmint
