#include "formats/rom/rom_driver.h"

#include "failure.h"
#include "formats/rom/rom_font.h"

namespace glyphmint {

namespace {

// The cells' height of the file: its extension's, or for .rom --height's
// (which a .rom source and a .rom destination share). Throws fatal_error
// "NAME: ..." for .rom without --height.
std::int32_t height_for(const char* name, const run_options& options) {
    const std::int32_t height = rom_height_of(name);
    if (height == 0 && options.height == 0) {
        fatal("%s: a .rom font needs --height N, the rows of its cells", name);
    }
    return height != 0 ? height : options.height;
}

bitmap_font read_rom(font_source& source, const run_options& options) {
    const std::int32_t height = height_for(source.name(), options);
    return font_from_rom(source.bytes(), height, source.name());
}

void write_rom(const bitmap_font& font, const font_destination& destination,
               const run_options& options) {
    write_rom_font(font, height_for(destination.name(), options), destination);
}

constexpr format_extension ROM_EXTENSIONS[] = {
    {"ROM", ".f08", ".F08"},
    {"ROM", ".f14", ".F14"},
    {"ROM", ".f16", ".F16"},
    {"ROM", ".rom", ".ROM"},
};

}  // namespace

const format_driver ROM_DRIVER{
    .extensions = ROM_EXTENSIONS,
    .read = read_rom,
    .write = write_rom,
    .numbering = glyph_numbering::GDOS_CODE,
    .limits = {static_cast<std::int32_t>(ROM_GLYPHS) - 1, ROM_MAX_HEIGHT},
    .usage = "      ROM  .f08 .f14 .f16 .rom, raw ROM fonts: 256 cells 8 pixels wide and 8,\n"
             "           14, 16 or (.rom) --height rows high\n",
    .option_usage = "    --height N       the rows of a .rom font's cells (1 to 32)\n",
    .usage_place = 4,
};

}  // namespace glyphmint
