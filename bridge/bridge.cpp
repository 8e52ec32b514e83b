#include "bridge.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include <charconv>
#include <string_view>

#include "bdf_reader.h"
#include "bdf_writer.h"
#include "bridge_options.h"
#include "code_points.h"
#include "freetype_font.h"
#include "glyphmint.h"
#include "psf_file.h"
#include "psf_model.h"
#include "record_model.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint-bridge <from> -o <to>\n"
    "  glyphmint-bridge -o <to> <from>\n"
    "    converts a font between any two of the types BDF, PSF, TXT, FNT, C,\n"
    "    and from PCF, FON, TTF and OTF to any of them.\n"
    "    the file types are inferred from the file extensions.\n"
    "    C is written only.\n";

bitmap_font read_psf(const char* filename) {
    return font_from_psf(read_psf_file(filename), filename);
}

void write_psf(const bitmap_font& font, const char* filename) {
    write_psf_file(psf_from_font(font, filename), bridge_options_in_use().psf1 ? 1 : 2, filename);
}

// The pixels --size gives, 0 without it.
int size_option() {
    const std::optional<std::string>& size = bridge_options_in_use().size;
    if (!size) {
        return 0;
    }
    int pixels = 0;
    const char* end = size->data() + size->size();
    const auto [stop, error] = std::from_chars(size->data(), end, pixels);
    if (error != std::errc() || stop != end || pixels < 1 || pixels > FREETYPE_MAX_SIZE) {
        fatal("--size %s: not a number of pixels from 1 to %d", size->c_str(), FREETYPE_MAX_SIZE);
    }
    return pixels;
}

bitmap_font read_through_freetype(const char* filename) {
    return read_freetype_font(filename, size_option());
}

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

constexpr std::array<file_format<bitmap_font>, 13> BRIDGE_FORMATS = {{
    glyphmint_row<0>(),
    glyphmint_row<1>(),
    glyphmint_row<2>(),
    {"BDF", ".bdf", ".BDF", read_bdf_font, write_bdf_font},
    {"PSF", ".psf", ".PSF", read_psf, write_psf},
    {"PSF", ".psfu", ".PSFU", read_psf, write_psf},
    {"gzipped PSF", ".psf.gz", ".PSF.GZ", read_psf, nullptr},
    {"gzipped PSF", ".psfu.gz", ".PSFU.GZ", read_psf, nullptr},
    {"PCF", ".pcf", ".PCF", read_through_freetype, nullptr},
    {"gzipped PCF", ".pcf.gz", ".PCF.GZ", read_through_freetype, nullptr},
    {"FON", ".fon", ".FON", read_through_freetype, nullptr},
    {"TTF", ".ttf", ".TTF", read_through_freetype, nullptr},
    {"OTF", ".otf", ".OTF", read_through_freetype, nullptr},
}};
static_assert(std::size(GLYPHMINT_FORMATS) == 3, "every glyphmint row is a bridge row");

// As with glyphmint, the source is read completely before the destination's
// format is looked up.
void convert(const char* source, const char* destination) {
    bitmap_font font = read_font_file(bridge_formats(), source);
    // BDF codes glyphs by Unicode where they carry code points: a console
    // font's glyphs go there under theirs, not under their places.
    const file_format<bitmap_font>* to = format_of(bridge_formats(), destination);
    if (to != nullptr && std::string_view(to->name) == "BDF" && coded_apart_from_unicode(font)) {
        font = coded_by_unicode(std::move(font));
    }
    write_font_file(bridge_formats(), font, destination);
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
    std::vector<const char*> args(argv, argv + argc);
    bridge_options options;
    if (!take_bridge_options(args, options)) {
        std::fputs(USAGE, stderr);
        return 1;
    }
    use_bridge_options(std::move(options));
    const int status = run_converter(static_cast<int>(args.size()), args.data(), USAGE, convert);
    use_bridge_options({});
    return status;
}

}  // namespace glyphmint
