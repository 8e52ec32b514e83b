/*
 * Ties PSF to the bridge's format table: reading turns the source's bytes straight into a font,
 * while writing builds a PSF model first and then sends that to the destination.
 */
#include "formats/psf/psf_driver.h"

#include <utility>

#include "formats/psf/psf_file.h"
#include "formats/psf/psf_model.h"

namespace glyphmint {

namespace {

bitmap_font read_psf(font_source& source, const run_options& options) {
    // The bytes are handed over, so source must not be read for them afterwards.
    return psf_font_from_bytes(std::move(source.bytes()), source.name(), options.gdos_codes_only);
}

// Version 2 unless --psf1 asks for 1.
void write_psf(const bitmap_font& font, const font_destination& destination,
               const run_options& options) {
    // The model is complete before write_psf_file opens its output, so a failed conversion leaves
    // the destination unopened.
    write_psf_file(psf_from_font(font, destination.name()), options.psf1 ? 1 : 2, destination);
}

// The false marks the gzipped names as read only, since write_psf_file does not compress.
constexpr format_extension PSF_EXTENSIONS[] = {
    {"PSF", ".psf", ".PSF"},
    {"PSF", ".psfu", ".PSFU"},
    {"gzipped PSF", ".psf.gz", ".PSF.GZ", false},
    {"gzipped PSF", ".psfu.gz", ".PSFU.GZ", false},
};

}  // namespace

const format_driver PSF_DRIVER{
    .extensions = PSF_EXTENSIONS,
    .read = read_psf,
    .write = write_psf,
    .numbering = glyph_numbering::POSITION,
    .usage = "      PSF  .psf .psfu, and .psf.gz .psfu.gz read only\n",
    .option_usage = "    --psf1           writes PSF version 1\n",
    .usage_place = 4,
};

}  // namespace glyphmint
