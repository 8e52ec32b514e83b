#include "formats/gdos/gdos_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "failure.h"
#include "fnt_file.h"
#include "model/gdos_model.h"
#include "formats/gdos/gdos_reader.h"
#include "output_file.h"
#include "model/read_back.h"
#include "model/record_model.h"
#include "text/plain_text.h"

namespace glyphmint {

namespace {

using extension_words = std::array<std::uint16_t, GDOS_EXTENSION_WORDS>;

// The extended header's words as the GDOS reader keeps them in the model:
// GDOS_EXTENSION_WORDS decimal numbers of 16 bits, one space apart. Anything
// else is no extension.
std::optional<extension_words> extension_of(const bitmap_font& font) {
    const font_property* p = find_property(font, GDOS_EXTENSION_PROPERTY);
    if (p == nullptr || !p->is_text) {
        return std::nullopt;
    }
    extension_words words{};
    const char* at = p->text.data();
    const char* const end = at + p->text.size();
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0 && (at == end || *at++ != ' ')) {
            return std::nullopt;
        }
        if (at == end || *at < '0' || *at > '9') {
            return std::nullopt;
        }
        const auto [stop, error] = std::from_chars(at, end, words[i]);
        if (error != std::errc()) {
            return std::nullopt;
        }
        at = stop;
    }
    if (at != end) {
        return std::nullopt;
    }
    return words;
}

// A 16-bit number in the file's byte order.
void put_u16(std::uint8_t* p, std::uint16_t v, bool big_endian) {
    if (big_endian) {
        put_u16_be(p, v);
    } else {
        put_u16_le(p, v);
    }
}

}  // namespace

void write_gdos_font(const bitmap_font& model, const font_destination& to, bool big_endian) {
    const char* const filename = to.name();
    cell_layout cells = cells_of_font(model, cell_rule::OFFSETS);
    font_record& font = cells.record;
    // A point size that would not tell the byte order, or a single code,
    // would not read back.
    fit_for_fnt(font);
    // GDOS systems take a character's width as the next offset less its
    // own: a code the font lacks gets the next code's offset, width 0, where
    // glyphmint's mark of an absent code would give its neighbour thousands
    // of columns.
    for (std::size_t c = font.last_ade + std::size_t{1}; c-- > font.first_ade;) {
        if (font.off_table[c] == OFF_ABSENT) {
            font.off_table[c] = font.off_table[c + 1];
        }
    }
    // A file whose codes all have width 0 holds no character, which is no
    // GDOS font: not one the bridge reads again.
    bool any_character = false;
    for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
        any_character = any_character || font.off_table[c + 1] > font.off_table[c];
    }
    if (!any_character) {
        fatal_in_file("no code from %u to %u has a character of any width, which a GDOS font needs",
                      unsigned{font.first_ade}, unsigned{font.last_ade});
    }
    const std::optional<extension_words> extension = extension_of(model);
    // The form is never written compressed: behind the extended header the
    // flag would say it is, and in front of one it says nothing a reader
    // takes, so the written file does not claim it at all.
    font.flags = static_cast<std::uint16_t>(font.flags & ~GDOS_COMPRESSED);

    const std::uint32_t header_size =
        extension ? static_cast<std::uint32_t>(GDOS_EXTENDED_SIZE) : HEADER_SIZE;
    const std::uint32_t codes = std::uint32_t{font.last_ade} - font.first_ade + 1;
    const std::uint32_t hor_size = cells.offsets ? 2 * codes : 0;
    const fnt_positions at{header_size, header_size + hor_size,
                           header_size + hor_size + 2 * (codes + 1), 0};

    // The header big-endian as glyphmint's writer makes it, the extension
    // after it (no next section, no stream), then every number turned round
    // for a little-endian file.
    std::array<std::uint8_t, GDOS_EXTENDED_SIZE> header{};
    encode_fnt_header(font, at, header.data());
    if (extension) {
        for (std::size_t i = 0; i < extension->size(); ++i) {
            put_u16_be(&header[GDOS_AT_EXTENSION + 2 * i], (*extension)[i]);
        }
    }
    if (!big_endian) {
        for (const header_field& field : HEADER_FIELDS) {
            if (field.kind != NAME) {
                std::uint8_t* p = &header[field.offset];
                std::reverse(p, p + header_size_of(field.kind));
            }
        }
        if (extension) {
            std::reverse(&header[GDOS_AT_NEXT_SECTION], &header[GDOS_AT_NEXT_SECTION + 4]);
            for (std::size_t i = GDOS_AT_EXTENSION; i < GDOS_EXTENDED_SIZE; i += 2) {
                std::swap(header[i], header[i + 1]);
            }
        }
    }

    // The tables: pre and post as bytes in this order whatever the byte
    // order, then the offsets with the end entry.
    std::vector<std::uint8_t> tables(std::size_t{hor_size} + 2 * (codes + 1));
    std::uint8_t* p = tables.data();
    if (cells.offsets) {
        for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
            *p++ = static_cast<std::uint8_t>(cells.pre[c]);
            *p++ = static_cast<std::uint8_t>(cells.post[c]);
        }
    }
    for (std::size_t c = font.first_ade; c <= std::size_t{font.last_ade} + 1; ++c, p += 2) {
        put_u16(p, font.off_table[c], big_endian);
    }

    output_file out(to, "wb");
    out.write(header.data(), header_size);
    out.write(tables.data(), tables.size());
    out.write(font.dat_table.data(), std::size_t{font.form_width} * font.form_height);
    out.close();
    if (cells.offsets) {
        // Said once the file is there: the table is no fault, but glyphmint
        // refuses it when it reads the file back.
        int moved = 0;
        for (std::size_t c = font.first_ade; c <= font.last_ade; ++c) {
            moved += cells.pre[c] != 0 || cells.post[c] != 0 ? 1 : 0;
        }
        warn("%s: written with a horizontal offset table for %d glyph%s, which GDOS systems read "
             "and glyphmint does not\n",
             filename, moved, plural(moved));
    }
}

}  // namespace glyphmint
