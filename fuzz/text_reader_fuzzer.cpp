// The input as a text font file. Whatever the reader accepts must meet the
// record invariants, be packed (present characters side by side from column 0
// in code order, nothing outside them set), and go through all three writers.
// When every character is 1 to 79 columns wide, the form has rows and the name
// line fits the line limit, the text the writer makes reads back to the same
// record.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fnt_file.h"
#include "font_record.h"
#include "fuzz_support.h"
#include "failure.h"
#include "text_reader.h"
#include "text_writer.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

// Whether the text the writer makes reads back to the same record: the form
// has rows, every present character is at least one column wide (the writer
// draws a character of width 0 as empty lines, which end the input), and the
// name line fits the line limit.
bool reads_back_exactly(const font_record& font) {
    if (font.form_height == 0 || name_line_length(font) > std::size_t{MAX_ROW_CELLS}) {
        return false;
    }
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        if (font.off_table[c] != OFF_ABSENT && font.width_table[c] == 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = scratch_path("txt-in", "txt");
    static const std::string as_fnt = scratch_path("txt-out", "fnt");
    static const std::string as_txt = scratch_path("txt-out", "txt");
    static const std::string as_c = scratch_path("txt-out", "c");

    write_bytes(input, data, size);
    font_record font;
    try {
        font = read_text_font(input.c_str());
    } catch (const fatal_error&) {
        return 0;
    } catch (const syntax_error&) {
        return 0;
    }
    check_invariants(font);
    check_packing(font, MAX_ROW_CELLS);

    write_all_forms(font, as_fnt, as_txt, as_c, "a writer refused a font the text reader accepted");

    if (reads_back_exactly(font)) {
        try {
            const font_record again = read_text_font(as_txt.c_str());
            expect(same_font(font, again), "written text font reads back differently");
        } catch (const fatal_error&) {
            fail("the text reader refused a file the text writer made");
        } catch (const syntax_error&) {
            fail("the text reader found a syntax failure in a file the text writer made");
        }
    }

    // The binary form may be refused (one character, or a point field that
    // swaps the byte order), but reading it must end normally.
    try {
        const font_record binary = read_fnt_font(as_fnt.c_str());
        check_invariants(binary);
    } catch (const fatal_error&) {
    }
    return 0;
}
