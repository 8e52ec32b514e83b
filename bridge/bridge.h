#pragma once
// The glyphmint-bridge entry: glyphmint's command-line shape, converting
// between any two formats of the bridge's table (glyphmint's own and those
// beyond them: BDF, PSF, the FreeType formats in, PNG out) through the
// bridge's font model. Failures travel up as glyphmint's exceptions;
// run_bridge() alone turns them into text on standard error and an exit
// status.

#include <span>

#include "model/bitmap_font.h"
#include "file_formats.h"
#include "font_record.h"

namespace glyphmint {

// The bridge's formats: glyphmint's rows, read and written through the
// model, and the bridge's own.
std::span<const file_format<bitmap_font>> bridge_formats();

// A BDF file as a GDOS record, as the bridge reads one for glyphmint's
// formats.
font_record read_bdf_record(const char* filename);

// A GDOS record written as BDF, as the bridge writes one from glyphmint's
// formats.
void write_bdf_record(const font_record& font, const char* filename);

// The whole program: checks argv, converts, prints "done." or the failure on
// standard error, and returns the exit status (0 or 1).
int run_bridge(int argc, const char* const* argv);

}  // namespace glyphmint
