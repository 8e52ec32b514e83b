#include "bridge.h"

#include "bdf_file.h"
#include "glyphmint.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint-bridge <from> -o <to>\n"
    "  glyphmint-bridge -o <to> <from>\n"
    "    converts a font between BDF and the GDOS types TXT, FNT, C.\n"
    "    the file types are inferred from the file extensions.\n"
    "    one of the two must be BDF (.bdf); C is written only.\n";

// The extensions of the formats beyond glyphmint's own, as lower and upper
// case; any other mix of cases is not recognised, as with glyphmint's types.
struct beyond_extension {
    std::string_view lower;
    std::string_view upper;
    beyond_format format;
};

constexpr beyond_extension BEYOND_EXTENSIONS[] = {
    {".bdf", ".BDF", BF_BDF},
};

font_record read_beyond(beyond_format format, const char* source) {
    switch (format) {
        case BF_BDF:
            return read_bdf_font(source);
        case BF_NONE:
            break;
    }
    fatal("wrong file type");
}

void write_beyond(beyond_format format, const font_record& font, const char* destination) {
    switch (format) {
        case BF_BDF:
            write_bdf_font(font, destination);
            return;
        case BF_NONE:
            break;
    }
    fatal("wrong file type");
}

// One side beyond glyphmint's types, the other in them; as with glyphmint,
// the source is read completely before the destination's type is examined.
void convert(const char* source, const char* destination) {
    const beyond_format from = beyond_format_of(source);
    if (from != BF_NONE) {
        const font_record font = read_beyond(from, source);
        write_destination(font, destination);
        return;
    }
    const font_record font = read_source(source);
    write_beyond(beyond_format_of(destination), font, destination);
}

}  // namespace

beyond_format beyond_format_of(std::string_view filename) {
    for (const beyond_extension& e : BEYOND_EXTENSIONS) {
        // At least one byte before the dot, as glyphmint asks of its types.
        if (filename.size() > e.lower.size() &&
            (filename.ends_with(e.lower) || filename.ends_with(e.upper))) {
            return e.format;
        }
    }
    return BF_NONE;
}

int run_bridge(int argc, const char* const* argv) {
    return run_converter(argc, argv, USAGE, convert);
}

}  // namespace glyphmint
