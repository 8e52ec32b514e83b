#include "formats/freetype/freetype_driver.h"

#include "formats/freetype/freetype_font.h"

namespace glyphmint {

namespace {

// At the pixel size --size asks for, else the font's own.
bitmap_font read_through_freetype(font_source& source, const run_options& options) {
    return freetype_font_from_bytes(source.bytes(), source.name(), options.size);
}

constexpr format_extension PCF_EXTENSIONS[] = {
    {"PCF", ".pcf", ".PCF"},
    {"gzipped PCF", ".pcf.gz", ".PCF.GZ"},
};
constexpr format_extension FON_EXTENSIONS[] = {{"FON", ".fon", ".FON"}};
// TrueType (.ttf) and OpenType bitmap (.otb) are rows of their own, with
// their writers (formats/truetype); OpenType and the collections, whose face
// --size chooses as a FON file's, are read here.
constexpr format_extension OUTLINE_EXTENSIONS[] = {
    {"OTF", ".otf", ".OTF"}, {"TTC", ".ttc", ".TTC"}, {"OTC", ".otc", ".OTC"}};

}  // namespace

const format_driver PCF_DRIVER{
    .extensions = PCF_EXTENSIONS,
    .read = read_through_freetype,
    .numbering = glyph_numbering::UNICODE,
    .usage = "      PCF  .pcf .pcf.gz, FON .fon, OTF .otf, and the collections TTC\n"
             "           .ttc, OTC .otc: read only\n",
    .option_usage = "    --size PX        draws an outline font PX pixels per em, or takes the\n"
                    "                     face of a FON file or a collection PX pixels high\n"
                    "                     (1 to 1024)\n",
    .usage_place = 5,
};

const format_driver FON_DRIVER{
    .extensions = FON_EXTENSIONS,
    .read = read_through_freetype,
    .numbering = glyph_numbering::CODE_PAGE,
};

const format_driver OUTLINE_DRIVER{
    .extensions = OUTLINE_EXTENSIONS,
    .read = read_through_freetype,
    .numbering = glyph_numbering::UNICODE,
};

}  // namespace glyphmint
