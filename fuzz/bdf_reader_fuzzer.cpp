// The input as a BDF file. Whatever the reader accepts must meet the record
// invariants, be packed as the text reader packs (present characters side by
// side from column 0 in code order, nothing set after the last), and go
// through all four writers; the BDF the writer makes must read back to the
// same record and be written again byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>

#include "bdf_file.h"
#include "font_record.h"
#include "fuzz_support.h"
#include "glyphmint.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

void check_packing(const font_record& font) {
    unsigned t = 0;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        if (font.off_table[c] == OFF_ABSENT) {
            expect(font.width_table[c] == 0, "absent character with a width");
            continue;
        }
        expect(font.off_table[c] == t, "character not packed");
        expect(font.width_table[c] <= BDF_MAX_CELL, "character wider than a BDF cell");
        expect(font.form_height == 0 || font.width_table[c] > 0, "character of width 0");
        t += font.width_table[c];
    }
    expect(font.off_table[std::size_t{font.last_ade} + 1] == t, "wrong end entry");
    expect(font.form_width == (t + 7) / 8, "wrong form_width");
    for (std::size_t r = 0; r < font.form_height; ++r) {
        const std::uint8_t* row = font.dat_table.data() + r * font.form_width;
        for (std::size_t x = t; x < 8u * font.form_width; ++x) {
            expect(get_bit(row, x) == 0, "pixel set after the last character");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = scratch_path("bdf-in", "bdf");
    static const std::string as_bdf = scratch_path("bdf-out", "bdf");
    static const std::string again_bdf = scratch_path("bdf-again", "bdf");
    static const std::string as_fnt = scratch_path("bdf-out", "fnt");
    static const std::string as_txt = scratch_path("bdf-out", "txt");
    static const std::string as_c = scratch_path("bdf-out", "c");

    write_bytes(input, data, size);
    font_record font;
    try {
        font = read_bdf_font(input.c_str());
    } catch (const fatal_error&) {
        return 0;
    }
    check_invariants(font);
    check_packing(font);

    write_all_forms(font, as_fnt, as_txt, as_c, "a writer refused a font the BDF reader accepted");
    try {
        write_bdf_font(font, as_bdf.c_str());
        const font_record again = read_bdf_font(as_bdf.c_str());
        expect(same_font(font, again), "written BDF reads back differently");
        write_bdf_font(again, again_bdf.c_str());
    } catch (const fatal_error&) {
        fail("the BDF reader refused a file the BDF writer made");
    }
    expect(read_bytes(as_bdf) == read_bytes(again_bdf), "re-written BDF differs from the first");
    return 0;
}
