/*
 * Ties the writers of this folder to the rows of the format table. Each row pairs its extensions
 * with a small adapter of the signature format_driver expects, which passes the font and
 * destination on. Build switches decide whether the TTF and OTB rows can read and whether the
 * WOFF2 row exists.
 */
#include "formats/truetype/truetype_driver.h"

#include "formats/truetype/otb_writer.h"
#include "formats/truetype/truetype_writer.h"
#if GLYPHMINT_FREETYPE
#include "formats/freetype/freetype_font.h"
#endif
#if GLYPHMINT_WOFF2
#include "formats/truetype/woff2_writer.h"
#endif

namespace glyphmint {

namespace {

#if GLYPHMINT_FREETYPE
// At the pixel size --size asks for, else the font's own (an OTB's one
// strike).
bitmap_font read_through_freetype(font_source& source, const run_options& options) {
    return freetype_font_from_bytes(source.bytes(), source.name(), options.size);
}
constexpr format_driver::reader SFNT_READER = read_through_freetype;
#else
// The name exists in both builds, so the rows below need no switch of their own for reading.
constexpr format_driver::reader SFNT_READER = nullptr;
#endif

// The run's options go unused: write_truetype_font() takes its only option, the date, from the
// environment.
void write_ttf(const bitmap_font& font, const font_destination& destination, const run_options&) {
    write_truetype_font(font, destination);
}

void write_otb(const bitmap_font& font, const font_destination& destination, const run_options&) {
    write_otb_font(font, destination);
}

constexpr format_extension TTF_EXTENSIONS[] = {{"TTF", ".ttf", ".TTF"}};
constexpr format_extension OTB_EXTENSIONS[] = {{"OTB", ".otb", ".OTB"}};

}  // namespace

// The header's extern declaration gives this const object external linkage; without it the row
// would be visible here only. The designated initializers must keep the member order of
// format_driver.
const format_driver TTF_DRIVER{
    .extensions = TTF_EXTENSIONS,
    .read = SFNT_READER,
    .write = write_ttf,
    .numbering = glyph_numbering::UNICODE,
#if GLYPHMINT_FREETYPE
    .usage = "      TTF  .ttf, the glyphs as pixel outlines, and OTB .otb, as a bitmap\n"
             "           strike of the font's pixel size\n",
#else
    .usage = "      TTF  .ttf, the glyphs as pixel outlines, and OTB .otb, as a bitmap\n"
             "           strike of the font's pixel size: written only\n",
#endif
    .usage_place = 5,
};

// No usage text here, since the TTF row's text describes OTB as well.
const format_driver OTB_DRIVER{
    .extensions = OTB_EXTENSIONS,
    .read = SFNT_READER,
    .write = write_otb,
    .numbering = glyph_numbering::UNICODE,
};

#if GLYPHMINT_WOFF2
namespace {

// Builds the whole TrueType font first and compresses that, so a font TrueType cannot hold fails
// here too.
void write_woff2(const bitmap_font& font, const font_destination& destination, const run_options&) {
    write_woff2_font(font, destination);
}

constexpr format_extension WOFF2_EXTENSIONS[] = {{"WOFF2", ".woff2", ".WOFF2"}};

}  // namespace

const format_driver WOFF2_DRIVER{
    .extensions = WOFF2_EXTENSIONS,
    .write = write_woff2,
    .numbering = glyph_numbering::UNICODE,
    .usage = "      WOFF2 .woff2, written only: the TrueType compressed for web pages\n",
    .usage_place = 5,
};
#endif

}  // namespace glyphmint
