#include "formats/gdos/gdos_driver.h"

#include <algorithm>
#include <string>

#include "c_writer.h"
#include "failure.h"
#include "file_bytes.h"
#include "font_record.h"
#include "formats/gdos/gdos_reader.h"
#include "formats/gdos/gdos_writer.h"
#include "model/gdos_model.h"
#include "model/read_back.h"
#include "model/record_model.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {

namespace {

// What every GDOS form cannot hold, checked before one is made of the font:
// a glyph of a code it holds whose box passes a cell's side. The message
// names the glyph, and the conversion names the source.
void check_gdos_cells(const bitmap_font& font) {
    const format_limits& limits = GDOS_LIMITS;
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.code < 0 || g.code > limits.highest_code ||
            (g.width <= limits.largest_cell && g.height <= limits.largest_cell)) {
            continue;
        }
        const std::string name = g.name.empty() ? std::to_string(g.code) : "'" + g.name + "'";
        fatal_in_file("glyph %.*s is %d x %d pixels; the largest a GDOS font holds is %d x %d",
                      static_cast<int>(std::min<std::size_t>(name.size(), 66)), name.data(),
                      g.width, g.height, limits.largest_cell, limits.largest_cell);
    }
}

// glyphmint's C writer, of the record the model gives.
void write_c(const bitmap_font& font, const font_destination& destination, const run_options&) {
    check_gdos_cells(font);
    write_c_font_to(record_from_font(font), destination);
}

// glyphmint's text reader, its record in the model. The text is never
// inflated, and a file of any length is taken (the reader stops where the
// font ends, at "endfont").
bitmap_font read_text(font_source& source, const run_options&) {
    const font_record record =
        source.in_memory() ? text_font_from_bytes(source.raw_bytes(NO_FILE_LIMIT), source.name())
                           : read_text_font(source.name());
    source.let_go();
    bitmap_font font = font_from_record(record);
    font.source = source.name();
    return font;
}

// glyphmint's text writer, of the record with the text form's own cells.
void write_text(const bitmap_font& font, const font_destination& destination, const run_options&) {
    check_gdos_cells(font);
    font_record record = text_record_from_font(font);
    fit_for_text(record);
    write_text_font_to(record, destination);
}

// Every GDOS font file, whatever glyphmint's own reader refuses in it: its
// bytes as they are, as GDOS data is never gzip data. A file is read piece
// by piece where its chain points, which holds no more of it than its
// sections.
bitmap_font read_gdos(font_source& source, const run_options&) {
    const gdos_font file =
        source.in_memory() ? gdos_font_from_bytes(source.raw_bytes(GDOS_FILE_LIMIT), source.name())
                           : read_gdos_font(source.name());
    source.let_go();
    return font_from_gdos(file, source.name());
}

// In the byte order --little-endian or --big-endian asks for; else in the
// source's, when it was a GDOS file, so that a font converted in place
// changes in nothing but what was asked; else in big_endian.
void write_gdos_in(const bitmap_font& font, const font_destination& destination,
                   const run_options& options, bool big_endian) {
    check_gdos_cells(font);
    if (options.little_endian || options.big_endian) {
        big_endian = options.big_endian;
    } else if (const gdos_byte_order* order = font.extras.find<gdos_byte_order>()) {
        big_endian = order->big_endian;
    }
    write_gdos_font(font, destination, big_endian);
}

// FNT: big-endian, as glyphmint writes it.
void write_fnt(const bitmap_font& font, const font_destination& destination,
               const run_options& options) {
    write_gdos_in(font, destination, options, true);
}

// The device types: little-endian, the only order the systems that load
// them read.
void write_device(const bitmap_font& font, const font_destination& destination,
                  const run_options& options) {
    write_gdos_in(font, destination, options, false);
}

constexpr format_extension C_EXTENSIONS[] = {{"C", ".c", ".C"}};
constexpr format_extension TXT_EXTENSIONS[] = {{"TXT", ".txt", ".TXT"}};
constexpr format_extension FNT_EXTENSIONS[] = {{"FNT", ".fnt", ".FNT"}};
// GDOS fonts go by the extensions of the devices they are made for too.
constexpr format_extension DEVICE_EXTENSIONS[] = {
    {"VGA", ".vga", ".VGA"}, {"EGA", ".ega", ".EGA"}, {"CGA", ".cga", ".CGA"},
    {"B30", ".b30", ".B30"}, {"EPS", ".eps", ".EPS"}, {"ELQ", ".elq", ".ELQ"},
    {"ELO", ".elo", ".ELO"}, {"HPH", ".hph", ".HPH"}, {"X20", ".x20", ".X20"},
    {"TJL", ".tjl", ".TJL"},
};

}  // namespace

const format_driver C_DRIVER{
    .extensions = C_EXTENSIONS,
    .write = write_c,
    .numbering = glyph_numbering::GDOS_CODE,
    .limits = GDOS_LIMITS,
    .usage = "      C    .c, written only\n",
    .usage_place = 3,
};

const format_driver TXT_DRIVER{
    .extensions = TXT_EXTENSIONS,
    .read = read_text,
    .write = write_text,
    .numbering = glyph_numbering::GDOS_CODE,
    .limits = GDOS_LIMITS,
    .usage = "      TXT  .txt\n",
    .usage_place = 1,
};

const format_driver FNT_DRIVER{
    .extensions = FNT_EXTENSIONS,
    .read = read_gdos,
    .write = write_fnt,
    .numbering = glyph_numbering::GDOS_CODE,
    .limits = GDOS_LIMITS,
    .writer_options = BYTE_ORDER_OPTIONS,
    .usage = "      FNT  .fnt, and the GDOS device types .vga .ega .cga .b30 .eps .elq\n"
             "           .elo .hph .x20 .tjl, read and written as FNT\n",
    .option_usage = "    --little-endian, --big-endian\n"
                    "                     the byte order of FNT and the device types written;\n"
                    "                     by default a GDOS source's, else big-endian for FNT\n"
                    "                     and little-endian for the device types\n",
    .usage_place = 2,
};

const format_driver GDOS_DEVICE_DRIVER{
    .extensions = DEVICE_EXTENSIONS,
    .read = read_gdos,
    .write = write_device,
    .numbering = glyph_numbering::GDOS_CODE,
    .limits = GDOS_LIMITS,
    .writer_options = BYTE_ORDER_OPTIONS,
};

}  // namespace glyphmint
