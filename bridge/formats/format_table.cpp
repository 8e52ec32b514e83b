/*
 * Gathers the format rows into two constant tables and answers questions from whichever one the
 * caller passes. A read starts from a path's extension: driver_of finds the row, and read_font
 * hands that row's reader a font_source, which loads or inflates its bytes only when the reader
 * asks. The extension lists and usage text come from the same rows, so a row added to the list
 * here reaches them without other changes in this code.
 */
#include "formats/format_table.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "failure.h"
#include "file_bytes.h"
#include "formats/bdf/bdf_driver.h"
#include "formats/gdos/gdos_driver.h"
#include "formats/hex/hex_driver.h"
#include "formats/psf/psf_driver.h"
#include "formats/rom/rom_driver.h"
#if GLYPHMINT_FREETYPE
#include "formats/freetype/freetype_driver.h"
#endif
#include "formats/truetype/truetype_driver.h"
#if GLYPHMINT_PNG_FILE
#include "formats/png/png_driver.h"
#endif

namespace glyphmint {

namespace {

// The two optional lists named here are defined further down, which works because macros expand
// where they are used. They must exist before the arrays below and be undefined only after them.
#define GLYPHMINT_FONT_FORMATS                                                          \
    &C_DRIVER, &TXT_DRIVER, &FNT_DRIVER, &BDF_DRIVER, &GDOS_DEVICE_DRIVER, &PSF_DRIVER, \
        &HEX_DRIVER, &ROM_DRIVER GLYPHMINT_FREETYPE_FORMATS, &TTF_DRIVER,                \
        &OTB_DRIVER GLYPHMINT_WOFF2_FORMATS

#if GLYPHMINT_FREETYPE
// Starts with its own comma, so that the empty variant leaves no stray comma in the row list.
#define GLYPHMINT_FREETYPE_FORMATS , &PCF_DRIVER, &FON_DRIVER, &OUTLINE_DRIVER
#else
#define GLYPHMINT_FREETYPE_FORMATS
#endif
#if GLYPHMINT_WOFF2
#define GLYPHMINT_WOFF2_FORMATS , &WOFF2_DRIVER
#else
#define GLYPHMINT_WOFF2_FORMATS
#endif

// Holds only addresses, so it is built at compile time and does not depend on when the rows in
// other files are initialized.
constexpr const format_driver* FONT_FORMATS[] = {GLYPHMINT_FONT_FORMATS};

constexpr const format_driver* BRIDGE_FORMATS[] = {
    GLYPHMINT_FONT_FORMATS,
#if GLYPHMINT_PNG_FILE
    &PNG_DRIVER,
#endif
};

#undef GLYPHMINT_FONT_FORMATS
#undef GLYPHMINT_FREETYPE_FORMATS
#undef GLYPHMINT_WOFF2_FORMATS

// Appends text to the usage made so far in room, as much as fits.
void append(std::span<char> room, std::size_t& used, std::string_view text) {
    // Since used grows by no more than what is left, the subtraction cannot wrap. With 10 bytes of
    // room and 8 used, a text of 5 adds 2, and later ones add nothing.
    const std::size_t n = std::min(text.size(), room.size() - used);
    std::memcpy(room.data() + used, text.data(), n);
    used += n;
}

// Appends the lines of each row, usage or option_usage, in the rows' usage
// order.
void append_rows(format_table formats, std::span<char> room, std::size_t& used,
                 std::string_view format_driver::*lines) {
    // Each pass finds the lowest place above the last one printed, which orders the rows without a
    // sorted copy. Rows at places 0, 5 and 5 take two printing passes, the equal ones in table
    // order. The extreme int values are marks here, so no row may use them as its place.
    int place = std::numeric_limits<int>::min();
    for (;;) {
        // The next place after place that some row of lines has.
        int next = std::numeric_limits<int>::max();
        for (const format_driver* row : formats) {
            if (!(row->*lines).empty() && row->usage_place > place) {
                next = std::min(next, row->usage_place);
            }
        }
        if (next == std::numeric_limits<int>::max()) {
            return;
        }
        for (const format_driver* row : formats) {
            if (!(row->*lines).empty() && row->usage_place == next) {
                append(room, used, row->*lines);
            }
        }
        place = next;
    }
}

}  // namespace

std::vector<std::uint8_t>& font_source::bytes() {
    // Bytes read from the file skip file_content, and the flag keeps a second call from inflating
    // data already processed.
    if (!bytes_) {
        bytes_ = read_file_bytes(name_);
    } else if (!inflated_) {
        bytes_ = file_content(std::move(*bytes_), name_);
    }
    inflated_ = true;
    return *bytes_;
}

std::vector<std::uint8_t>& font_source::raw_bytes(std::size_t limit) {
    if (!bytes_) {
        bytes_ = read_raw_file_bytes(name_, limit);
    } else {
        // Bytes already at hand meet the same limit as a file read would.
        check_file_size(*bytes_, name_, limit);
    }
    return *bytes_;
}

format_table font_formats() {
    return FONT_FORMATS;
}

format_table bridge_formats() {
    return BRIDGE_FORMATS;
}

std::optional<format_match> driver_of(format_table formats, std::string_view filename) {
    for (const format_driver* row : formats) {
        for (const format_extension& extension : row->extensions) {
            // The strict comparison refuses a bare ".bdf", and mixed case such as "a.Bdf" matches
            // neither spelling.
            if (filename.size() > extension.lower.size() &&
                (filename.ends_with(extension.lower) || filename.ends_with(extension.upper))) {
                return format_match{row, &extension};
            }
        }
    }
    return std::nullopt;
}

std::string extensions_of(format_table formats, bool reading) {
    std::string list;
    for (const format_driver* row : formats) {
        for (const format_extension& extension : row->extensions) {
            const format_match match{row, &extension};
            // Reading depends on the row alone, while writing also depends on the extension, so
            // one row may list fewer extensions for writing.
            if (reading ? match.reads() : match.writes()) {
                if (!list.empty()) {
                    list += ' ';
                }
                list += extension.lower;
            }
        }
    }
    return list;
}

std::string_view usage_of(format_table formats, std::span<char> room) {
    std::size_t used = 0;
    append(room, used,
           "Usage: \n"
           "  glyphmint-bridge [options] <from> -o <to>\n"
           "  glyphmint-bridge [options] -o <to> <from>\n"
           "    converts a font between any two of these types, inferred from the file\n"
           "    extensions (all lower or all upper case):\n");
    append_rows(formats, room, used, &format_driver::usage);
    append(room, used,
           "  options, anywhere on the line, each at most once:\n"
           "    --charset SET    the characters of a GDOS font's codes, between a GDOS\n"
           "                     type and the others: system, desktop, cp437, latin1,\n"
           "                     or the path of a table\n");
    append_rows(formats, room, used, &format_driver::option_usage);
    append(room, used,
           "  glyphmint-bridge --help      prints this text\n"
           "  glyphmint-bridge --version   prints the version\n");
    // The view's length marks the end of the text, as no terminating zero is added.
    return {room.data(), used};
}

bitmap_font read_font(format_table formats, const char* filename, const run_options& options) {
    font_source source(filename);
    return read_font(formats, source, options);
}

bitmap_font read_font(format_table formats, font_source& source, const run_options& options) {
    // The name alone picks the reader, even for bytes in memory, so such a source still needs a
    // name with a known extension.
    const std::optional<format_match> match = driver_of(formats, source.name());
    if (!match) {
        fatal("wrong file type");
    }
    if (!match->reads()) {
        fatal("cannot read %s files", match->extension->name);
    }
    return match->driver->read(source, options);
}

}  // namespace glyphmint
