#pragma once
// The options of glyphmint-bridge. Each may stand anywhere on the command
// line, before, between or after the files, at most once; what is left is
// glyphmint's own command line. They are parsed once into run_options, which
// the conversion passes down to the readers and writers that use them.
// Taking them needs no memory: values are views of the argument strings, so
// that a run that has none to spare still ends in glyphmint's "memory".

#include <array>
#include <optional>
#include <string_view>

namespace glyphmint {

struct bridge_options {
    std::optional<std::string_view> charset;  // --charset SET: a set's name or a table's path
    bool little_endian = false;               // --little-endian: FNT written little-endian
    bool big_endian = false;                  // --big-endian: FNT written big-endian
    std::optional<std::string_view> scale;    // --scale N: the pixel size of pictures, as given
    std::optional<std::string_view> sample;   // --sample TEXT: a picture of TEXT set in the font
    std::optional<std::string_view> size;  // --size PX: the pixel size outline fonts are drawn at
    bool psf1 = false;                     // --psf1: PSF written as version 1
    std::optional<std::string_view> height;  // --height N: the rows of a .rom font's cells
    bool help = false;                     // --help: the usage text on standard output
    bool version = false;                  // --version: the program's version
    // An argument of the form --NAME that is no option, the first of them.
    std::optional<std::string_view> unknown;

    bool operator==(const bridge_options&) const = default;
};

// The arguments that are not options: the program's name and, on a command
// line that can be right, the three of glyphmint's.
struct bridge_arguments {
    std::array<const char*, 4> argv{};
    int argc = 0;
};

// Takes every option out of argv (argv[0], the program's name, is none) into
// options and the other arguments, in their order, into rest. False when an
// option is given twice or its value is missing, an argument --NAME is no
// option (options.unknown), or more arguments are left than a command line
// has: the usage text is then due, unless --help or --version was given.
bool take_bridge_options(int argc, const char* const* argv, bridge_options& options,
                         bridge_arguments& rest);

class character_set;

// A run's options as readers and writers take them: the numbers parsed, the
// set --charset names resolved once, when the conversion starts.
struct run_options {
    std::optional<std::string_view> charset;  // --charset as given
    const character_set* set = nullptr;       // the set it names, once resolved
    bool little_endian = false;
    bool big_endian = false;
    bool psf1 = false;
    int scale = 0;  // --scale, 0 without it: the picture's default
    int size = 0;   // --size, 0 without it: the font's own
    int height = 0;  // --height, 0 without it: a .rom font then has none
    std::optional<std::string_view> sample;
    // Set by the conversion for a destination that holds only codes 0 to 255
    // when no set is given: a reader may then only count glyphs of other
    // codes, which no --charset or property can bring into that range.
    bool gdos_codes_only = false;
};

// The run options of options; false when --scale, --size or --height is not
// a whole number in its range (the usage text is then due).
bool parse_run_options(const bridge_options& options, run_options& run);

}  // namespace glyphmint
