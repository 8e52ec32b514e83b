#include "glyphmint.h"

#include "run_loop.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint <from> -o <to>\n"
    "  glyphmint -o <to> <from>\n"
    "    converts BDOS font between types C, TXT, FNT.\n"
    "    the file types are inferred from the file extensions.\n"
    "    (not all combinations are allowed.)\n";

// glyphmint's own conversion: the source is read completely, with all its
// checks, before the destination's format is even looked up.
void convert_font_file(const char* source, const char* destination) {
    const font_record font = read_font_file<font_record>(GLYPHMINT_FORMATS, source);
    write_font_file<font_record>(GLYPHMINT_FORMATS, font, destination);
}

}  // namespace

int run(int argc, const char* const* argv) {
    return run_converter(
        argc, argv, USAGE,
        [](void*, const char* source, const char* destination) {
            convert_font_file(source, destination);
        },
        nullptr);
}

}  // namespace glyphmint
