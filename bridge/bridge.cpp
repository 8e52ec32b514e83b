#include "bridge.h"

#include <array>
#include <cstddef>

#include "bdf_reader.h"
#include "bdf_writer.h"
#include "glyphmint.h"
#include "record_model.h"
#if GLYPHMINT_PNG
#include <charconv>
#include <cstring>
#include <vector>

#include "specimen.h"
#endif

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

#if GLYPHMINT_PNG
// How the pictures of this run are drawn: the options that run_bridge()
// took out of the command line, for the PNG row's writer.
picture_options picture_settings;
bool picture_options_given = false;

void write_png(const bitmap_font& font, const char* filename) {
    write_png_picture(font, picture_settings, filename);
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

// As with glyphmint, the source is read completely before the destination's
// format is looked up.
void convert(const char* source, const char* destination) {
    const bitmap_font font = read_font_file(bridge_formats(), source);
#if GLYPHMINT_PNG
    const file_format<bitmap_font>* format = format_of(bridge_formats(), destination);
    if (picture_options_given && format != nullptr && format->write != write_png) {
        fatal("--scale and --sample are options of PNG pictures");
    }
#endif
    write_font_file(bridge_formats(), font, destination);
}

#if GLYPHMINT_PNG
// A scale as --scale takes it: a whole number from MIN_PICTURE_SCALE to
// MAX_PICTURE_SCALE in decimal digits alone.
bool parse_scale(std::string_view text, int& scale) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, scale);
    return !text.empty() && text.front() != '-' && error == std::errc() && stop == end &&
           scale >= MIN_PICTURE_SCALE && scale <= MAX_PICTURE_SCALE;
}

// Takes --scale N and --sample TEXT out of the arguments wherever they
// stand, each at most once, into picture_settings; false when one is given
// twice, lacks its value or has a scale out of range.
bool take_picture_options(std::vector<const char*>& args) {
    std::vector<const char*> rest;
    bool scale_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (i == 0 || (arg != "--scale" && arg != "--sample")) {
            rest.push_back(args[i]);
            continue;
        }
        if (i + 1 == args.size()) {
            return false;
        }
        const char* value = args[++i];
        if (arg == "--scale") {
            if (scale_given || !parse_scale(value, picture_settings.scale)) {
                return false;
            }
            scale_given = true;
        } else {
            if (picture_settings.sample) {
                return false;
            }
            picture_settings.sample_text = value;
            picture_settings.sample = sample_codes_of_bytes(value);
        }
        picture_options_given = true;
    }
    args = std::move(rest);
    return true;
}
#endif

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
#if GLYPHMINT_PNG
    std::vector<const char*> args(argv, argv + argc);
    picture_settings = {};
    picture_options_given = false;
    if (!take_picture_options(args)) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    return run_converter(static_cast<int>(args.size()), args.data(), USAGE, convert);
#else
    return run_converter(argc, argv, USAGE, convert);
#endif
}

}  // namespace glyphmint
