// The input as a binary font file. Whatever the reader accepts must meet the
// record invariants and go through all three writers; a file the writer made
// must read back to the same record and be re-written byte for byte whenever
// its point field lets the reader recognise big-endian order.

#include <cstddef>
#include <cstdint>

#include "fnt_file.h"
#include "fuzz_support.h"
#include "failure.h"
#include "text_reader.h"
#include "text_writer.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = scratch_path("fnt-in", "fnt");
    static const std::string as_fnt = scratch_path("fnt-out", "fnt");
    static const std::string again_fnt = scratch_path("fnt-again", "fnt");
    static const std::string as_txt = scratch_path("fnt-out", "txt");
    static const std::string as_c = scratch_path("fnt-out", "c");

    write_bytes(input, data, size);
    font_record font;
    try {
        font = read_fnt_font(input.c_str());
    } catch (const fatal_error&) {
        return 0;
    }
    check_invariants(font);

    write_all_forms(font, as_fnt, as_txt, as_c,
                    "a writer refused a font the binary reader accepted");

    const unsigned point_low = static_cast<std::uint16_t>(font.point) & 0xFFu;
    if (point_low >= 0x01 && point_low <= 0x7F) {
        try {
            const font_record again = read_fnt_font(as_fnt.c_str());
            expect(same_font(font, again), "written binary font reads back differently");
            write_fnt_font(again, again_fnt.c_str());
        } catch (const fatal_error&) {
            fail("the binary reader refused a file the binary writer made");
        }
        expect(read_bytes(as_fnt) == read_bytes(again_fnt),
               "re-written binary font differs from the first");
    }

    // The text form of a binary font need not read back (zero-width or
    // out-of-range characters), but reading it must end normally.
    try {
        const font_record text = read_text_font(as_txt.c_str());
        check_invariants(text);
    } catch (const fatal_error&) {
    } catch (const syntax_error&) {
    }
    return 0;
}
