#include "bridge.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "bdf_file.h"
#include "c_writer.h"
#include "fnt_file.h"
#include "glyphmint.h"
#include "text_reader.h"
#include "text_writer.h"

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

// A source in glyphmint's own types, read as glyphmint reads it.
font_record read_own(const char* source) {
    switch (file_type_of(source)) {
        case FT_C:
            fatal("cannot read C files");
        case FT_TXT:
            return read_text_font(source);
        case FT_FNT:
            return read_fnt_font(source);
        case FT_NONE:
            break;
    }
    fatal("wrong file type");
}

void write_own(const font_record& font, const char* destination) {
    switch (file_type_of(destination)) {
        case FT_C:
            write_c_font(font, destination);
            return;
        case FT_TXT:
            write_text_font(font, destination);
            return;
        case FT_FNT:
            write_fnt_font(font, destination);
            return;
        case FT_NONE:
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
        write_own(font, destination);
        return;
    }
    const font_record font = read_own(source);
    write_beyond(beyond_format_of(destination), font, destination);
}

void print_raw(const char* text) {
    std::fputs(text, stderr);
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
    if (argc != 4) {
        print_raw(USAGE);
        return 1;
    }
    const char* source = nullptr;
    const char* destination = nullptr;
    if (std::strcmp(argv[1], "-o") == 0) {
        destination = argv[2];
        source = argv[3];
    } else if (std::strcmp(argv[2], "-o") == 0) {
        source = argv[1];
        destination = argv[3];
    } else {
        print_raw(USAGE);
        return 1;
    }
    try {
        convert(source, destination);
    } catch (const syntax_error& failure) {
        print_raw(failure.what());
        return 1;
    } catch (const fatal_error& failure) {
        print_raw(failure.what());
        print_raw("\naborted.\n");
        return 1;
    } catch (const std::bad_alloc&) {
        print_raw("memory\naborted.\n");
        return 1;
    }
    print_raw("done.\n");
    return 0;
}

}  // namespace glyphmint
