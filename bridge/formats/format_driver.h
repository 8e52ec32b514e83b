#pragma once
// A row of the bridge's table of formats. Each folder of formats/ exports
// its rows: a format's extensions, its reader (a source and the run's
// options to the font model) and writer (the model, a destination and the
// options), what it cannot hold and how it numbers its glyphs. The
// conversion chooses what to do from the rows of its source and destination
// alone.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "bridge_options.h"
#include "model/bitmap_font.h"
#include "output_file.h"

namespace glyphmint {

// A source as a reader takes it: its name, for messages and the font's
// source, and its bytes, read from the file of that name once, when a
// reader first asks for them, or given in memory as such a file would hold
// them. A reader asks for them once, in one of two ways.
class font_source {
  public:
    explicit font_source(const char* name) : name_(name) {}
    font_source(const char* name, std::vector<std::uint8_t> bytes)
        : name_(name), bytes_(std::move(bytes)) {}

    const char* name() const { return name_; }

    // Whether the bytes are at hand: given in memory, or read already. A
    // reader that can take a file piece by piece (to hold no more of a long
    // file than it needs) takes them instead where they are.
    bool in_memory() const { return bytes_.has_value(); }

    // The bytes, inflated when they are gzip data, at most FONT_FILE_LIMIT
    // of them; throws fatal_error as read_file_bytes() does. The reader may
    // take them (move them away).
    std::vector<std::uint8_t>& bytes();

    // The bytes as the file holds them, for a format that takes no gzip
    // data (a GDOS font may begin with the bytes 1F 8B): never inflated, at
    // most limit of them; throws fatal_error as read_raw_file_bytes() does.
    std::vector<std::uint8_t>& raw_bytes(std::size_t limit);

    // Lets the bytes go, for a reader that has taken what it needs of them
    // before it makes the model.
    void let_go() { bytes_.emplace(); }

  private:
    const char* name_;
    std::optional<std::vector<std::uint8_t>> bytes_;
    bool inflated_ = false;  // bytes_ given in memory and made what bytes() gives
};

// How a format numbers its glyphs, which decides what becomes of the codes
// between two formats.
enum class glyph_numbering {
    GDOS_CODE,  // codes 0 to 255 of a GDOS font, whose characters --charset names
    CODE_PAGE,  // codes of the font's own code page, which --charset may name
    UNICODE,    // Unicode code points
    POSITION,   // places, with a table of the characters each stands for
    AS_GIVEN,   // a picture: GDOS codes under --charset, else the source's codes
};

// The options only some writers take; the conversion refuses them for a
// destination whose row does not.
enum writer_option : unsigned {
    NO_WRITER_OPTION = 0,
    BYTE_ORDER_OPTIONS = 1,    // --little-endian and --big-endian
    PICTURE_OPTIONS = 2,       // --scale and --sample
};

// What a format cannot hold.
struct format_limits {
    std::int32_t highest_code = MAX_CODE;  // no glyph of a higher code
    std::int32_t largest_cell = 0;         // pixels on a glyph cell's side; 0: no bound
};

// One extension of a format: its name in messages ("gzipped PSF"), in lower
// and in upper case with its dot, and whether the format's writer takes it.
struct format_extension {
    const char* name;
    std::string_view lower;
    std::string_view upper;
    bool written = true;
};

struct format_driver {
    using reader = bitmap_font (*)(font_source& source, const run_options& options);
    using writer = void (*)(const bitmap_font& font, const font_destination& destination,
                            const run_options& options);

    // A row gives its extensions and numbering, and what else it has.
    std::span<const format_extension> extensions;
    reader read = nullptr;   // nullptr: written only
    writer write = nullptr;  // nullptr: read only
    glyph_numbering numbering;
    format_limits limits{};
    unsigned writer_options = NO_WRITER_OPTION;  // writer_option bits its writer takes
    // The lines the usage text gives the format and its options, empty when
    // another row's lines tell of it, and their place among the rows' lines
    // (the bridge's first format, BDF, is told of first).
    std::string_view usage{};
    std::string_view option_usage{};
    int usage_place = 0;
};

}  // namespace glyphmint
