#pragma once
// The bridge's table of formats: the rows each folder of formats/ exports,
// those the build leaves out left out, in the order the messages list their
// extensions. The program's table adds the PNG file writer; the page's adds
// its own picture writer instead. Lookups, lists and the usage text are
// made from a table.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "formats/format_driver.h"

namespace glyphmint {

using format_table = std::span<const format_driver* const>;

// Every row of the build but the picture writer.
format_table font_formats();

// The program's table: font_formats() and the PNG file writer where built.
format_table bridge_formats();

// A row of a table and the extension of it that a path has.
struct format_match {
    const format_driver* driver = nullptr;
    const format_extension* extension = nullptr;
    bool reads() const { return driver->read != nullptr; }
    bool writes() const { return driver->write != nullptr && extension->written; }
};

// The row whose extension ends filename, all lower or all upper case after
// at least one byte, the first in the table's order; none when no row has
// one.
std::optional<format_match> driver_of(format_table formats, std::string_view filename);

// The extensions the table reads (reading) or writes, in the table's order,
// lower case, one space apart: ".txt .fnt .bdf".
std::string extensions_of(format_table formats, bool reading);

// The usage text of glyphmint-bridge with the formats of the table, made in
// room without taking memory (cut short should room be too small).
std::string_view usage_of(format_table formats, std::span<char> room);

// filename read by its row's reader with options; throws fatal_error "wrong
// file type" or "cannot read NAME files", or whatever the reader throws.
bitmap_font read_font(format_table formats, const char* filename, const run_options& options);

// read_font of a source given as a font_source (its bytes in memory, say).
bitmap_font read_font(format_table formats, font_source& source, const run_options& options);

}  // namespace glyphmint
