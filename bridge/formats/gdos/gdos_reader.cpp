/*
 * Turns the bytes of a GDOS font file into a gdos_font by following a chain of sections from byte
 * 0. The two entry points wrap the bytes in a source_bytes and hand it to a chain_reader, whose
 * read() calls read_section until a section names no successor. A section goes through a fixed
 * order: header, offset table, optional horizontal offsets, form, overlap check, then its glyphs,
 * so that sizes and positions are checked before anything relies on them. The reader gathers
 * sections, their extents and the running form size as it goes, and later sections are judged
 * against these. Damage ends in fatal(), except a form cut short in the last section, which gives
 * a warning.
 */
#include "formats/gdos/gdos_reader.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

#include "failure.h"
#include "file_bytes.h"
#include "fnt_file.h"
#include "formats/gdos/gdos_compression.h"
#include "text_writer.h"

namespace glyphmint {

namespace {

// A chain's bytes, handed out piece by piece where the tables point: nothing
// is copied or allocated before its size is known and checked.
class source_bytes {
  public:
    // Holds a view only, so the bytes must outlive this object.
    explicit source_bytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Copies up to size bytes from byte at on into buffer; returns how many
    // the file holds there.
    std::size_t read(std::uint64_t at, std::uint8_t* buffer, std::size_t size) const {
        // Tested first because the subtraction below would wrap for a position past the end.
        if (at >= bytes_.size()) {
            return 0;
        }
        // What is left from at on is less than size_t holds, as the bytes are.
        const auto got = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - at));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at), got, buffer);
        return got;
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

// Where a section's bytes lie in the file, for the overlap check.
struct extent {
    // The range is half open: end is one past the last byte, counted from the start of the file.
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// Reads one chain, once: read() moves the finished font out. It keeps a reference to the source
// and the bare name pointer, so both must outlive it.
class chain_reader {
  public:
    chain_reader(const char* name, const source_bytes& source) : name_(name), file_(source) {}

    // Position 0 doubles as the end mark, which is why the test comes after the first section is
    // read. The loop is finite: a chain that points back into a section already read is stopped by
    // check_disjoint.
    gdos_font read() {
        std::uint64_t at = 0;
        do {
            at = read_section(at);
        } while (at != 0);
        if (missing_ != 0) {
            if (missing_ == 1) {
                warn("%s: its last byte is missing; the rest of its form is left blank\n", name_);
            } else {
                warn(
                    "%s: its last %llu bytes are missing; the rest of its form is left "
                    "blank\n",
                    name_, static_cast<unsigned long long>(missing_));
            }
        }
        // Sections can pass their own checks and still give no glyph, for instance when every cell
        // is empty. At least one section exists by now, so low and high hold real codes in the
        // message.
        if (font_.glyphs.empty()) {
            unsigned low = 255;
            unsigned high = 0;
            for (const gdos_section& s : font_.sections) {
                low = std::min<unsigned>(low, s.fields.first_ade);
                high = std::max<unsigned>(high, s.fields.last_ade);
            }
            fatal("%s: not a GDOS font: none of its codes from %u to %u has a character", name_,
                  low, high);
        }
        // Sections may come in any order of codes. check_disjoint keeps their code ranges apart,
        // so no two glyphs share a code and the order is fully determined.
        std::sort(font_.glyphs.begin(), font_.glyphs.end(),
                  [](const gdos_glyph& a, const gdos_glyph& b) { return a.code < b.code; });
        return std::move(font_);
    }

  private:
    // Counts from 1 and names the section being read, so it is right only until that section is
    // added to font_.sections.
    unsigned number() const { return static_cast<unsigned>(font_.sections.size() + 1); }

    // Reads the section at byte at; returns where the next one starts, or 0.
    std::uint64_t read_section(std::uint64_t at);

    // Reads a table of size bytes at the section's position pos, in full.
    void read_table(const char* what, std::uint64_t at, std::uint32_t pos, std::uint8_t* buffer,
                    std::size_t size);

    // Refuses a section that has characters but none in its form: no GDOS
    // font, another system's file of the same extension.
    void check_characters_in_form(const font_record& fields);

    // Checks that the section's bytes and codes meet none of the earlier ones.
    void check_disjoint(const extent& bytes, const font_record& fields);

    const char* name_;
    const source_bytes& file_;
    gdos_font font_;
    std::vector<extent> extents_;
    // Bytes of all forms so far, as they are uncompressed; never above GDOS_MAX_FORM_BYTES.
    std::size_t form_bytes_ = 0;
    // Bytes the file lacks at the end of the last section's form. Only a section without a
    // successor may set it, so it is still 0 while any earlier one is read.
    std::uint64_t missing_ = 0;
};

std::uint64_t chain_reader::read_section(std::uint64_t at) {
    // Sized for the extended header, though only the plain part is read at first; the rest follows
    // once the table positions show that it exists.
    std::array<std::uint8_t, GDOS_EXTENDED_SIZE> header{};
    const std::size_t got = file_.read(at, header.data(), HEADER_SIZE);
    if (got < HEADER_SIZE) {
        if (font_.sections.empty()) {
            fatal("%s: not a GDOS font: %zu bytes, shorter than a font header (%zu)", name_, got,
                  HEADER_SIZE);
        }
        if (got == 0) {
            fatal("%s: section %u at byte %llu lies outside the file", name_, number(),
                  static_cast<unsigned long long>(at));
        }
        fatal("%s: section %u at byte %llu: %zu of its header's %zu bytes are in the file", name_,
              number(), static_cast<unsigned long long>(at), got, HEADER_SIZE);
    }
    // The byte order is the first section's, decided as glyphmint decides it.
    const fnt_byte_order order = font_.sections.empty() ? fnt_byte_order_of(header.data())
                                                        : fnt_byte_order{font_.big_endian};
    font_.big_endian = order.big_endian;

    gdos_section section;
    section.start = at;
    font_record& fields = section.fields;
    const fnt_positions pos = decode_fnt_header(header.data(), order, fields);
    // Keeps the later indexing in bounds: with codes up to 255 the closing offset lands at index
    // 256 at most, and first_ade <= last_ade keeps the count of codes from wrapping.
    if (fields.last_ade > 255 || fields.first_ade > fields.last_ade) {
        fatal("%s: not a GDOS font: section %u: codes %d to %d, where GDOS codes run upward "
              "from 0 to 255",
              name_, number(), fields.first_ade, fields.last_ade);
    }

    // Flag 0x0004 says nothing here: in little-endian files that set it the
    // forms are as in any other.
    // A compressed form needs the extended header, so its tables start after
    // it; in a section whose tables start inside the 152 bytes the flag says
    // nothing, as glyphmint's reader takes it.
    const bool compressed = (fields.flags & GDOS_COMPRESSED) != 0 &&
                            pos.off_table >= GDOS_EXTENDED_SIZE &&
                            pos.dat_table >= GDOS_EXTENDED_SIZE;
    const bool offsets = (fields.flags & GDOS_HORIZONTAL_OFFSETS) != 0;
    // Without compression, all three table positions must leave room for the longer header. A
    // compressed section counts as extended wherever its horizontal table lies.
    section.extended =
        compressed || (pos.hor_table >= GDOS_EXTENDED_SIZE && pos.off_table >= GDOS_EXTENDED_SIZE &&
                       pos.dat_table >= GDOS_EXTENDED_SIZE);
    section.compressed = compressed;
    std::uint64_t next = 0;
    std::uint32_t stream_end = 0;
    if (section.extended) {
        const std::size_t more = GDOS_EXTENDED_SIZE - HEADER_SIZE;
        const std::size_t got_more = file_.read(at + HEADER_SIZE, &header[HEADER_SIZE], more);
        if (got_more < more) {
            fatal("%s: section %u: %zu of its extended header's %zu bytes are in the file", name_,
                  number(), HEADER_SIZE + got_more, GDOS_EXTENDED_SIZE);
        }
        // The next section's position counts from the start of the file, while stream_end counts
        // from the start of this section. A section that is not extended leaves next at 0 and so
        // ends the chain.
        next = order.u32(&header[GDOS_AT_NEXT_SECTION]);
        stream_end = GDOS_EXTENDED_SIZE + std::uint32_t{order.u16(&header[GDOS_AT_STREAM_SIZE])};
        // The font keeps the extension words of its first section only.
        if (font_.sections.empty()) {
            font_.extended = true;
            for (std::size_t i = 0; i < GDOS_EXTENSION_WORDS; ++i) {
                font_.extension[i] = order.u16(&header[GDOS_AT_EXTENSION + 2 * i]);
            }
        }
    }

    // The table has one offset more than there are codes, closing the last character: codes 32 to
    // 126 are 95 codes, 96 offsets and 192 bytes.
    const std::size_t codes = std::size_t{fields.last_ade} - fields.first_ade + 1;
    std::array<std::uint8_t, 2 * 257> raw{};
    read_table("offset table", at, pos.off_table, raw.data(), 2 * (codes + 1));
    fields.off_table.fill(OFF_ABSENT);
    for (std::size_t i = 0; i <= codes; ++i) {
        fields.off_table[fields.first_ade + i] = order.u16(&raw[2 * i]);
    }
    // Needs the offsets in place, and must come before check_characters_in_form and the glyph
    // loop, which read width_table.
    derive_widths(fields);
    extent bytes{at,
                 at + std::max<std::uint64_t>(section.extended ? GDOS_EXTENDED_SIZE : HEADER_SIZE,
                                              std::uint64_t{pos.off_table} + 2 * (codes + 1))};
    // Stays all zero when the section has no horizontal offsets, so the glyph loop can read it
    // either way.
    std::array<std::uint8_t, 2 * 256> hor{};
    if (offsets) {
        read_table("horizontal offset table", at, pos.hor_table, hor.data(), 2 * codes);
        bytes.end = std::max(bytes.end, at + pos.hor_table + 2 * codes);
    }

    // The form, or the stream it is compressed into.
    const std::size_t form_size = std::size_t{fields.form_width} * fields.form_height;
    // Comparing with what is left of the limit avoids a sum that could overflow; form_bytes_ never
    // exceeds the limit, so the subtraction cannot wrap. The uncompressed size is what counts,
    // since a small stream can code a large form.
    if (form_size > GDOS_MAX_FORM_BYTES - form_bytes_) {
        fatal(
            "%s: section %u: a form of %u x %u bytes takes the font past the %zu MiB "
            "the bridge reads",
            name_, number(), fields.form_width, fields.form_height, GDOS_MAX_FORM_BYTES >> 20);
    }
    form_bytes_ += form_size;
    std::size_t data_size = form_size;
    if (compressed) {
        if (pos.dat_table > stream_end) {
            fatal(
                "%s: section %u: the compressed form starts at byte %u, after the end "
                "of the section (%u)",
                name_, number(), pos.dat_table, stream_end);
        }
        // With a stream size word of 1000 the section ends at 152 + 1000 = 1152, so a form
        // starting at byte 400 has 752 bytes of stream.
        data_size = stream_end - pos.dat_table;
    }
    // Reads a single byte before allocating, so that a form wholly outside the file is refused
    // without reserving its memory. An empty form has no byte to probe.
    if (std::uint8_t probe = 0; data_size > 0 && file_.read(at + pos.dat_table, &probe, 1) == 0) {
        fatal(
            "%s: not a GDOS font: section %u: its %s of %zu bytes at byte %llu lies past the "
            "end of the file",
            name_, number(), compressed ? "compressed form" : "form", data_size,
            static_cast<unsigned long long>(at + pos.dat_table));
    }
    // Zeroed so that whatever the file lacks of an uncompressed form stays blank.
    std::vector<std::uint8_t> data = alloc_zeroed(data_size);
    const std::size_t got_data = file_.read(at + pos.dat_table, data.data(), data_size);
    bytes.end = std::max(bytes.end, at + pos.dat_table + data_size);
    if (got_data < data_size) {
        // Only the last section may be cut short; with a successor named, missing bytes mean the
        // chain is damaged.
        if (next != 0) {
            fatal("%s: section %u: its %s at byte %llu needs %zu bytes, %zu are in the file", name_,
                  number(), compressed ? "compressed form" : "form",
                  static_cast<unsigned long long>(at + pos.dat_table), data_size, got_data);
        }
        missing_ = data_size - got_data;
    }
    check_disjoint(bytes, fields);

    if (compressed) {
        // The decoder only sets the 1 bits of its runs, so the form must start out all zero.
        fields.dat_table = alloc_zeroed(form_size);
        // Only the bytes really read are passed on, so the zero padding after them is not decoded
        // as part of the stream.
        const gdos_stream_result result =
            decompress_gdos_form(std::span(data).first(got_data), !order.big_endian,
                                 fields.form_width, fields.form_height, fields.dat_table);
        if (result.end == gdos_stream_end::RUN_PAST_FORM) {
            fatal(
                "%s: section %u: the compressed form codes a run past the end of the "
                "form",
                name_, number());
        }
        // A stream that ends early is accepted only when the file itself was cut; otherwise the
        // section's own size is too small for its form.
        if (result.end == gdos_stream_end::STREAM_SHORT && missing_ == 0) {
            fatal(
                "%s: section %u: the compressed form runs past its %zu bytes (%zu of "
                "%zu bits made)",
                name_, number(), data_size, result.bits, form_size * 8);
        }
    } else {
        fields.dat_table = std::move(data);
    }

    check_characters_in_form(fields);
    // The index this section will have once it is added below; the glyphs refer to it by that
    // number.
    const std::size_t index = font_.sections.size();
    for (std::size_t i = 0; i < codes; ++i) {
        const unsigned c = fields.first_ade + static_cast<unsigned>(i);
        // A cell of no columns that moves no pen is how GDOS files mark a
        // code the font lacks, wherever its offset points.
        if (fields.off_table[c] == OFF_ABSENT ||
            (fields.width_table[c] == 0 && hor[2 * i] == 0 && hor[2 * i + 1] == 0) ||
            !character_in_form(fields, c)) {
            continue;
        }
        // The two horizontal offsets are signed bytes: 0xFF is stored as -1.
        font_.glyphs.push_back({static_cast<std::uint16_t>(c), index, fields.off_table[c],
                                fields.width_table[c], static_cast<std::int8_t>(hor[2 * i]),
                                static_cast<std::int8_t>(hor[2 * i + 1])});
    }
    font_.sections.push_back(std::move(section));
    return next;
}

void chain_reader::read_table(const char* what, std::uint64_t at, std::uint32_t pos,
                              std::uint8_t* buffer, std::size_t size) {
    // Both positions come from 32-bit values, so their 64-bit sum cannot wrap.
    const std::size_t got = file_.read(at + pos, buffer, size);
    if (got < size) {
        fatal(
            "%s: not a GDOS font: section %u: its %s at byte %llu needs %zu bytes, %zu are in "
            "the file",
            name_, number(), what, static_cast<unsigned long long>(at + pos), size, got);
    }
}

void chain_reader::check_characters_in_form(const font_record& fields) {
    const unsigned form_bits = 8u * fields.form_width;
    bool outside = false;
    unsigned first_outside = 0;
    for (unsigned c = fields.first_ade; c <= fields.last_ade; ++c) {
        const unsigned off = fields.off_table[c];
        const unsigned width = fields.width_table[c];
        if (off == OFF_ABSENT || width == 0) {
            continue;
        }
        // One character inside is enough to accept the section. With a form 10 bytes wide there
        // are 80 columns: offset 76 and width 4 fit, width 5 does not.
        if (off + width <= form_bits) {
            return;
        }
        if (!outside) {
            outside = true;
            first_outside = c;
        }
    }
    // A section whose cells are all absent or empty passes here, as it has no character to judge
    // by.
    if (outside) {
        const unsigned off = fields.off_table[first_outside];
        fatal(
            "%s: not a GDOS font: section %u: none of its characters lies in its form of %u "
            "columns (character %u at columns %u to %u)",
            name_, number(), form_bits, first_outside, off,
            off + fields.width_table[first_outside] - 1);
    }
}

void chain_reader::check_disjoint(const extent& bytes, const font_record& fields) {
    for (std::size_t i = 0; i < font_.sections.size(); ++i) {
        const extent& other = extents_[i];
        // Sections that merely touch are fine: one ending at byte 500 and another starting there
        // do not overlap.
        if (bytes.begin < other.end && other.begin < bytes.end) {
            fatal("%s: section %u at byte %llu overlaps section %zu", name_, number(),
                  static_cast<unsigned long long>(bytes.begin), i + 1);
        }
        const font_record& them = font_.sections[i].fields;
        // Code ranges include both ends, so 32 to 127 beside 128 to 255 passes, while 127 to 255
        // would clash on 127.
        if (fields.first_ade <= them.last_ade && them.first_ade <= fields.last_ade) {
            fatal("%s: section %u defines codes %d to %d, and section %zu %d to %d", name_,
                  number(), fields.first_ade, fields.last_ade, i + 1, them.first_ade,
                  them.last_ade);
        }
    }
    // Added in step with font_.sections, which the loop above relies on to index both alike; the
    // section itself follows at the end of read_section.
    extents_.push_back(bytes);
}

}  // namespace

gdos_font read_gdos_font(const char* filename) {
    const std::vector<std::uint8_t> bytes = read_raw_file_bytes(filename, GDOS_FILE_LIMIT);
    return gdos_font_from_bytes(bytes, filename);
}

// The source is declared before the reader that refers to it, and so outlives it.
gdos_font gdos_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name) {
    source_bytes source(bytes);
    chain_reader reader(name, source);
    return reader.read();
}

}  // namespace glyphmint
