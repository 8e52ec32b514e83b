#include "bridge.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>

#include "bdf_reader.h"
#include "bdf_writer.h"
#include "failure.h"
#include "fnt_file.h"
#include "gdos_model.h"
#include "gdos_reader.h"
#include "gdos_writer.h"
#include "glyphmint.h"
#include "record_model.h"
#include "text_writer.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint-bridge <from> -o <to>\n"
    "  glyphmint-bridge -o <to> <from>\n"
    "    converts a font between any two of the types BDF, TXT, FNT, C.\n"
    "    the file types are inferred from the file extensions.\n"
    "    C is written only.\n"
    "  glyphmint-bridge [--little-endian] <from> -o <to>.fnt\n"
    "    writes FNT (and the device types .vga .ega .cga .b30 .eps .elq .elo\n"
    "    .hph .x20 .tjl, read as FNT) little-endian; the option anywhere.\n";

// A glyphmint reader as a reader of the model.
template <font_record (*read)(const char*)>
bitmap_font read_through_record(const char* filename) {
    bitmap_font font = font_from_record(read(filename));
    font.source = filename;
    return font;
}

// A glyphmint writer as a writer of the model.
template <void (*write)(const font_record&, const char*)>
void write_through_record(const bitmap_font& font, const char* filename) {
    write(record_from_font(font), filename);
}

// Row i of glyphmint's table as a row of the bridge's.
template <std::size_t i>
constexpr file_format<bitmap_font> glyphmint_row() {
    constexpr file_format<font_record> row = GLYPHMINT_FORMATS[i];
    return {row.name, row.lower, row.upper,
            row.read != nullptr ? read_through_record<row.read> : nullptr,
            row.write != nullptr ? write_through_record<row.write> : nullptr};
}

// glyphmint's text writer as a writer of the model.
void write_text_file(const bitmap_font& font, const char* filename) {
    write_text_font(text_record_from_font(font), filename);
}

// Row 1 of glyphmint's table, the text form, with its own cells.
constexpr file_format<bitmap_font> text_row() {
    file_format<bitmap_font> row = glyphmint_row<1>();
    row.write = write_text_file;
    return row;
}

// Every GDOS font file, whatever glyphmint's own reader refuses in it.
bitmap_font read_gdos(const char* filename) {
    return font_from_gdos(read_gdos_font(filename), filename);
}

// The byte order of the GDOS files this run writes, as run_bridge() took it
// from the command line.
bool little_endian_given = false;

void write_gdos(const bitmap_font& font, const char* filename) {
    write_gdos_font(font, filename, !little_endian_given);
}

// GDOS fonts go by FNT and by the extensions of the devices they are made
// for; all are read and written alike.
constexpr file_format<bitmap_font> gdos_row(const char* name, std::string_view lower,
                                            std::string_view upper) {
    return {name, lower, upper, read_gdos, write_gdos};
}

constexpr std::array<file_format<bitmap_font>, 14> BRIDGE_FORMATS = {{
    glyphmint_row<0>(),
    text_row(),
    gdos_row("FNT", ".fnt", ".FNT"),
    {"BDF", ".bdf", ".BDF", read_bdf_font, write_bdf_font},
    gdos_row("VGA", ".vga", ".VGA"),
    gdos_row("EGA", ".ega", ".EGA"),
    gdos_row("CGA", ".cga", ".CGA"),
    gdos_row("B30", ".b30", ".B30"),
    gdos_row("EPS", ".eps", ".EPS"),
    gdos_row("ELQ", ".elq", ".ELQ"),
    gdos_row("ELO", ".elo", ".ELO"),
    gdos_row("HPH", ".hph", ".HPH"),
    gdos_row("X20", ".x20", ".X20"),
    gdos_row("TJL", ".tjl", ".TJL"),
}};
static_assert(GLYPHMINT_FORMATS[1].write == write_text_font, "glyphmint's second row is TXT");
static_assert(GLYPHMINT_FORMATS[2].write == write_fnt_font, "glyphmint's third row is FNT");
static_assert(std::size(GLYPHMINT_FORMATS) == 3, "every glyphmint row is a bridge row");

// As with glyphmint, the source is read completely before the destination's
// format is looked up.
void convert(const char* source, const char* destination) {
    const bitmap_font font = read_font_file(bridge_formats(), source);
    const file_format<bitmap_font>* format = format_of(bridge_formats(), destination);
    if (little_endian_given && format != nullptr && format->write != write_gdos) {
        fatal("--little-endian is an option of FNT files");
    }
    write_font_file(bridge_formats(), font, destination);
}

// The arguments without --little-endian, wherever it stands, at most once:
// no run has more than five arguments then, and none is copied to the heap.
struct arguments {
    std::array<const char*, 6> argv{};
    int argc = 0;
};

// Takes --little-endian out of argv into little_endian_given; false when it
// is given twice.
bool take_byte_order_option(int argc, const char* const* argv, arguments& rest) {
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string_view(argv[i]) == "--little-endian") {
            if (little_endian_given) {
                return false;
            }
            little_endian_given = true;
        } else if (static_cast<std::size_t>(rest.argc) < rest.argv.size()) {
            rest.argv[static_cast<std::size_t>(rest.argc++)] = argv[i];
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

std::span<const file_format<bitmap_font>> bridge_formats() {
    return BRIDGE_FORMATS;
}

font_record read_bdf_record(const char* filename) {
    return record_from_font(read_bdf_font(filename));
}

void write_bdf_record(const font_record& font, const char* filename) {
    write_bdf_font(font_from_record(font), filename);
}

int run_bridge(int argc, const char* const* argv) {
    little_endian_given = false;
    arguments rest;
    if (!take_byte_order_option(argc, argv, rest)) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    return run_converter(rest.argc, rest.argv.data(), USAGE, convert);
}

}  // namespace glyphmint
