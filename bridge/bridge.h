#pragma once
// The glyphmint-bridge entry: glyphmint's command-line shape, with one side of
// every conversion in a format beyond glyphmint's own three (BDF for now) and
// the other a font that glyphmint's readers and writers handle. Failures
// travel up as glyphmint's exceptions; run_bridge() alone turns them into
// text on standard error and an exit status.

#include <string_view>

namespace glyphmint {

// The formats the bridge adds, each known by its file extension.
enum beyond_format { BF_NONE = 0, BF_BDF = 1 };

// The format a path names, from its extension in lower or upper case.
beyond_format beyond_format_of(std::string_view filename);

// The whole program: checks argv, converts, prints "done." or the failure on
// standard error, and returns the exit status (0 or 1).
int run_bridge(int argc, const char* const* argv);

}  // namespace glyphmint
