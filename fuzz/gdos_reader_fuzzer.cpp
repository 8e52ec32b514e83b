// The input as a GDOS font file for the bridge's reader: chains of sections,
// horizontal offset tables and compressed forms. Whatever it accepts must
// hold one glyph per code in ascending order, each inside its section's form,
// and forms of exactly the size their headers give; its model, written as
// FNT, TXT and BDF where those writers take it, reads back as the same
// glyphs.

#include <cstddef>
#include <cstdint>
#include <span>

#include "failure.h"
#include "formats/gdos/gdos_reader.h"
#include "fuzz_support.h"
#include "model/gdos_model.h"
#include "read_back_check.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gdos_font font;
    try {
        font = gdos_font_from_bytes(std::span(data, size), "gdos-in.fnt");
    } catch (const fatal_error&) {
        return 0;
    }
    expect(!font.sections.empty(), "a font without sections");
    std::size_t form_bytes = 0;
    for (const gdos_section& s : font.sections) {
        const font_record& f = s.fields;
        expect(f.first_ade <= f.last_ade && f.last_ade <= 255, "a section's code range");
        expect(f.dat_table.size() == std::size_t{f.form_width} * f.form_height,
               "a form of another size than its header's");
        form_bytes += f.dat_table.size();
    }
    expect(form_bytes <= GDOS_MAX_FORM_BYTES, "forms past the limit");
    int previous = -1;
    for (const gdos_glyph& g : font.glyphs) {
        expect(static_cast<int>(g.code) > previous, "codes out of order or twice");
        previous = g.code;
        expect(g.section < font.sections.size(), "a glyph of no section");
        const font_record& f = font.sections[g.section].fields;
        expect(g.code >= f.first_ade && g.code <= f.last_ade, "a glyph outside its section");
        expect(std::size_t{g.column} + g.width <= std::size_t{f.form_width} * 8,
               "a glyph past its form");
    }
    bitmap_font model;
    try {
        model = font_from_gdos(font, "gdos-in.fnt");
    } catch (const fatal_error&) {
        return 0;  // past the run budget
    }
    check_rows_read_back(model, "gdos-out", {"fnt", "txt", "bdf"});
    return 0;
}
