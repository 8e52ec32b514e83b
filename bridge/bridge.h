#pragma once
// The glyphmint-bridge entry: glyphmint's command-line shape, converting
// between any two formats of a table of format drivers (formats/) through
// the bridge's font model. Failures travel up as glyphmint's exceptions;
// run_bridge() alone turns them into text on standard error and an exit
// status.

#include <cstdint>
#include <vector>

#include "bridge_options.h"
#include "font_record.h"
#include "formats/format_table.h"
#include "model/bitmap_font.h"

namespace glyphmint {

// source read with options and its glyphs recoded for destination's format,
// as a conversion does before it writes: options.set is the set --charset
// names, resolved, or none. Each glyph's place is that of the source's glyph
// it was recoded from (a glyph of several characters may give several).
// Throws as the conversion would.
bitmap_font read_for_destination(format_table formats, const char* source,
                                 const char* destination, run_options& options);

// read_for_destination of a source given as a font_source (its bytes in
// memory, say).
bitmap_font read_for_destination(format_table formats, font_source& source,
                                 const char* destination, run_options& options);

// A BDF file as a GDOS record, as the bridge reads one for glyphmint's
// formats.
font_record read_bdf_record(const char* filename);

// A GDOS record written as BDF, as the bridge writes one from glyphmint's
// formats.
void write_bdf_record(const font_record& font, const char* filename);

// The whole program: checks argv, converts between formats of the table,
// prints "done." or the failure on standard error, and returns the exit
// status (0 or 1).
int run_bridge(int argc, const char* const* argv, format_table formats);

// run_bridge with the bytes of the source the command line names given in
// memory, read as its file would be and in its place.
int run_bridge(int argc, const char* const* argv, format_table formats,
               std::vector<std::uint8_t> source_bytes);

// run_bridge with the program's table, bridge_formats().
int run_bridge(int argc, const char* const* argv);

}  // namespace glyphmint
