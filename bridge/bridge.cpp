#include "bridge.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <charconv>
#include <string_view>

#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "bridge_options.h"
#include "characters/character_mapping.h"
#include "characters/code_points.h"
#include "failure.h"
#include "fnt_file.h"
#include "formats/freetype/freetype_font.h"
#include "model/gdos_model.h"
#include "formats/gdos/gdos_reader.h"
#include "formats/gdos/gdos_writer.h"
#include "glyphmint.h"
#include "formats/psf/psf_file.h"
#include "formats/psf/psf_model.h"
#include "formats/truetype/otb_writer.h"
#include "formats/truetype/truetype_writer.h"
#if GLYPHMINT_WOFF2
#include "formats/truetype/woff2_writer.h"
#endif
#include "model/read_back.h"
#include "model/record_model.h"
#include "picture/font_picture.h"
#include "text_writer.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint-bridge [options] <from> -o <to>\n"
    "  glyphmint-bridge [options] -o <to> <from>\n"
    "    converts a font between any two of these types, inferred from the file\n"
    "    extensions (all lower or all upper case):\n"
    "      BDF  .bdf\n"
    "      TXT  .txt\n"
    "      FNT  .fnt, and the GDOS device types .vga .ega .cga .b30 .eps .elq\n"
    "           .elo .hph .x20 .tjl, read and written as FNT\n"
    "      C    .c, written only\n"
    "      PSF  .psf .psfu, and .psf.gz .psfu.gz read only\n"
#if GLYPHMINT_FREETYPE
    "      PCF  .pcf .pcf.gz, FON .fon, OTF .otf: read only\n"
    "      TTF  .ttf, the glyphs as pixel outlines, and OTB .otb, as a bitmap\n"
    "           strike of the font's pixel size\n"
#else
    "      TTF  .ttf, the glyphs as pixel outlines, and OTB .otb, as a bitmap\n"
    "           strike of the font's pixel size: written only\n"
#endif
#if GLYPHMINT_WOFF2
    "      WOFF2 .woff2, written only: the TrueType compressed for web pages\n"
#endif
#if GLYPHMINT_PNG
    "      PNG  .png, written only: a sheet of every glyph, or a sample text\n"
#endif
    "  options, anywhere on the line, each at most once:\n"
    "    --charset SET    the characters of a GDOS font's codes, between a GDOS\n"
    "                     type and the others: system, desktop, cp437, latin1,\n"
    "                     or the path of a table\n"
    "    --little-endian  writes FNT and the device types little-endian\n"
    "    --psf1           writes PSF version 1\n"
#if GLYPHMINT_FREETYPE
    "    --size PX        draws an outline font PX pixels per em, or takes the\n"
    "                     face of a FON file PX pixels high (1 to 1024)\n"
#endif
#if GLYPHMINT_PNG
    "    --scale N        draws each pixel of the font N x N in a PNG (1 to 64)\n"
    "    --sample TEXT    draws TEXT set in the font instead of the sheet\n"
#endif
    ;

// Whether format is the row named name.
bool is_format(const file_format<bitmap_font>* format, std::string_view name) {
    return format != nullptr && std::string_view(format->name) == name;
}

bitmap_font read_psf(const char* filename) {
    return read_psf_font(filename);
}

void write_psf(const bitmap_font& font, const char* filename) {
    write_psf_file(psf_from_font(font, filename), bridge_options_in_use().psf1 ? 1 : 2, filename);
}

// A size as --size takes it: a whole number of pixels from 1 to
// FREETYPE_MAX_SIZE in decimal digits alone.
bool parse_size(std::string_view text, int& pixels) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, pixels);
    return !text.empty() && text.front() != '-' && error == std::errc() && stop == end &&
           pixels >= 1 && pixels <= FREETYPE_MAX_SIZE;
}

#if GLYPHMINT_FREETYPE
bitmap_font read_through_freetype(const char* filename) {
    const std::optional<std::string_view>& size = bridge_options_in_use().size;
    int pixels = 0;
    if (size) {
        parse_size(*size, pixels);
    }
    return read_freetype_font(filename, pixels);
}
#endif

// A glyphmint reader as a reader of the model; none for none.
template <font_record (*read)(const char*)>
bitmap_font read_through_record(const char* filename) {
    bitmap_font font = font_from_record(read(filename));
    font.source = filename;
    return font;
}

template <font_record (*read)(const char*)>
constexpr file_format<bitmap_font>::reader model_reader() {
    return read_through_record<read>;
}

template <>
[[maybe_unused]] constexpr file_format<bitmap_font>::reader model_reader<nullptr>() {
    return nullptr;
}

// A glyphmint writer as a writer of the model; none for none.
template <void (*write)(const font_record&, const char*)>
void write_through_record(const bitmap_font& font, const char* filename) {
    write(record_from_font(font), filename);
}

template <void (*write)(const font_record&, const char*)>
constexpr file_format<bitmap_font>::writer model_writer() {
    return write_through_record<write>;
}

template <>
[[maybe_unused]] constexpr file_format<bitmap_font>::writer model_writer<nullptr>() {
    return nullptr;
}

// Row i of glyphmint's table as a row of the bridge's. A missing reader or
// writer is told apart by specialisation, not by comparing the pointer with
// nullptr: GCC takes no such comparison of a function defined elsewhere as a
// constant once the sanitizers are on.
template <std::size_t i>
constexpr file_format<bitmap_font> glyphmint_row() {
    constexpr file_format<font_record> row = GLYPHMINT_FORMATS[i];
    return {row.name, row.lower, row.upper, model_reader<row.read>(), model_writer<row.write>()};
}

// A scale as --scale takes it: a whole number from MIN_PICTURE_SCALE to
// MAX_PICTURE_SCALE in decimal digits alone.
bool parse_scale(std::string_view text, int& scale) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, scale);
    return !text.empty() && text.front() != '-' && error == std::errc() && stop == end &&
           scale >= MIN_PICTURE_SCALE && scale <= MAX_PICTURE_SCALE;
}

#if GLYPHMINT_PNG
// The picture the run's --scale and --sample ask for.
picture_options picture_settings() {
    const bridge_options& options = bridge_options_in_use();
    picture_options picture;
    if (options.scale) {
        parse_scale(*options.scale, picture.scale);
    }
    const character_set* set = character_set_in_use();
    if (set != nullptr) {
        picture.character = [](const bitmap_glyph& glyph) -> std::optional<char32_t> {
            if (glyph.code < 0 || glyph.code > static_cast<std::int32_t>(HIGHEST_CODE)) {
                return std::nullopt;
            }
            return character_in_use(static_cast<unsigned>(glyph.code));
        };
    }
    if (options.sample) {
        picture.sample_text = std::string(*options.sample);
        if (set == nullptr) {
            picture.sample = sample_codes_of_bytes(*options.sample);
        } else {
            picture.sample = sample_codes_of_text(
                *options.sample, [set](char32_t c) -> std::optional<std::int32_t> {
                    const std::optional<unsigned> code = set->code_of(c);
                    return code ? std::optional<std::int32_t>(static_cast<std::int32_t>(*code))
                                : std::nullopt;
                });
        }
    }
    return picture;
}

void write_png(const bitmap_font& font, const char* filename) {
    write_png_picture(font, picture_settings(), filename);
}
#endif

// glyphmint's text writer as a writer of the model.
void write_text_file(const bitmap_font& font, const char* filename) {
    font_record record = text_record_from_font(font);
    fit_for_text(record);
    write_text_font(record, filename);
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

// In the byte order the run's --little-endian asks for.
void write_gdos(const bitmap_font& font, const char* filename) {
    write_gdos_font(font, filename, !bridge_options_in_use().little_endian);
}

// GDOS fonts go by FNT and by the extensions of the devices they are made
// for; all are read and written alike.
constexpr file_format<bitmap_font> gdos_row(const char* name, std::string_view lower,
                                            std::string_view upper) {
    return {name, lower, upper, read_gdos, write_gdos};
}

constexpr file_format<bitmap_font> BRIDGE_FORMATS[] = {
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
    {"PSF", ".psf", ".PSF", read_psf, write_psf},
    {"PSF", ".psfu", ".PSFU", read_psf, write_psf},
    {"gzipped PSF", ".psf.gz", ".PSF.GZ", read_psf, nullptr},
    {"gzipped PSF", ".psfu.gz", ".PSFU.GZ", read_psf, nullptr},
#if GLYPHMINT_FREETYPE
    {"PCF", ".pcf", ".PCF", read_through_freetype, nullptr},
    {"gzipped PCF", ".pcf.gz", ".PCF.GZ", read_through_freetype, nullptr},
    {"FON", ".fon", ".FON", read_through_freetype, nullptr},
    {"TTF", ".ttf", ".TTF", read_through_freetype, write_truetype_font},
    {"OTF", ".otf", ".OTF", read_through_freetype, nullptr},
    {"OTB", ".otb", ".OTB", read_through_freetype, write_otb_font},
#else
    {"TTF", ".ttf", ".TTF", nullptr, write_truetype_font},
    {"OTB", ".otb", ".OTB", nullptr, write_otb_font},
#endif
#if GLYPHMINT_WOFF2
    {"WOFF2", ".woff2", ".WOFF2", nullptr, write_woff2_font},
#endif
#if GLYPHMINT_PNG
    {"PNG", ".png", ".PNG", nullptr, write_png},
#endif
};
static_assert(GLYPHMINT_FORMATS[1].write == write_text_font, "glyphmint's second row is TXT");
static_assert(GLYPHMINT_FORMATS[2].write == write_fnt_font, "glyphmint's third row is FNT");
static_assert(std::size(GLYPHMINT_FORMATS) == 3, "every glyphmint row is a bridge row");

// Whether format is one of a GDOS font: glyphmint's own formats and the
// GDOS files of devices.
bool is_gdos_format(const file_format<bitmap_font>& format) {
    return format.write == write_gdos || format.write == write_text_file ||
           &format == &BRIDGE_FORMATS[0];
}

// The row of filename's format, or a failure that names the file and lists
// the types the bridge reads and writes.
const file_format<bitmap_font>& format_for(const char* filename, bool reading) {
    const auto formats = bridge_formats();
    const file_format<bitmap_font>* format = format_of(formats, filename);
    if (format == nullptr) {
        fatal("%s: wrong file type; the bridge reads %s and writes %s", filename,
              extensions_of(formats, true).c_str(), extensions_of(formats, false).c_str());
    }
    if (reading && format->read == nullptr) {
        fatal("%s: the bridge writes %s files but does not read them; it reads %s", filename,
              format->name, extensions_of(formats, true).c_str());
    }
    if (!reading && format->write == nullptr) {
        fatal("%s: the bridge reads %s files but does not write them; it writes %s", filename,
              format->name, extensions_of(formats, false).c_str());
    }
    return *format;
}

// Runs step; a failure whose detailed form names no file is given source's
// name in front. Reading and writing alike fail so only for what the source
// holds.
template <typename step_function>
auto about_source(const char* source, step_function step) {
    try {
        return step();
    } catch (const fatal_error& failure) {
        if (!failure.needs_place()) {
            throw;
        }
        throw fatal_error(failure.what(), std::string(source) + ": " + failure.detail(), true);
    }
}

// As with glyphmint, the source is read completely before the destination's
// format is looked up.
// A set given by --charset is read first, so that its faults come before
// the source's. Between a GDOS form and another format the glyphs change
// between the GDOS font's codes and the set's characters.
void convert(const char* source, const char* destination) {
    const character_set* set = character_set_in_use();
    const file_format<bitmap_font>& from = format_for(source, true);
    // A BDF font bound for a GDOS form without a set need not keep glyphs of
    // codes past 255, which no such form holds; they are checked all the same.
    const file_format<bitmap_font>* bound_for = format_of(bridge_formats(), destination);
    const bool gdos_codes = set == nullptr && is_format(&from, "BDF") && bound_for != nullptr &&
                            is_gdos_format(*bound_for);
    bitmap_font font = about_source(source, [&] {
        return gdos_codes ? read_bdf_font(source, bdf_glyphs::GDOS_CODES) : from.read(source);
    });
    const file_format<bitmap_font>& to = format_for(destination, false);
    const bool from_gdos = is_gdos_format(from);
    const bool to_gdos = is_gdos_format(to);
    const bridge_options& options = bridge_options_in_use();
    if (options.little_endian && to.write != write_gdos) {
        fatal("--little-endian is an option of FNT files");
    }
#if GLYPHMINT_PNG
    const bool to_picture = to.write == write_png;
    if ((options.scale || options.sample) && !to_picture) {
        fatal("--scale and --sample are options of PNG pictures");
    }
    // A picture keeps a GDOS font's codes and labels them with the set's
    // characters; a Unicode font is given the set's codes first.
    if (to_picture) {
        if (!from_gdos && set != nullptr) {
            if (coded_apart_from_unicode(font)) {
                font = one_glyph_per_code_point(std::move(font));
            }
            about_source(source, [&] { decode_characters(font, set); });
        }
        about_source(source, [&] { to.write(font, destination); });
        return;
    }
#endif
    // A FON file's codes are its own, as a GDOS font's are: a set names
    // their characters.
    const bool from_codes = from_gdos || (set != nullptr && is_format(&from, "FON"));
    const bool to_psf = is_format(&to, "PSF");
    about_source(source, [&] {
        if (from_codes && to_psf && set != nullptr) {
            // A console font keeps the codes as its places, the set's
            // characters in its table.
            give_characters(font, *set);
        } else if (from_codes && !to_gdos && set != nullptr) {
            encode_characters(font, *set);
        } else if (!from_codes && to_gdos) {
            // Each character of a console font's table may choose its glyph.
            if (set != nullptr && coded_apart_from_unicode(font)) {
                font = one_glyph_per_code_point(std::move(font));
            }
            decode_characters(font, set);
        } else if (is_format(&to, "BDF") && coded_apart_from_unicode(font)) {
            // BDF codes glyphs by Unicode: a console font's glyphs go there
            // under their code points, not under their places.
            font = coded_by_unicode(std::move(font));
        }
    });
    about_source(source, [&] { to.write(font, destination); });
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
    bridge_options options;
    bridge_arguments rest;
    int scale = 0;
    int size = 0;
    if (!take_bridge_options(argc, argv, options, rest) ||
        (options.scale && !parse_scale(*options.scale, scale)) ||
        (options.size && !parse_size(*options.size, size))) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    use_bridge_options(options);
    const int status =
        run_converter(rest.argc, rest.argv.data(), USAGE, convert, message_form::DETAILED);
    use_bridge_options({});
    return status;
}

}  // namespace glyphmint
