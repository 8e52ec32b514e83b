// The input as a BDF file. Whatever the reader accepts must meet the record
// invariants, be packed as the text reader packs (present characters side by
// side from column 0 in code order, nothing set after the last), and go
// through all four writers; the BDF the writer makes must read back to the
// same record and be written again byte for byte.

#include <cstddef>
#include <cstdint>
#include <string>

#include "bridge.h"
#include "failure.h"
#include "font_record.h"
#include "fuzz_support.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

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
        font = read_bdf_record(input.c_str());
    } catch (const fatal_error&) {
        return 0;
    }
    check_invariants(font);
    check_packing(font, WIDEST_PACKED_CELL);

    write_all_forms(font, as_fnt, as_txt, as_c, "a writer refused a font the BDF reader accepted");
    try {
        write_bdf_record(font, as_bdf.c_str());
        const font_record again = read_bdf_record(as_bdf.c_str());
        expect(same_font(font, again), "written BDF reads back differently");
        write_bdf_record(again, again_bdf.c_str());
    } catch (const fatal_error&) {
        fail("the BDF reader refused a file the BDF writer made");
    }
    expect(read_bytes(as_bdf) == read_bytes(again_bdf), "re-written BDF differs from the first");
    return 0;
}
