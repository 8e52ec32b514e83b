#include "bridge.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdio>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "bdf_reader.h"
#include "bdf_writer.h"
#include "bridge_options.h"
#include "glyphmint.h"
#include "read_back.h"
#include "record_model.h"
#include "specimen.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint-bridge <from> -o <to>\n"
    "  glyphmint-bridge -o <to> <from>\n"
    "    converts a font between any two of the types BDF, TXT, FNT, C.\n"
    "    the file types are inferred from the file extensions.\n"
    "    C is written only.\n"
#if GLYPHMINT_PNG
    "  glyphmint-bridge [--scale N] [--sample TEXT] <from> -o <to>.png\n"
    "    draws the font as PNG (written only): a sheet of every glyph, or\n"
    "    TEXT set in it; each pixel N x N (1 to 64), the options anywhere.\n"
#endif
    ;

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

// What a record is made fit with before glyphmint's writer takes it, so that
// the file reads back: nothing for C, read_back.h's fitting for FNT and TXT.
template <void (*write)(const font_record&, const char*)>
void fit_for(font_record&) {}

template <>
void fit_for<write_fnt_font>(font_record& font) {
    fit_for_fnt(font);
}

template <>
void fit_for<write_text_font>(font_record& font) {
    fit_for_text(font);
}

// A glyphmint writer as a writer of the model; none for none.
template <void (*write)(const font_record&, const char*)>
void write_through_record(const bitmap_font& font, const char* filename) {
    font_record record = record_from_font(font);
    fit_for<write>(record);
    write(record, filename);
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
    if (options.sample) {
        picture.sample_text = *options.sample;
        picture.sample = sample_codes_of_bytes(*options.sample);
    }
    return picture;
}

void write_png(const bitmap_font& font, const char* filename) {
    write_png_picture(font, picture_settings(), filename);
}
#endif

constexpr file_format<bitmap_font> BRIDGE_FORMATS[] = {
    glyphmint_row<0>(),
    glyphmint_row<1>(),
    glyphmint_row<2>(),
    {"BDF", ".bdf", ".BDF", read_bdf_font, write_bdf_font},
#if GLYPHMINT_PNG
    {"PNG", ".png", ".PNG", nullptr, write_png},
#endif
};
static_assert(std::size(GLYPHMINT_FORMATS) == 3, "every glyphmint row is a bridge row");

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
void convert(const char* source, const char* destination) {
    const file_format<bitmap_font>& from = format_for(source, true);
    const bitmap_font font = about_source(source, [&] { return from.read(source); });
    const file_format<bitmap_font>& to = format_for(destination, false);
#if GLYPHMINT_PNG
    const bridge_options& options = bridge_options_in_use();
    if ((options.scale || options.sample) && to.write != write_png) {
        fatal("--scale and --sample are options of PNG pictures");
    }
#endif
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
    // The options are taken before run_converter() has its memory reserve:
    // an allocation that fails here ends the run as one there does.
    try {
        std::vector<const char*> args(argv, argv + argc);
        bridge_options options;
        int scale = 0;
        if (!take_bridge_options(args, options) ||
            (options.scale && !parse_scale(*options.scale, scale))) {
            std::fputs(USAGE, stderr);
            return 1;
        }
        use_bridge_options(std::move(options));
        const int status = run_converter(static_cast<int>(args.size()), args.data(), USAGE, convert,
                                         message_form::DETAILED);
        use_bridge_options({});
        return status;
    } catch (const std::bad_alloc&) {
        use_bridge_options({});
        std::fputs("memory\naborted.\n", stderr);
        return 1;
    }
}

}  // namespace glyphmint
