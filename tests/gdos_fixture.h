#pragma once
// GDOS font files as real systems carry them, built in code for the tests and
// the fuzz seeds: chains of sections with horizontal offset tables, extended
// headers and compressed forms, in either byte order. The compressor here is
// the tests' own, written from the format alone. Header-only; values go in as
// they are, valid or not.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../converter/font_record.h"

namespace gdos_fixture {

// A stream of bits, most significant first, written out as 16-bit words.
class bit_writer {
  public:
    void bit(unsigned b) { bits_.push_back(b != 0); }
    void number(std::uint64_t value, unsigned digits) {
        for (unsigned i = digits; i-- > 0;) {
            bit(static_cast<unsigned>(value >> i & 1u));
        }
    }
    // Bits written as '0' and '1'; blanks are left out.
    void text(std::string_view bits) {
        for (const char c : bits) {
            if (c == '0' || c == '1') {
                bit(c == '1');
            } else if (c != ' ') {
                throw std::invalid_argument("not a bit");
            }
        }
    }
    // The bits padded with 0s to whole words, each word's bytes in the
    // file's order.
    std::string words(bool little_endian) const {
        std::string out;
        for (std::size_t at = 0; at < bits_.size(); at += 16) {
            unsigned word = 0;
            for (std::size_t i = 0; i < 16; ++i) {
                word = word << 1 | (at + i < bits_.size() && bits_[at + i] ? 1u : 0u);
            }
            const char high = static_cast<char>(word >> 8);
            const char low = static_cast<char>(word & 0xFFu);
            out += little_endian ? std::string{low, high} : std::string{high, low};
        }
        return out;
    }

  private:
    std::vector<bool> bits_;
};

// The code of a run of n >= 1 zeros (n up to 65,536).
inline void zero_run(bit_writer& out, std::uint64_t n) {
    const std::uint64_t v = n - 1;
    if (v < 8) {
        out.bit(1);
        out.number(v, 3);
        return;
    }
    unsigned k = 1;
    while (v >= std::uint64_t{1} << (k + 3)) {
        ++k;
    }
    out.number(0, k);
    out.bit(1);
    out.number(v - (std::uint64_t{1} << (k + 2)), k + 2);
}

// Compresses a form of row_bytes x rows bytes: each row as its difference
// from the row above, an extra 0 ahead of the first bit, runs of zeros longer
// than 65,535 broken up with the 65,536 code.
inline std::string compress(const std::string& form, std::size_t row_bytes, std::size_t rows,
                            bool little_endian) {
    std::vector<bool> bits{false};
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t i = 0; i < row_bytes * 8; ++i) {
            const auto at = [&](std::size_t row) {
                const unsigned byte = static_cast<unsigned char>(form[row * row_bytes + i / 8]);
                return (byte >> (7 - i % 8) & 1u) != 0;
            };
            bits.push_back(r == 0 ? at(0) : at(r) != at(r - 1));
        }
    }
    bit_writer out;
    std::size_t i = 0;
    while (i < bits.size()) {
        std::uint64_t zeros = 0;
        while (i < bits.size() && !bits[i]) {
            ++zeros;
            ++i;
        }
        while (zeros > 65535) {
            zero_run(out, 65536);
            zeros -= 65535;
        }
        zero_run(out, zeros);
        if (i == bits.size()) {
            break;
        }
        std::uint64_t ones = 0;
        while (i < bits.size() && bits[i]) {
            ++ones;
            ++i;
        }
        for (std::uint64_t k = 1; k < ones; ++k) {
            out.bit(1);
        }
        out.bit(0);
    }
    return out.words(little_endian);
}

// One section of a font file. The header words not named in fields are 0;
// the tables and the form follow the header in this order: horizontal offset
// table (when pre_post is not empty), offset table, form or stream.
struct section {
    std::uint16_t first_ade = 65;
    std::uint16_t last_ade = 66;
    std::uint16_t flags = 0;  // 0x0002 and 0x0020 are added as the content asks
    std::uint16_t form_width = 2;
    std::uint16_t form_height = 2;
    std::map<std::string, std::uint16_t> fields;  // any other header word
    std::vector<std::uint16_t> offsets{0, 8, 16};
    std::vector<std::pair<std::int8_t, std::int8_t>> pre_post;  // per code
    std::string form = std::string("\x81\x42\x24\x18", 4);
    bool compressed = false;
    bool extended = false;    // the extended header, even when not compressed
    std::string stream_bits;  // '0' and '1': the stream instead of the form's, when not empty
    std::map<std::size_t, std::uint16_t> extension;  // words at 92..149 by offset
};

inline void put16(std::string& out, std::size_t at, std::uint16_t v, bool little_endian) {
    out[at + (little_endian ? 1 : 0)] = static_cast<char>(v >> 8);
    out[at + (little_endian ? 0 : 1)] = static_cast<char>(v & 0xFFu);
}

inline void put32(std::string& out, std::size_t at, std::uint32_t v, bool little_endian) {
    put16(out, at + (little_endian ? 2 : 0), static_cast<std::uint16_t>(v >> 16), little_endian);
    put16(out, at + (little_endian ? 0 : 2), static_cast<std::uint16_t>(v & 0xFFFFu),
          little_endian);
}

// The sections one after the other, each extended one pointing at the next.
// Little-endian files need a point below 256, big-endian ones a point whose
// low byte is 0x01..0x7F: the default point 10 does for both.
inline std::string font_file(const std::vector<section>& sections, bool little_endian) {
    std::vector<std::string> parts;
    for (const section& s : sections) {
        const bool extended = s.extended || s.compressed;
        const std::size_t header = extended ? 152 : glyphmint::HEADER_SIZE;
        std::string out(header, '\0');
        std::uint16_t flags = s.flags;
        std::string hor;
        for (const auto& [pre, post] : s.pre_post) {
            hor += static_cast<char>(pre);
            hor += static_cast<char>(post);
        }
        if (!hor.empty()) {
            flags |= 0x0002;
        }
        std::string off;
        for (const std::uint16_t v : s.offsets) {
            off += "  ";
            put16(off, off.size() - 2, v, little_endian);
        }
        std::string data = s.form;
        if (s.compressed) {
            flags |= 0x0020;
            if (s.stream_bits.empty()) {
                data = compress(s.form, s.form_width, s.form_height, little_endian);
            } else {
                bit_writer bits;
                bits.text(s.stream_bits);
                data = bits.words(little_endian);
            }
        }
        std::map<std::string, std::uint32_t> words{
            {"point", 10},    {"first_ade", s.first_ade},   {"last_ade", s.last_ade},
            {"flags", flags}, {"form_width", s.form_width}, {"form_height", s.form_height}};
        for (const auto& [name, value] : s.fields) {
            words[name] = value;
        }
        const std::uint32_t hor_at = static_cast<std::uint32_t>(header);
        const std::uint32_t off_at = hor_at + static_cast<std::uint32_t>(hor.size());
        const std::uint32_t dat_at = off_at + static_cast<std::uint32_t>(off.size());
        words["hor_table"] = hor.empty() ? off_at : hor_at;
        words["off_table"] = off_at;
        words["dat_table"] = dat_at;
        for (const auto& [name, value] : words) {
            const glyphmint::header_field* field = glyphmint::find_header_field(name);
            if (field == nullptr) {
                throw std::invalid_argument("no header field " + name);
            }
            if (field->kind == glyphmint::FILE_POSITION) {
                put32(out, field->offset, value, little_endian);
            } else {
                put16(out, field->offset, static_cast<std::uint16_t>(value), little_endian);
            }
        }
        if (extended) {
            for (const auto& [at, value] : s.extension) {
                put16(out, at, value, little_endian);
            }
            const std::size_t after = hor.size() + off.size() + data.size();
            put16(out, 150, s.compressed ? static_cast<std::uint16_t>(after) : 0, little_endian);
        }
        parts.push_back(out + hor + off + data);
    }
    std::string file;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool extended = sections[i].extended || sections[i].compressed;
        if (extended && i + 1 < parts.size()) {
            put32(parts[i], 88, static_cast<std::uint32_t>(file.size() + parts[i].size()),
                  little_endian);
        }
        file += parts[i];
    }
    return file;
}

}  // namespace gdos_fixture
