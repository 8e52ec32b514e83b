// A font record built from the input, valid by construction, goes out and
// comes back. As a binary font it must be re-written byte for byte whenever
// the reader can recognise big-endian order (low byte of point 0x01..0x7F,
// first_ade < last_ade). Built packed (characters 1..max_cell_width wide side
// by side from column 0, rows present, a name whose line fits), its text form
// must read back to the same record. Records with arbitrary offsets and
// widths also go through the text and C writers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "c_writer.h"
#include "failure.h"
#include "fnt_file.h"
#include "font_record.h"
#include "fuzz_support.h"
#include "fuzzed_data.h"
#include "text_reader.h"
#include "text_writer.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

constexpr unsigned MAX_FORM_WIDTH = 256;

void build_header(fuzzed_data& in, font_record& font, bool packed) {
    for (const header_field& field : HEADER_FIELDS) {
        if (is_header_word(field)) {
            set_header_word(font, field, in.consume_integral<std::uint16_t>());
        }
    }
    const std::size_t name_length = in.consume_integral_in_range<std::size_t>(0, packed ? 31 : 32);
    for (std::size_t i = 0; i < name_length; ++i) {
        const auto byte = in.consume_integral<std::uint8_t>();
        // A packed name must survive the text writer, which stops at NUL.
        font.name[i] = packed && byte == 0 ? std::uint8_t{'?'} : byte;
    }
    // The fields that the invariants and the packing hold within bounds.
    constexpr unsigned LAST = glyphmint::HIGHEST_CODE;
    constexpr unsigned LARGEST = glyphmint::SIZE_LIMIT - 1;
    font.first_ade = in.consume_integral_in_range<std::uint16_t>(0, packed ? LAST : LAST - 1);
    font.last_ade = in.consume_integral_in_range<std::uint16_t>(
        packed ? font.first_ade : font.first_ade + 1, LAST);
    font.flags = static_cast<std::uint16_t>(font.flags & ~glyphmint::FLAG_HORIZONTAL_OFFSETS);
    font.max_cell_width = in.consume_integral_in_range<std::uint16_t>(packed ? 1 : 0, LARGEST);
    font.form_height = in.consume_integral_in_range<std::uint16_t>(packed ? 1 : 0, LARGEST);
}

void fill_form(fuzzed_data& in, font_record& font) {
    font.dat_table = in.consume_bytes(std::size_t{font.form_width} * font.form_height);
    font.dat_table.resize(std::size_t{font.form_width} * font.form_height);
}

// Offsets that run forward by small steps, jump anywhere, or are absent;
// widths anything.
void build_loose(fuzzed_data& in, font_record& font) {
    font.off_table.fill(OFF_ABSENT);
    std::uint16_t running = 0;
    for (std::size_t c = font.first_ade; c <= std::size_t{font.last_ade} + 1; ++c) {
        const auto kind = in.consume_integral<std::uint8_t>();
        if (kind < 32) {
            continue;
        }
        if (kind < 200) {
            running = static_cast<std::uint16_t>(running + in.consume_integral_in_range(0, 40));
            font.off_table[c] = running;
        } else {
            font.off_table[c] = in.consume_integral<std::uint16_t>();
        }
        if (c <= font.last_ade) {
            font.width_table[c] = in.consume_integral<std::uint16_t>();
        }
    }
    font.form_width = in.consume_integral_in_range<std::uint16_t>(0, MAX_FORM_WIDTH);
    fill_form(in, font);
}

// Present characters side by side from column 0 in code order, as the text
// reader packs them; pixels after the last character clear.
void build_packed(fuzzed_data& in, font_record& font) {
    while (name_line_length(font) > std::size_t{MAX_ROW_CELLS}) {
        const auto end = std::find(font.name.begin(), font.name.end(), 0);
        *(end - 1) = 0;
    }
    font.off_table.fill(OFF_ABSENT);
    unsigned t = 0;
    for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
        if (in.consume_bool()) {
            font.off_table[c] = static_cast<std::uint16_t>(t);
            font.width_table[c] =
                in.consume_integral_in_range<std::uint16_t>(1, font.max_cell_width);
            t += font.width_table[c];
        }
    }
    font.off_table[std::size_t{font.last_ade} + 1] = static_cast<std::uint16_t>(t);
    font.form_width = static_cast<std::uint16_t>((t + 7) / 8);
    fill_form(in, font);
    for (std::size_t r = 0; r < font.form_height; ++r) {
        for (std::size_t x = t; x < 8u * font.form_width; ++x) {
            std::uint8_t& byte = font.dat_table[r * font.form_width + x / 8];
            byte = static_cast<std::uint8_t>(byte & ~(0x80u >> (x % 8)));
        }
    }
}

void check_binary(const font_record& font) {
    static const std::string first = scratch_path("trip-first", "fnt");
    static const std::string second = scratch_path("trip-second", "fnt");
    try {
        write_fnt_font(font, first.c_str());
    } catch (const fatal_error&) {
        fail("the binary writer failed");
    }
    const unsigned point_low = static_cast<std::uint16_t>(font.point) & 0xFFu;
    if (point_low < 0x01 || point_low > 0x7F || font.first_ade >= font.last_ade) {
        try {
            check_invariants(read_fnt_font(first.c_str()));
        } catch (const fatal_error&) {
        }
        return;
    }
    try {
        const font_record again = read_fnt_font(first.c_str());
        write_fnt_font(again, second.c_str());
        expect(same_font(again, read_fnt_font(second.c_str())),
               "a re-written binary font reads back differently");
    } catch (const fatal_error&) {
        fail("the binary reader refused a file the binary writer made");
    }
    expect(read_bytes(first) == read_bytes(second), "a re-written binary font differs");
}

void check_text(const font_record& font, bool packed) {
    static const std::string text = scratch_path("trip", "txt");
    static const std::string source = scratch_path("trip", "c");
    try {
        write_text_font(font, text.c_str());
        write_c_font(font, source.c_str());
    } catch (const fatal_error&) {
        fail("a text or C writer failed");
    }
    try {
        const font_record again = read_text_font(text.c_str());
        check_invariants(again);
        expect(!packed || same_font(font, again), "a packed font reads back differently");
    } catch (const fatal_error&) {
        expect(!packed, "the text reader refused a packed font");
    } catch (const syntax_error&) {
        expect(!packed, "the text reader found a syntax failure in a packed font");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzed_data in(data, size);
    const bool packed = in.consume_bool();
    font_record font;
    build_header(in, font, packed);
    if (packed) {
        build_packed(in, font);
    } else {
        build_loose(in, font);
    }
    check_invariants(font);
    check_binary(font);
    check_text(font, packed);
    return 0;
}
