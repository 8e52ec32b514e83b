#pragma once
// The check of the harnesses of the bridge's readers: whatever a reader
// accepts goes through the rows of the table of formats that write it, and
// every file a row writes reads back with the same row as the same glyphs,
// as the destination holds them. A row may refuse the font; it may not
// write what it cannot read.

#include <cstdio>
#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge_options.h"
#include "failure.h"
#include "formats/format_table.h"
#include "fuzz_support.h"
#include "model/bitmap_font.h"

namespace glyphmint_fuzz {

// Each code's inked pixels, (x right of the pen, y up from the baseline).
using glyph_ink = std::map<std::int32_t, std::set<std::pair<std::int64_t, std::int64_t>>>;

inline glyph_ink ink_by_code(const glyphmint::bitmap_font& font) {
    glyph_ink ink;
    for (const glyphmint::bitmap_glyph& g : font.glyphs) {
        const std::size_t row_bytes = glyphmint::glyph_row_bytes(g.width);
        for (std::int32_t r = 0; r < g.height; ++r) {
            for (std::int32_t c = 0; c < g.width; ++c) {
                const std::uint8_t byte = g.bits[static_cast<std::size_t>(r) * row_bytes +
                                                 static_cast<std::size_t>(c) / 8];
                if ((byte >> (7 - c % 8) & 1) != 0) {
                    ink[g.code].insert(
                        {std::int64_t{g.x} + c, std::int64_t{g.y} + g.height - 1 - r});
                }
            }
        }
    }
    return ink;
}

// The ink of the codes of within alone, moved up so that the lowest lies at
// 0 (a GDOS header's rows may place the baseline anew), and each glyph moved
// so that its own leftmost ink lies at 0 when own_pens (a text form moves a
// pen where ink lies left of it, with a warning).
inline glyph_ink ink_within(const glyph_ink& ink, const glyph_ink& within, bool own_pens) {
    std::int64_t lowest = INT64_MAX;
    for (const auto& [code, pixels] : ink) {
        if (within.count(code) != 0) {
            for (const auto& pixel : pixels) {
                lowest = std::min(lowest, pixel.second);
            }
        }
    }
    glyph_ink out;
    for (const auto& [code, pixels] : ink) {
        if (within.count(code) == 0) {
            continue;
        }
        const std::int64_t left = own_pens ? pixels.begin()->first : 0;
        for (const auto& [x, y] : pixels) {
            out[code].insert({x - left, y - lowest});
        }
    }
    return out;
}

// Writes font with the row of each extension to memory and reads the bytes
// back with the same row, as a file of them would be read. A row that
// numbers by GDOS code holds codes 0 to 255 alone, and of them those of the
// code range its header gives: each glyph read back must be the font's of
// its code. Any other row must give back every glyph as it was. Every row
// writes and reads with options (a .rom file's --height, say); stem names
// the bytes in messages.
inline void check_rows_read_back(const glyphmint::bitmap_font& font, const char* stem,
                                 std::initializer_list<const char*> extensions,
                                 const glyphmint::run_options& options = {}) {
    using namespace glyphmint;
    const glyph_ink expected = ink_by_code(font);
    for (const char* extension : extensions) {
        const std::string name = std::string(stem) + "." + extension;
        const std::optional<format_match> row = driver_of(font_formats(), name);
        expect(row && row->writes() && row->reads(), "no row that writes and reads the format");
        std::vector<std::uint8_t> written;
        try {
            row->driver->write(font, font_destination(name.c_str(), written), options);
        } catch (const fatal_error&) {
            continue;  // refused, with its reason
        }
        bitmap_font back;
        try {
            font_source source(name.c_str(), std::move(written));
            back = row->driver->read(source, options);
        } catch (const fatal_error& failure) {
            std::fprintf(stderr, "%s: %s\n", extension, failure.detail());
            fail("a row refused a file it wrote");
        }
        const glyph_ink got = ink_by_code(back);
        const bool gdos = row->driver->numbering == glyph_numbering::GDOS_CODE;
        // The text form alone may move a pen; its glyphs keep their ink.
        const bool own_pens = std::string_view(extension) == "txt";
        if (gdos) {
            expect(ink_within(got, got, own_pens) == ink_within(expected, got, own_pens),
                   "a GDOS form reads back with other glyphs");
        } else {
            expect(got == expected, "a written font reads back with other glyphs");
        }
    }
}

}  // namespace glyphmint_fuzz
