#include "model/bitmap_font.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace glyphmint {

namespace {

// Row by row: each row's ink from its first and its last byte with any.
ink_extent ink_row_by_row(const bitmap_glyph& glyph) {
    ink_extent ink;
    const std::size_t row_bytes = glyph_row_bytes(glyph.width);
    for (std::int32_t r = 0; r < glyph.height; ++r) {
        const std::uint8_t* row = glyph.bits.data() + static_cast<std::size_t>(r) * row_bytes;
        std::size_t first = 0;
        while (first < row_bytes && row[first] == 0) {
            ++first;
        }
        if (first == row_bytes) {
            continue;
        }
        std::size_t last = row_bytes - 1;
        while (row[last] == 0) {
            --last;
        }
        const auto left = static_cast<std::int32_t>(8 * first) + std::countl_zero(row[first]);
        const auto right = static_cast<std::int32_t>(8 * last) + 7 - std::countr_zero(row[last]);
        if (!ink.any) {
            ink = {true, r, r, left, right};
        } else {
            ink.bottom = r;
            ink.left = std::min(ink.left, left);
            ink.right = std::max(ink.right, right);
        }
    }
    return ink;
}

// The first and the last row of glyph (of rb bytes a row) with ink into ink
// (its columns left as they are), and the union of the rows' bits into
// columns. On a little-endian host the bitmap is taken eight bytes at a
// time, several narrow rows in each: its first and last bytes with ink give
// the rows, and the union of the words, folded, the columns.
template <std::size_t rb>
void gather_ink(const bitmap_glyph& glyph, std::uint8_t* columns, ink_extent& ink) {
    const std::uint8_t* bits = glyph.bits.data();
    const std::size_t size = rb * static_cast<std::size_t>(glyph.height);
    if constexpr (std::endian::native == std::endian::little) {
        // The eight bytes from at on, those past the bitmap taken as blank.
        const auto word_at = [bits, size](std::size_t at) {
            std::uint64_t w = 0;
            if (at + 8 <= size) {
                std::memcpy(&w, bits + at, 8);
            } else {
                for (std::size_t k = 0; at + k < size; ++k) {
                    w |= std::uint64_t{bits[at + k]} << (8 * k);
                }
            }
            return w;
        };
        std::size_t first = 0;
        std::uint64_t w = 0;
        while (first < size && (w = word_at(first)) == 0) {
            first += 8;
        }
        if (first >= size) {
            return;
        }
        first += static_cast<std::size_t>(std::countr_zero(w)) / 8;
        // The last word: the bytes from last_at on, up to the end.
        std::size_t last_at = (size - 1) / 8 * 8;
        while ((w = word_at(last_at)) == 0) {
            last_at -= 8;
        }
        const std::size_t last = last_at + 7 - static_cast<std::size_t>(std::countl_zero(w)) / 8;
        std::uint64_t all = 0;
        for (std::size_t at = first / 8 * 8; at <= last_at; at += 8) {
            all |= word_at(at);
        }
        // Bytes 0, rb, 2 rb, ... of a word are the columns' first byte.
        all |= all >> 32;
        if constexpr (rb == 1) {
            all |= all >> 16;
            all |= all >> 8;
        } else {
            all |= all >> 16;
        }
        ink.any = true;
        ink.top = static_cast<std::int32_t>(first / rb);
        ink.bottom = static_cast<std::int32_t>(last / rb);
        for (std::size_t j = 0; j < rb; ++j) {
            columns[j] = static_cast<std::uint8_t>(all >> (8 * j));
        }
    } else {
        const auto row_at = [bits](std::int32_t r) {
            const std::uint8_t* row = bits + static_cast<std::size_t>(r) * rb;
            return rb == 1 ? unsigned{row[0]} : unsigned{row[0]} | unsigned{row[1]} << 8;
        };
        std::int32_t top = 0;
        while (top < glyph.height && row_at(top) == 0) {
            ++top;
        }
        if (top == glyph.height) {
            return;
        }
        std::int32_t bottom = glyph.height - 1;
        while (row_at(bottom) == 0) {
            --bottom;
        }
        unsigned all = 0;
        for (std::int32_t r = top; r <= bottom; ++r) {
            all |= row_at(r);
        }
        ink.any = true;
        ink.top = top;
        ink.bottom = bottom;
        for (std::size_t j = 0; j < rb; ++j) {
            columns[j] = static_cast<std::uint8_t>(all >> (8 * j));
        }
    }
}

}  // namespace

ink_extent ink_of(const bitmap_glyph& glyph) {
    ink_extent ink;
    const std::size_t row_bytes = glyph_row_bytes(glyph.width);
    // A narrow glyph's columns come from the union of its rows' bits,
    // gathered in one pass with the first and the last row that has ink.
    if (row_bytes == 0) {
        return ink;
    }
    if (row_bytes > 2) {
        // Wider rows are looked at from either end, where ink is met soon.
        return ink_row_by_row(glyph);
    }
    std::array<std::uint8_t, 2> columns{};
    if (row_bytes == 1) {
        gather_ink<1>(glyph, columns.data(), ink);
    } else {
        gather_ink<2>(glyph, columns.data(), ink);
    }
    if (!ink.any) {
        return ink;
    }
    std::size_t first = 0;
    while (columns[first] == 0) {
        ++first;
    }
    std::size_t last = row_bytes - 1;
    while (columns[last] == 0) {
        --last;
    }
    ink.left = static_cast<std::int32_t>(8 * first) + std::countl_zero(columns[first]);
    ink.right = static_cast<std::int32_t>(8 * last) + 7 - std::countr_zero(columns[last]);
    return ink;
}

const font_property* find_property(const bitmap_font& font, std::string_view name) {
    for (auto p = font.properties.rbegin(); p != font.properties.rend(); ++p) {
        if (p->name == name) {
            return &*p;
        }
    }
    return nullptr;
}

font_property* find_first_property(bitmap_font& font, std::string_view name) {
    for (font_property& p : font.properties) {
        if (p.name == name) {
            return &p;
        }
    }
    return nullptr;
}

void add_number_property(bitmap_font& font, std::string_view name, std::int64_t number) {
    font.properties.push_back({std::string(name), false, number, {}});
}

void add_text_property(bitmap_font& font, std::string_view name, std::string_view text) {
    font.properties.push_back({std::string(name), true, 0, std::string(text)});
}

std::string text_property(const bitmap_font& font, std::string_view name) {
    const font_property* p = find_property(font, name);
    return p != nullptr && p->is_text ? p->text : std::string();
}

void set_text_property_in_place(bitmap_font& font, std::string_view name, std::string_view text) {
    if (font_property* p = find_first_property(font, name)) {
        p->is_text = true;
        p->number = 0;
        p->text = std::string(text);
        return;
    }
    add_text_property(font, name, text);
}

void set_text_property_at_end(bitmap_font& font, std::string_view name, std::string_view text) {
    std::erase_if(font.properties, [name](const font_property& p) { return p.name == name; });
    add_text_property(font, name, text);
}

}  // namespace glyphmint
