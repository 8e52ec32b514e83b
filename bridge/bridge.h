#pragma once
// The glyphmint-bridge entry: glyphmint's command-line shape, converting
// between any two formats of the bridge's table (glyphmint's own and those
// beyond them, BDF for now) through the bridge's font model. Failures travel
// up as glyphmint's exceptions; run_bridge() alone turns them into text on
// standard error and an exit status.

#include <span>

#include "bitmap_font.h"
#include "file_formats.h"

namespace glyphmint {

// The bridge's formats: glyphmint's rows, read and written through the
// model, and the bridge's own.
std::span<const file_format<bitmap_font>> bridge_formats();

// The whole program: checks argv, converts, prints "done." or the failure on
// standard error, and returns the exit status (0 or 1).
int run_bridge(int argc, const char* const* argv);

}  // namespace glyphmint
