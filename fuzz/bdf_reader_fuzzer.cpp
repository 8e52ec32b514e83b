// The input as a BDF file. Whatever the reader accepts must meet the record
// invariants, be packed as the text reader packs (present characters side by
// side from column 0 in code order, nothing set after the last), and go
// through all four writers; the BDF the writer makes must read back to the
// same record and be written again byte for byte. Read for a GDOS form, it
// must fail alike or keep the same glyphs of GDOS codes. Its model, written
// as BDF, FNT and TXT where those writers take it (a glyph past a GDOS cell
// reads, and only the GDOS forms refuse it), reads back as the same glyphs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "model/bitmap_font.h"
#include "failure.h"
#include "font_record.h"
#include "fuzz_support.h"
#include "model/record_model.h"
#include "read_back_check.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

// The input's name in messages: it is read in memory.
constexpr const char* INPUT_NAME = "bdf-in.bdf";

// Read for a GDOS form, the file fails as it does read whole, or gives the
// same glyphs but for some of codes past 255, which it counts among the
// glyphs not held.
void check_gdos_reading(std::span<const std::uint8_t> input) {
    std::string failures[2];
    bitmap_font fonts[2];
    for (int k = 0; k < 2; ++k) {
        try {
            fonts[k] = bdf_font_from_bytes(input, INPUT_NAME,
                                           k == 0 ? bdf_glyphs::ALL : bdf_glyphs::GDOS_CODES);
        } catch (const fatal_error& failure) {
            failures[k] = failure.detail();
        }
    }
    expect(failures[0] == failures[1], "read for a GDOS form, the BDF fails otherwise");
    if (!failures[0].empty()) {
        return;
    }
    std::size_t kept = 0;
    std::int64_t counted = 0;
    for (const bitmap_glyph& g : fonts[0].glyphs) {
        if (kept < fonts[1].glyphs.size() && fonts[1].glyphs[kept] == g) {
            ++kept;
        } else {
            expect(g.code > static_cast<std::int32_t>(HIGHEST_CODE),
                   "read for a GDOS form, the BDF drops a glyph of a GDOS code");
            ++counted;
        }
    }
    expect(kept == fonts[1].glyphs.size() &&
               fonts[1].glyphs_not_held - fonts[0].glyphs_not_held == counted,
           "read for a GDOS form, the BDF counts its glyphs otherwise");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    check_gdos_reading(input);
    bitmap_font model;
    try {
        model = bdf_font_from_bytes(input, INPUT_NAME);
    } catch (const fatal_error&) {
        return 0;
    }
    check_rows_read_back(model, "bdf-model", {"bdf", "fnt", "txt"});
    font_record font;
    try {
        font = record_from_font(model);
    } catch (const fatal_error&) {
        return 0;
    }
    check_invariants(font);
    check_packing(font, WIDEST_PACKED_CELL);

    write_all_forms_in_memory(font, "bdf-out", "a writer refused a font the BDF reader accepted");
    // The record as BDF, in memory: it reads back as itself and is written
    // again byte for byte.
    std::vector<std::uint8_t> as_bdf;
    std::vector<std::uint8_t> again_bdf;
    try {
        write_bdf_font(font_from_record(font), {"bdf-out.bdf", as_bdf});
        const font_record again = record_from_font(bdf_font_from_bytes(as_bdf, "bdf-out.bdf"));
        expect(same_font(font, again), "written BDF reads back differently");
        write_bdf_font(font_from_record(again), {"bdf-again.bdf", again_bdf});
    } catch (const fatal_error&) {
        fail("the BDF reader refused a file the BDF writer made");
    }
    expect(as_bdf == again_bdf, "re-written BDF differs from the first");
    return 0;
}
