#pragma once
// The options of glyphmint-bridge. Each may stand anywhere on the command
// line, before, between or after the files, at most once; what is left is
// glyphmint's own command line. The options of a run are kept for the
// readers and writers that use them, since a conversion runs once a process.
// Taking them needs no memory: values are views of the argument strings, so
// that a run that has none to spare still ends in glyphmint's "memory".

#include <array>
#include <optional>
#include <string_view>

namespace glyphmint {

struct bridge_options {
    std::optional<std::string_view> charset;  // --charset SET: a set's name or a table's path
    bool little_endian = false;               // --little-endian: FNT written little-endian
    std::optional<std::string_view> scale;    // --scale N: the pixel size of pictures, as given
    std::optional<std::string_view> sample;   // --sample TEXT: a picture of TEXT set in the font
    std::optional<std::string_view> size;  // --size PX: the pixel size outline fonts are drawn at
    bool psf1 = false;                     // --psf1: PSF written as version 1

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
// option is given twice or its value is missing, or more arguments are left
// than a command line has: the usage text is then due.
bool take_bridge_options(int argc, const char* const* argv, bridge_options& options,
                         bridge_arguments& rest);

// The options of the run in progress; all unset outside run_bridge().
const bridge_options& bridge_options_in_use();

// Sets the options of the run in progress (run_bridge() and tests).
void use_bridge_options(const bridge_options& options);

}  // namespace glyphmint
