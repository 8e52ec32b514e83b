#pragma once
// The options of glyphmint-bridge. Each may stand anywhere on the command
// line, before, between or after the files, at most once; what is left is
// glyphmint's own command line. The options of a run are kept for the
// readers and writers that use them, since a conversion runs once a process.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace glyphmint {

struct bridge_options {
    std::optional<std::string> charset;  // --charset SET: a built-in set's name or a table's path
    bool little_endian = false;          // --little-endian: FNT written little-endian
    std::optional<std::string> scale;    // --scale N: the pixel size of pictures, as given
    std::optional<std::string> sample;   // --sample TEXT: a picture of TEXT set in the font
    std::optional<std::string> size;     // --size PX: the pixel size outline fonts are drawn at
    bool psf1 = false;                   // --psf1: PSF written as version 1

    bool operator==(const bridge_options&) const = default;
};

// Takes every option out of args (args[0], the program's name, stays) into
// options, and leaves the rest in their order. False when an option is given
// twice or its value is missing: the usage text is then due.
bool take_bridge_options(std::vector<const char*>& args, bridge_options& options);

// The options of the run in progress; all unset outside run_bridge().
const bridge_options& bridge_options_in_use();

// Sets the options of the run in progress (run_bridge() and tests).
void use_bridge_options(bridge_options options);

}  // namespace glyphmint
