/*
 * Builds random font records whose whole content comes from draws on the caller's generator, so in
 * one build an equal generator state gives an equal font, and adding or reordering a draw changes
 * what follows. Both builders settle the header, name and code range first, then walk the codes
 * with a running column total, and last size and fill the bitmap from that total. One keeps to
 * what the text form can carry; the other also strays into gaps, disorder and offsets beyond the
 * bitmap.
 */
#include "random_fonts.h"

#include <algorithm>
#include <cstddef>

#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint_test {

using namespace glyphmint;

// low must not exceed high, so callers with a computed upper bound have to keep it at or above the
// lower one.
int uniform(std::mt19937& rng, int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(rng);
}

std::uint16_t any_u16(std::mt19937& rng) {
    return static_cast<std::uint16_t>(uniform(rng, 0, 0xFFFF));
}

font_record text_font(std::mt19937& rng) {
    font_record font;
    // This runs before the assignments below, which replace some random header values with bounded
    // ones.
    for (const header_field& field : HEADER_FIELDS) {
        if (is_header_word(field)) {
            set_header_word(font, field, any_u16(rng));
        }
    }
    font.point = static_cast<std::int16_t>((uniform(rng, 0, 255) << 8) | uniform(rng, 1, 127));

    const int name_length = uniform(rng, 0, 31);
    for (int i = 0; i < name_length; ++i) {
        const auto at = static_cast<std::size_t>(i);
        font.name[at] = static_cast<std::uint8_t>(uniform(rng, 1, 255));
        // The length is measured after each byte; the byte that takes the line past the limit is
        // set back to 0 and ends the name.
        if (name_line_length(font) > std::size_t{MAX_ROW_CELLS}) {
            font.name[at] = 0;
            break;
        }
    }

    static const int spans[] = {1, 3, 20, 100, 255};
    // Stopping one short of HIGHEST_CODE leaves room for last to be at least first + 1. With first
    // 10 and a span of 20, last falls in 11 to 30.
    const int first = uniform(rng, 0, int{HIGHEST_CODE} - 1);
    const int span = spans[uniform(rng, 0, 4)];
    const int last = uniform(rng, first + 1, std::min(int{HIGHEST_CODE}, first + span));
    font.first_ade = static_cast<std::uint16_t>(first);
    font.last_ade = static_cast<std::uint16_t>(last);
    font.flags = static_cast<std::uint16_t>(font.flags & ~FLAG_HORIZONTAL_OFFSETS);
    font.max_cell_width = static_cast<std::uint16_t>(uniform(rng, 1, int{SIZE_LIMIT} - 1));
    font.form_height = static_cast<std::uint16_t>(uniform(rng, 1, int{SIZE_LIMIT} - 1));

    // Percent 0 leaves every code absent, giving a form of width 0 and no bitmap bytes; the
    // repeated 100 makes a full range come up two times in five.
    static const int present_percent[] = {0, 30, 90, 100, 100};
    const int percent = present_percent[uniform(rng, 0, 4)];
    font.off_table.fill(OFF_ABSENT);
    int t = 0;
    for (int c = first; c <= last; ++c) {
        const auto code = static_cast<std::size_t>(c);
        if (uniform(rng, 1, 100) > percent) {
            continue;
        }
        font.off_table[code] = static_cast<std::uint16_t>(t);
        font.width_table[code] = static_cast<std::uint16_t>(uniform(rng, 1, font.max_cell_width));
        t += font.width_table[code];
    }
    // The entry after the last code closes the last character. Widths 4 and 5 give offsets 0 and
    // 4, an end of 9, and a form of (9 + 7) / 8 = 2 bytes a row.
    font.off_table[static_cast<std::size_t>(last) + 1] = static_cast<std::uint16_t>(t);
    font.form_width = static_cast<std::uint16_t>((t + 7) / 8);
    font.dat_table.assign(std::size_t{font.form_width} * font.form_height, 0);
    // Only the characters' columns carry pixels; the bits after the last
    // column stay clear, as the text reader leaves them.
    for (std::size_t r = 0; r < font.form_height; ++r) {
        for (int x = 0; x < t; ++x) {
            if (uniform(rng, 0, 1) != 0) {
                set_bit(font.dat_table.data() + r * font.form_width, static_cast<std::size_t>(x));
            }
        }
    }
    return font;
}

font_record any_font(std::mt19937& rng) {
    font_record font;
    font.font_id = static_cast<std::int16_t>(any_u16(rng));
    font.point = static_cast<std::int16_t>((uniform(rng, 0, 255) << 8) | uniform(rng, 1, 127));
    // One name in four fills all 32 bytes and so has no NUL after it.
    const int name_length = uniform(rng, 0, 3) == 0 ? 32 : uniform(rng, 0, 31);
    for (int i = 0; i < name_length; ++i) {
        font.name[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(uniform(rng, 1, 255));
    }
    const int first = uniform(rng, 0, int{HIGHEST_CODE} - 1);
    const int last =
        uniform(rng, first + 1, std::min(int{HIGHEST_CODE}, first + uniform(rng, 1, 80)));
    font.first_ade = static_cast<std::uint16_t>(first);
    font.last_ade = static_cast<std::uint16_t>(last);
    for (std::uint16_t* field : {&font.top, &font.ascent, &font.half, &font.descent, &font.bottom,
                                 &font.max_char_width, &font.left_offset, &font.right_offset,
                                 &font.thicken, &font.ul_size, &font.lighten, &font.skew}) {
        *field = uniform(rng, 0, 1) == 0 ? static_cast<std::uint16_t>(uniform(rng, 0, 40))
                                         : any_u16(rng);
    }
    font.flags = static_cast<std::uint16_t>(any_u16(rng) & ~FLAG_HORIZONTAL_OFFSETS);
    font.max_cell_width = static_cast<std::uint16_t>(uniform(rng, 0, int{SIZE_LIMIT} - 1));
    font.form_height = static_cast<std::uint16_t>(
        uniform(rng, 0, 5) == 0 ? 0 : uniform(rng, 1, int{SIZE_LIMIT} - 1));

    // Packed offsets follow the running total; scattered ones are drawn from 0 to 400 in no order
    // and leave t at 0, so their form is at most 2 bytes wide.
    const bool packed = uniform(rng, 0, 1) == 0;
    const int absent_percent = uniform(rng, 0, 2) * 20;
    font.off_table.fill(OFF_ABSENT);
    int t = 0;
    // Going on to last + 1 means the closing offset can be absent too.
    for (int c = first; c <= last + 1; ++c) {
        const auto code = static_cast<std::size_t>(c);
        if (uniform(rng, 1, 100) <= absent_percent) {
            continue;
        }
        if (packed) {
            font.off_table[code] = static_cast<std::uint16_t>(t);
            // Mostly narrow, now and then wider than the eight-digit steps
            // in which the BDF reader takes a row.
            const int dice = uniform(rng, 0, 10);
            t += dice == 0 ? 0 : dice == 1 ? uniform(rng, 25, 70) : uniform(rng, 1, 12);
        } else {
            font.off_table[code] = static_cast<std::uint16_t>(uniform(rng, 0, 400));
        }
    }
    // One time in three the form is a byte short: t = 20 needs 3 bytes but gets 2, so columns 16
    // to 19 lie past the row. Otherwise up to 2 spare bytes follow. The clamp below keeps t = 0
    // from giving a negative width.
    const int extra = uniform(rng, 0, 2) == 0 ? -1 : uniform(rng, 0, 2);
    font.form_width = static_cast<std::uint16_t>(std::max(0, (t + 7) / 8 + extra));
    font.dat_table.resize(std::size_t{font.form_width} * font.form_height);
    for (std::uint8_t& byte : font.dat_table) {
        byte = static_cast<std::uint8_t>(uniform(rng, 0, 255));
    }
    return font;
}

}  // namespace glyphmint_test
