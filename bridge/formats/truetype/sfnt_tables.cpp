/*
 * Puts a font together from finished tables: sfnt_bytes() sorts them, writes the header and
 * directory, appends the table bytes, then patches head. The directory's offsets are worked out
 * before the bytes they point at exist, so both passes must round sizes up to four bytes alike.
 * write_font_bytes() then stores a finished font of either container.
 */
#include "formats/truetype/sfnt_tables.h"

#include <algorithm>
#include <utility>

#include "output_file.h"

namespace glyphmint {

std::uint32_t sfnt_checksum(const std::uint8_t* bytes, std::size_t size) {
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < size; i += 4) {
        // Bytes past the end count as zero: 01 02 03 04 05 sums to 0x01020304 + 0x05000000 =
        // 0x06020304.
        std::uint32_t word = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            word = word << 8 | (i + j < size ? bytes[i + j] : 0u);
        }
        sum += word;
    }
    return sum;
}

sfnt_table make_table(std::string_view tag, std::vector<std::uint8_t> bytes) {
    sfnt_table table;
    // Four characters are read whatever the tag's length, so a shorter tag must come padded, as
    // "cvt ".
    std::copy_n(tag.begin(), 4, table.tag.begin());
    table.bytes = std::move(bytes);
    return table;
}

binary_search binary_search_of(std::size_t count) {
    binary_search search;
    // For 11 entries power stops at 8 and selector at 3; for 0 they stay 1 and 0.
    while (std::size_t{search.power} * 2 <= count) {
        search.power *= 2;
        ++search.selector;
    }
    return search;
}

void write_font_bytes(const std::vector<std::uint8_t>& bytes, const font_destination& to) {
    output_file file(to, "wb");
    file.write(bytes.data(), bytes.size());
    file.close();
}

std::vector<std::uint8_t> sfnt_bytes(std::vector<sfnt_table> tables) {
    std::sort(tables.begin(), tables.end(),
              [](const sfnt_table& a, const sfnt_table& b) { return a.tag < b.tag; });
    const auto count = static_cast<std::uint32_t>(tables.size());
    const auto [power, selector] = binary_search_of(count);
    big_endian_bytes out;
    out.u32(0x00010000);
    out.u16(count);
    out.u16(power * 16);
    out.u16(selector);
    out.u16(count * 16 - power * 16);
    std::size_t offset = 12 + 16 * std::size_t{count};
    std::size_t head_at = 0;
    bool has_head = false;
    for (sfnt_table& table : tables) {
        const bool is_head = std::string_view(table.tag.data(), 4) == "head";
        if (is_head) {
            // The adjustment counts as zero in the table's own checksum.
            std::fill_n(table.bytes.begin() + 8, 4, std::uint8_t{0});
            head_at = offset;
            has_head = true;
        }
        out.tag(std::string_view(table.tag.data(), 4));
        out.u32(sfnt_checksum(table.bytes.data(), table.bytes.size()));
        out.u32(static_cast<std::uint32_t>(offset));
        out.u32(static_cast<std::uint32_t>(table.bytes.size()));
        // The directory gives the unpadded length while the offset moves on by the padded one: 54
        // bytes advance it by 56.
        offset += (table.bytes.size() + 3) / 4 * 4;
    }
    for (const sfnt_table& table : tables) {
        out.append(table.bytes);
        while (out.size() % 4 != 0) {
            out.u8(0);
        }
    }
    // This has to come last, with the adjustment still zero: the sum covers the directory too, and
    // once patched the whole font sums to 0xB1B0AFBA.
    if (has_head) {
        out.put_u32(head_at + 8,
                    0xB1B0AFBAu - sfnt_checksum(out.bytes().data(), out.bytes().size()));
    }
    return out.take();
}

}  // namespace glyphmint
