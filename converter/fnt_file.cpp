#include "fnt_file.h"

#include <array>
#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "failure.h"
#include "output_file.h"

namespace glyphmint {

namespace {

// Where the header holds what the reader and writer handle apart from the
// record's own fields.
constexpr std::size_t AT_POINT = find_header_field("point")->offset;
constexpr std::size_t AT_HOR_TABLE = find_header_field("hor_table")->offset;
constexpr std::size_t AT_OFF_TABLE = find_header_field("off_table")->offset;
constexpr std::size_t AT_DAT_TABLE = find_header_field("dat_table")->offset;
constexpr std::size_t AT_NEXT_FONT = find_header_field("next_font")->offset;

// Table offsets are file positions taken as signed 32-bit numbers.
void seek_to(std::FILE* stream, std::uint32_t offset, const char* filename, const char* table) {
    // An offset of 0x80000000 or more turns negative here and is refused. The position is not
    // compared with the file's length; a table that runs past the end shows up as a short read.
    const auto position = static_cast<std::int32_t>(offset);
    if (position < 0) {
        fatal_detailed("seek", "the header puts the %s at position %d, before the file's start",
                       table, position);
    }
    if (std::fseek(stream, static_cast<long>(position), SEEK_SET) != 0) {
        fatal_system("seek", "read", filename, errno);
    }
}

// A read of fewer bytes than asked: a read error, or the end of the file
// inside what was read; message is glyphmint's text for it.
[[noreturn]] void short_read(std::FILE* stream, const char* filename, const char* message,
                             const char* what, std::size_t got, std::size_t size) {
    if (std::ferror(stream) != 0) {
        fatal_system(message, "read", filename, errno);
    }
    // %llu rather than %zu, which the Windows C library's printf may not know.
    fatal_detailed(message, "the file ends inside its %s, %llu of its %llu bytes there", what,
                   static_cast<unsigned long long>(got), static_cast<unsigned long long>(size));
}

void read_exactly(std::FILE* stream, std::uint8_t* buffer, std::size_t size, const char* filename,
                  const char* what) {
    // A form of zero width or height has no bytes, and its empty vector's data() may be null, so
    // fread is not called for it.
    if (size == 0) {
        return;
    }
    const std::size_t got = std::fread(buffer, 1, size, stream);
    if (got != size) {
        short_read(stream, filename, "short read", what, got, size);
    }
}

}  // namespace

// A point size of 10 stored as 00 0A reads little-endian as 0x0A00 = 2560, so the file is
// big-endian; stored as 0A 00 it reads as 10, so the file is little-endian.
fnt_byte_order fnt_byte_order_of(const std::uint8_t* header) {
    // Big-endian when, read little-endian as a signed number, the point
    // field is 256 or more, that is when its second byte is 0x01..0x7F.
    return fnt_byte_order{static_cast<std::int16_t>(get_u16_le(&header[AT_POINT])) >= 256};
}

fnt_positions decode_fnt_header(const std::uint8_t* header, fnt_byte_order order,
                                font_record& font) {
    for (const header_field& field : HEADER_FIELDS) {
        if (field.kind == NAME) {
            std::memcpy(font.name.data(), &header[field.offset], font.name.size());
        } else if (is_header_word(field)) {
            set_header_word(font, field, order.u16(&header[field.offset]));
        }
    }
    // The loop passes over the FILE_POSITION fields, which have no member in the record; they go
    // back to the caller in the member order of fnt_positions.
    return {order.u32(&header[AT_HOR_TABLE]), order.u32(&header[AT_OFF_TABLE]),
            order.u32(&header[AT_DAT_TABLE]), order.u32(&header[AT_NEXT_FONT])};
}

void encode_fnt_header(const font_record& font, const fnt_positions& at, std::uint8_t* header) {
    for (const header_field& field : HEADER_FIELDS) {
        if (field.kind == NAME) {
            std::memcpy(&header[field.offset], font.name.data(), font.name.size());
        } else if (is_header_word(field)) {
            put_u16_be(&header[field.offset], header_word(font, field));
        }
    }
    put_u32_be(&header[AT_HOR_TABLE], at.hor_table);
    put_u32_be(&header[AT_OFF_TABLE], at.off_table);
    put_u32_be(&header[AT_DAT_TABLE], at.dat_table);
    put_u32_be(&header[AT_NEXT_FONT], at.next_font);
}

// With codes 65 to 67 and offsets 0, OFF_ABSENT, 8 and the end entry 20, code 65 gets 8 - 0 = 8
// and code 67 gets 20 - 8 = 12, while the width of the absent code 66 is not touched. The loop
// runs to last_ade + 1 because the end entry closes the last character. An offset lower than the
// one before gives a width wrapped modulo 65536.
void derive_widths(font_record& font) {
    // A width reaches from a character's start to the next present entry;
    // the first start counts from 0, whatever the first entry holds.
    std::size_t previous_code = font.first_ade;
    std::uint16_t previous_start = 0;
    for (std::size_t c = std::size_t{font.first_ade} + 1; c <= std::size_t{font.last_ade} + 1;
         ++c) {
        if (font.off_table[c] != OFF_ABSENT) {
            font.width_table[previous_code] =
                static_cast<std::uint16_t>(font.off_table[c] - previous_start);
            previous_start = font.off_table[c];
            previous_code = c;
        }
    }
}

font_record read_fnt_font(const char* filename) {
    font_record font;
    const file_ptr stream(std::fopen(filename, "rb"));
    if (!stream) {
        fatal_system(CANNOT_OPEN, "open", filename, errno);
    }
    // Three reads of exactly what is needed, each straight into its place: a
    // stream buffer would read ahead and read again after every seek.
    std::setvbuf(stream.get(), nullptr, _IONBF, 0);
    std::array<std::uint8_t, HEADER_SIZE> header{};
    if (const std::size_t got = std::fread(header.data(), 1, header.size(), stream.get());
        got != header.size()) {
        short_read(stream.get(), filename, "short fread", "header", got, header.size());
    }

    const fnt_byte_order order = fnt_byte_order_of(header.data());
    const fnt_positions at = decode_fnt_header(header.data(), order, font);
    // This has to come before the tables are read: last_ade of at most 255 and first_ade below it
    // keep the entry count within raw and the indices within off_table.
    check_header(font, ONE_CODE_REFUSED);

    seek_to(stream.get(), at.off_table, filename, "offset table");
    // Codes outside the font's range have no entry in the file and so stay marked as absent.
    font.off_table.fill(OFF_ABSENT);
    // One entry for each code plus the end entry: codes 32 to 126 make 96 entries, or 192 bytes.
    // The full range 0 to 255 makes 257, the size of raw.
    const std::size_t entries = std::size_t{font.last_ade} - font.first_ade + 2;
    std::array<std::uint8_t, 2 * 257> raw{};
    read_exactly(stream.get(), raw.data(), 2 * entries, filename, "offset table");
    for (std::size_t i = 0; i < entries; ++i) {
        font.off_table[font.first_ade + i] = order.u16(&raw[2 * i]);
    }

    derive_widths(font);

    seek_to(stream.get(), at.dat_table, filename, "form");
    // check_header has limited form_height to 39, so even a form_width of 65535 asks for no more
    // than 2555865 bytes.
    font.dat_table = alloc_zeroed(std::size_t{font.form_width} * font.form_height);
    read_exactly(stream.get(), font.dat_table.data(), font.dat_table.size(), filename, "form");
    return font;
}

void write_fnt_font(const font_record& font, const char* filename) {
    write_fnt_font_to(font, font_destination(filename));
}

void write_fnt_font_to(const font_record& font, const font_destination& to) {
    output_file out(to, "wb");
    const std::uint32_t entries = std::uint32_t{font.last_ade} - font.first_ade + 2;

    std::array<std::uint8_t, HEADER_SIZE> header{};
    constexpr auto tables = static_cast<std::uint32_t>(HEADER_SIZE);
    encode_fnt_header(font, {tables, tables, tables + 2 * entries, 0}, header.data());
    out.write(header.data(), header.size());

    for (std::size_t c = font.first_ade; c <= std::size_t{font.last_ade} + 1; ++c) {
        std::array<std::uint8_t, 2> entry{};
        put_u16_be(entry.data(), font.off_table[c]);
        out.write(entry.data(), entry.size());
    }
    const std::size_t form_size = std::size_t{font.form_width} * font.form_height;
    assert(font.dat_table.size() >= form_size);
    out.write(font.dat_table.data(), form_size);
    out.close();
}

}  // namespace glyphmint
