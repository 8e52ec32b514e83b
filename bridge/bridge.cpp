#include "bridge.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <utility>
#include <vector>

#include "bdf_reader.h"
#include "bdf_writer.h"
#include "bridge_options.h"
#include "glyphmint.h"
#include "record_model.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint-bridge <from> -o <to>\n"
    "  glyphmint-bridge -o <to> <from>\n"
    "    converts a font between any two of the types BDF, TXT, FNT, C.\n"
    "    the file types are inferred from the file extensions.\n"
    "    C is written only.\n";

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

constexpr std::array<file_format<bitmap_font>, 4> BRIDGE_FORMATS = {{
    glyphmint_row<0>(),
    glyphmint_row<1>(),
    glyphmint_row<2>(),
    {"BDF", ".bdf", ".BDF", read_bdf_font, write_bdf_font},
}};
static_assert(std::size(GLYPHMINT_FORMATS) == 3, "every glyphmint row is a bridge row");

// As with glyphmint, the source is read completely before the destination's
// format is looked up.
void convert(const char* source, const char* destination) {
    const bitmap_font font = read_font_file(bridge_formats(), source);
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
