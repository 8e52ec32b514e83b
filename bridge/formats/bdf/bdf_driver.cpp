#include "formats/bdf/bdf_driver.h"

#include "file_bytes.h"
#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"

namespace glyphmint {

namespace {

// A font bound for codes 0 to 255 alone need not keep glyphs of others; they
// are checked all the same. BDF is text, never inflated, of any length: a
// file is read a block at a time, so that the file is never held whole.
bitmap_font read_bdf(font_source& source, const run_options& options) {
    const bdf_glyphs keep = options.gdos_codes_only ? bdf_glyphs::GDOS_CODES : bdf_glyphs::ALL;
    if (!source.in_memory()) {
        return read_bdf_font(source.name(), keep);
    }
    return bdf_font_from_bytes(source.raw_bytes(NO_FILE_LIMIT), source.name(), keep);
}

void write_bdf(const bitmap_font& font, const font_destination& destination, const run_options&) {
    write_bdf_font(font, destination);
}

constexpr format_extension BDF_EXTENSIONS[] = {{"BDF", ".bdf", ".BDF"}};

}  // namespace

const format_driver BDF_DRIVER{
    .extensions = BDF_EXTENSIONS,
    .read = read_bdf,
    .write = write_bdf,
    .numbering = glyph_numbering::UNICODE,
    .usage = "      BDF  .bdf\n",
};

}  // namespace glyphmint
