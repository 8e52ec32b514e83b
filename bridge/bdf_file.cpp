/*
 * Translates between BDF text and the font_record that the rest of the program uses. Reading runs
 * in two stages: read_file pulls trimmed lines from bdf_lines and collects glyphs, properties and
 * counts into a bdf_font, failing with the line number on bad syntax; lay_out then picks one
 * baseline, a cell width for each glyph and the header values, and packs the bits into the form.
 * The stages are apart because the baseline, the code range and the widths depend on the whole set
 * of glyphs. Writing goes the other way, cropping each character to its ink and emitting header
 * fields as GLYPHMINT_ properties, which lay_out applies over the values it derives.
 */
#include "bdf_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glyphmint.h"
#include "output_file.h"
#include "record_model.h"
#include "text_writer.h"

namespace glyphmint {

namespace {

// ---------------------------------------------------------------------------
// Header fields and their properties

// A header field travels in a property of its own when the text form has a
// line for it, all but form_height, which FONT_ASCENT + FONT_DESCENT carry.
constexpr bool carried(const header_field& field) {
    // The writer and read_property share this filter, so the set of fields written and the set
    // recognised stay the same. A property for a field that fails it is ignored on reading.
    return field.in_text && field.kind != FILE_POSITION &&
           std::string_view(field.keyword) != "form_height";
}

// Position of a field in HEADER_FIELDS.
constexpr std::size_t field_index(std::string_view keyword) {
    // A pointer difference into the table, so the keyword has to be one that HEADER_FIELDS holds.
    // The result also indexes own_fields::words, which has one slot per table entry.
    return static_cast<std::size_t>(find_header_field(keyword) - HEADER_FIELDS.data());
}

constexpr std::size_t FIRST_ADE = field_index("first_ade");
constexpr std::size_t LAST_ADE = field_index("last_ade");

// What the glyphmint properties of a file give, each field only when present:
// the 16 bits of a word field, the bytes of the name.
struct own_fields {
    // Slot i belongs to HEADER_FIELDS[i]. The slot of the name field stays empty, since
    // read_property stores that one in name below.
    std::array<std::optional<std::uint16_t>, HEADER_FIELDS.size()> words{};
    // Raw bytes after the escapes are decoded, with zeros behind a name shorter than 32.
    std::optional<std::array<std::uint8_t, 32>> name;
};

// The standard properties the reader takes, when present.
struct standard_properties {
    // Optional, so that an absent property differs from a 0: lay_out falls back to FONTBOUNDINGBOX
    // only when the ascent or descent is missing.
    std::optional<std::int64_t> font_ascent;
    std::optional<std::int64_t> font_descent;
    // In tenths of a point; lay_out divides by 10, so 120 becomes 12.
    std::optional<std::int64_t> point_size;
    // This and x_height count rows, while the header stores a distance that starts at 0, so
    // lay_out subtracts 1 and the writer adds it back.
    std::optional<std::int64_t> cap_height;
    std::optional<std::int64_t> x_height;
    std::optional<std::string> family_name;
};

constexpr std::uint16_t FLAG_MONOSPACED = 8;

// ---------------------------------------------------------------------------
// Reading

constexpr std::size_t LINE_LIMIT = 65536;  // longest line the reader takes
// The buffer holds this much plus LINE_LIMIT, so an unfinished line carried over by refill and a
// full new block fit together.
constexpr std::size_t READ_BLOCK = 64 * 1024;

// The carriage return is left out on purpose: trim drops it at the end of a line, and anywhere
// else it counts as part of a word.
bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The result is a view into the same memory as the argument. Dropping '\r' at the end makes files
// with CR LF line ends read like those with LF.
std::string_view trim(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (is_blank(text.back()) || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

// The first word of text; text keeps what follows it.
std::string_view take_word(std::string_view& text) {
    // Because text loses the blanks after the word too, callers can test it with empty() or
    // compare it directly. On a trimmed line an empty word means a blank line.
    std::size_t i = 0;
    while (i < text.size() && !is_blank(text[i])) {
        ++i;
    }
    const std::string_view word = text.substr(0, i);
    text.remove_prefix(i);
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return word;
}

// The file's lines, read in large blocks; each line without its line end and
// the blanks around it.
class bdf_lines {
  public:
    explicit bdf_lines(const char* filename)
        : file_(std::fopen(filename, "rb")),
          name_(filename),
          // Not zeroed: only bytes that fread delivered are ever looked at.
          buffer_(std::make_unique_for_overwrite<char[]>(READ_BLOCK + LINE_LIMIT)) {
        if (!file_) {
            fatal("fopen");
        }
    }

    // The next line, or false at the end of the file.
    bool next(std::string_view& line) {
        // Looks for a line end in the unread bytes and refills until there is one or the file is
        // finished. The view handed out points into buffer_, and the next call may move or
        // overwrite those bytes, so text that must outlive the call has to be copied, as read_file
        // does with the FONT line.
        for (;;) {
            const char* begin = buffer_.get() + start_;
            const auto* end = static_cast<const char*>(std::memchr(begin, '\n', filled_ - start_));
            if (end != nullptr) {
                // Counted before the length check, so that a failure names this line and not the
                // one before.
                ++line_no_;
                // The buffer is longer than the limit, so a line end can be found beyond it. The
                // length is taken before trimming, so blanks and a carriage return count.
                if (static_cast<std::size_t>(end - begin) > LINE_LIMIT) {
                    fail("line longer than %d bytes", static_cast<int>(LINE_LIMIT));
                }
                line = trim(std::string_view(begin, static_cast<std::size_t>(end - begin)));
                start_ = static_cast<std::size_t>(end - buffer_.get()) + 1;
                return true;
            }
            if (at_end_) {
                // A last line without a line end is delivered once by the code below, which sets
                // start_ to filled_; the call after that returns false here. A file that does end
                // in '\n' gives no extra empty line.
                if (start_ == filled_) {
                    return false;
                }
                ++line_no_;
                if (filled_ - start_ > LINE_LIMIT) {
                    fail("line longer than %d bytes", static_cast<int>(LINE_LIMIT));
                }
                line = trim(std::string_view(begin, filled_ - start_));
                start_ = filled_;
                return true;
            }
            refill();
        }
    }

    // Never returns: "file NAME line N: " and the message.
    [[noreturn]] __attribute__((format(printf, 2, 3))) void fail(const char* format, ...) const {
        char what[256];
        std::va_list args;
        va_start(args, format);
        // vsnprintf cuts the message at 255 characters, so a very long keyword quoted from the
        // file cannot overrun what.
        std::vsnprintf(what, sizeof what, format, args);
        va_end(args);
        // The number is that of the last line counted, so a message about an unexpected end of
        // file points at the last line.
        fatal("file %s line %s: %s", name_.c_str(), std::to_string(line_no_).c_str(), what);
    }

  private:
    void refill() {
        // next() calls this when the unread bytes hold no line end, so rest is the length of an
        // unfinished line. Keeping it below LINE_LIMIT is what guarantees that the fread below
        // stays inside buffer_.
        const std::size_t rest = filled_ - start_;
        if (rest >= LINE_LIMIT) {
            ++line_no_;
            fail("line longer than %d bytes", static_cast<int>(LINE_LIMIT));
        }
        // The unfinished line moves to the front so that its remainder lands right behind it.
        // Source and target may overlap, which memcpy does not allow.
        std::memmove(buffer_.get(), buffer_.get() + start_, rest);
        start_ = 0;
        filled_ = rest;
        const std::size_t got = std::fread(buffer_.get() + filled_, 1, READ_BLOCK, file_.get());
        filled_ += got;
        // fread gives a short count when it can deliver no more, so next() then hands out what is
        // left instead of asking again. A file that is an exact multiple of the block takes one
        // more call, which returns 0.
        if (got < READ_BLOCK) {
            at_end_ = true;
        }
    }

    file_ptr file_;
    std::string name_;
    std::unique_ptr<char[]> buffer_;
    // The bytes from start_ up to filled_ have been read but not handed out; start_ never passes
    // filled_.
    std::size_t start_ = 0;
    std::size_t filled_ = 0;
    bool at_end_ = false;
    std::int64_t line_no_ = 0;  // a file of more than 2^31 lines keeps counting
};

// A decimal integer with an optional sign, at most ten digits; the text
// moves past it and the blanks after it.
bool take_integer(std::string_view& text, std::int64_t& value) {
    // On failure neither text nor value has changed, since both are assigned after the last check.
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t digits = i;
    std::int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Ten digits give at most 9999999999, so v cannot overflow, and later sums of a few such
        // values stay well inside 64 bits. Leading zeros count as digits.
        if (i - digits == 10) {
            return false;
        }
        v = v * 10 + (text[i] - '0');
        ++i;
    }
    // Refuses an empty text, a sign alone, and a number that runs into other characters, such as
    // "12x".
    if (i == digits || (i < text.size() && !is_blank(text[i]))) {
        return false;
    }
    value = negative ? -v : v;
    text.remove_prefix(i);
    while (!text.empty() && is_blank(text.front())) {
        text.remove_prefix(1);
    }
    return true;
}

// Exactly count integers and nothing after them, or fails the line.
template <std::size_t N>
std::array<std::int64_t, N> integers(const bdf_lines& lines, std::string_view keyword,
                                     std::string_view text) {
    std::array<std::int64_t, N> values{};
    for (std::int64_t& v : values) {
        if (!take_integer(text, v)) {
            lines.fail("%.*s: bad number", static_cast<int>(keyword.size()), keyword.data());
        }
    }
    // Too few numbers fail in the loop above and too many fail here, so for N = 2 both "1" and "1
    // 2 3" are refused.
    if (!text.empty()) {
        lines.fail("%.*s: %d numbers expected", static_cast<int>(keyword.size()), keyword.data(),
                   static_cast<int>(N));
    }
    return values;
}

// A double-quoted property value, with "" standing for one quote.
std::string string_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    if (text.empty() || text.front() != '"') {
        lines.fail("%.*s: a quoted string expected", static_cast<int>(name.size()), name.data());
    }
    std::string value;
    std::size_t i = 1;
    for (;;) {
        if (i >= text.size()) {
            lines.fail("%.*s: the string has no closing quote", static_cast<int>(name.size()),
                       name.data());
        }
        if (text[i] == '"') {
            // Looks one character ahead to tell a doubled quote from the closing one. In "a""b"
            // the quote at index 2 is followed by another, so one quote is stored and i moves to
            // 4; the quote at index 5 has nothing behind it and ends the string.
            if (i + 1 < text.size() && text[i + 1] == '"') {
                value.push_back('"');
                i += 2;
                continue;
            }
            break;
        }
        value.push_back(text[i]);
        ++i;
    }
    // i is the index of the closing quote, so i + 1 is at most text.size(), which substr accepts
    // and answers with an empty view.
    if (!trim(text.substr(i + 1)).empty()) {
        lines.fail("%.*s: text after the closing quote", static_cast<int>(name.size()),
                   name.data());
    }
    return value;
}

std::int64_t integer_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    return integers<1>(lines, name, text)[0];
}

// A glyphmint property's number: a 16-bit field taken as signed or unsigned.
std::uint16_t field_value(const bdf_lines& lines, std::string_view name, std::string_view text) {
    const std::int64_t v = integer_value(lines, name, text);
    // Both readings of a word are accepted because the writer emits signed fields with a minus
    // sign and the others as unsigned. -1 and 65535 end up as the same bits, 0xFFFF.
    if (v < -32768 || v > 65535) {
        lines.fail("%.*s: %s does not fit 16 bits", static_cast<int>(name.size()), name.data(),
                   std::to_string(v).c_str());
    }
    return static_cast<std::uint16_t>(v & 0xFFFF);
}

// The name property: the escaped bytes back, at most 32 of them.
std::array<std::uint8_t, 32> name_value(const bdf_lines& lines, std::string_view name,
                                        std::string_view text) {
    // Two encodings are undone in order: string_value first turns doubled quotes into single ones,
    // then the loop decodes the octal escapes.
    const std::string escaped = string_value(lines, name, text);
    std::array<std::uint8_t, 32> bytes{};
    std::size_t n = 0;
    // n counts the bytes produced, i the characters used up: 1 for a plain character, 4 for an
    // escape. The limit of 32 therefore applies to decoded bytes.
    for (std::size_t i = 0; i < escaped.size(); ++n) {
        // Tested before the store, so a 33rd byte fails the line instead of being written past the
        // array.
        if (n == bytes.size()) {
            lines.fail("%.*s: longer than 32 bytes", static_cast<int>(name.size()), name.data());
        }
        unsigned byte = static_cast<unsigned char>(escaped[i]);
        if (byte == '\\') {
            unsigned v = 0;
            for (std::size_t k = 1; k <= 3; ++k) {
                // A position past the end reads as '\0', which is no octal digit, so a cut-off
                // escape fails like a malformed one. "\101" gives 1 * 64 + 0 * 8 + 1 = 65.
                const char d = i + k < escaped.size() ? escaped[i + k] : '\0';
                if (d < '0' || d > '7') {
                    lines.fail("%.*s: a backslash takes three octal digits",
                               static_cast<int>(name.size()), name.data());
                }
                v = v * 8 + static_cast<unsigned>(d - '0');
            }
            if (v > 0xFF) {
                lines.fail("%.*s: octal escape above \\377", static_cast<int>(name.size()),
                           name.data());
            }
            byte = v;
            i += 4;
        } else {
            ++i;
        }
        bytes[n] = static_cast<std::uint8_t>(byte);
    }
    return bytes;
}

// Characters that are not hex digits map to -1. Values 0 to 15 ORed together stay non-negative,
// while a single -1 makes the result negative, so read_bitmap can gather a whole row and test
// once.
constexpr std::array<std::int8_t, 256> HEX_VALUE = [] {
    std::array<std::int8_t, 256> v{};
    v.fill(-1);
    for (int i = 0; i < 10; ++i) {
        v[static_cast<std::size_t>('0' + i)] = static_cast<std::int8_t>(i);
    }
    for (int i = 0; i < 6; ++i) {
        v[static_cast<std::size_t>('A' + i)] = static_cast<std::int8_t>(10 + i);
        v[static_cast<std::size_t>('a' + i)] = static_cast<std::int8_t>(10 + i);
    }
    return v;
}();

// For messages that print with %d: a BBX number may have ten digits, and 9999999999 is shown as
// 2147483647.
int clamp_int(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// Eight hex digits to four bytes at once, on a little-endian host: each byte
// of the word is range-checked against '0'..'9' and, case folded, 'A'..'F'
// (a byte below 0x80 plus a bias sets its top bit exactly when it reaches the
// bound, with no carry into the next byte); false if any is not a digit.
bool hex8_to_bytes(const char* digits, std::uint8_t* out) {
    constexpr std::uint64_t ONES = 0x0101010101010101u;
    constexpr std::uint64_t TOPS = 0x80 * ONES;
    std::uint64_t x = 0;
    std::memcpy(&x, digits, 8);
    // With each byte at most 0x7F, the largest sum below is 0x7F + 0x50 = 0xCF, so no addition
    // carries into the neighbouring byte.
    if ((x & TOPS) != 0) {
        return false;
    }
    // '0' is 0x30, and 0x30 + 0x50 = 0x80 sets the top bit. '9' + 0x46 = 0x7F leaves it clear,
    // while the next character, ':', reaches 0x80 and is masked out.
    const std::uint64_t digit = (x + 0x50 * ONES) & ~(x + 0x46 * ONES) & TOPS;
    // Clearing bit 5 folds 'a' (0x61) onto 'A' (0x41), so one range check serves both cases.
    const std::uint64_t upper = x & (0xDF * ONES);
    const std::uint64_t letter = (upper + 0x3F * ONES) & ~(upper + 0x39 * ONES) & TOPS;
    if ((digit | letter) != TOPS) {
        return false;
    }
    // letter >> 7 leaves a 1 in each byte that holds a letter. 'A' and 'a' have low nibble 1, and
    // 1 + 9 = 10; 'F' gives 6 + 9 = 15; decimal digits are their low nibble already.
    const std::uint64_t nibbles = (x & (0x0F * ONES)) + (letter >> 7) * 9;
    // Byte 2k takes digit 2k as its high nibble and digit 2k + 1 as its low.
    std::uint64_t pairs = ((nibbles << 4) | (nibbles >> 8)) & 0x00FF00FF00FF00FFu;
    // After the pairing, each 16-bit group holds one finished byte in its low half. These two
    // steps close the gaps, from four spread bytes to two 16-bit halves to one 32-bit word.
    pairs = (pairs | (pairs >> 8)) & 0x0000FFFF0000FFFFu;
    pairs = (pairs | (pairs >> 16)) & 0xFFFFFFFFu;
    const auto bytes = static_cast<std::uint32_t>(pairs);
    // Copied in the host's little-endian order, so the first digit pair becomes out[0]: "1A2B3C4D"
    // gives 1A 2B 3C 4D. memcpy also allows an out address that is not aligned.
    std::memcpy(out, &bytes, 4);
    return true;
}

// One glyph of codes 0 to 255 as the file gives it: its bitmap rows of
// (w + 7) / 8 bytes, the bits past w cleared, and where its ink lies.
struct bdf_glyph {
    int code = 0;
    std::int64_t advance = 0;
    // x and y place the lower left corner of the box relative to the origin on the baseline, so
    // box row r has its upper edge y + h - r rows above the baseline.
    std::int64_t w = 0, h = 0, x = 0, y = 0;  // BBX
    std::vector<std::uint8_t> bits;
    // Row 0 is the top of the box. ink_top stays -1 for a glyph without ink, and ink_left and
    // ink_right mean nothing then.
    std::int64_t ink_top = -1, ink_bottom = -1;  // rows of the box holding ink
    std::int64_t ink_left = 0, ink_right = 0;    // columns, when there is ink
};

// What the reader collects before it lays the font out.
struct bdf_font {
    standard_properties standard;
    own_fields own;
    std::optional<std::string> font_name;             // the FONT line
    std::optional<std::array<std::int64_t, 4>> bbox;  // FONTBOUNDINGBOX
    // No code appears twice here, because read_glyph fails on a repeated one.
    std::vector<bdf_glyph> glyphs;                    // codes 0 to 255, file order
    std::int64_t skipped = 0;                         // glyphs of other codes
};

// Reads the rows of one glyph (the BITMAP line has been read). A glyph that
// is kept stores its rows; any other is only checked.
void read_bitmap(bdf_lines& lines, bdf_glyph* keep, std::int64_t w, std::int64_t h) {
    const auto row_bytes = static_cast<std::size_t>((w + 7) / 8);
    // For w = 12, 0xFF00 >> 4 is 0xFF0 and the cast keeps 0xF0, the four columns that belong to
    // the box. A width that fills its last byte needs the full mask.
    const auto pad_mask = static_cast<std::uint8_t>(w % 8 == 0 ? 0xFF : 0xFF00u >> (w % 8));
    if (keep != nullptr) {
        // The size is bounded because read_glyph checks w and h against BDF_MAX_CELL before
        // passing a glyph to keep. For skipped glyphs nothing is allocated, whatever size they
        // claim.
        keep->bits = alloc_zeroed(row_bytes * static_cast<std::size_t>(h));
    }
    std::string_view line;
    // Inside a bitmap each line counts as a row, so blank lines are not passed over here as they
    // are elsewhere; for a box of width 0 they are the rows.
    for (std::int64_t r = 0; r < h; ++r) {
        if (!lines.next(line)) {
            lines.fail("the file ends inside a bitmap");
        }
        // Tested before the length, so that a bitmap that is too short is reported as such and not
        // as a row with an odd number of digits.
        if (line == "ENDCHAR") {
            lines.fail("%s bitmap rows where BBX gives %s", std::to_string(r).c_str(),
                       std::to_string(h).c_str());
        }
        // Longer rows are accepted as long as the digits come in pairs: w = 12 needs 4 digits, and
        // 6 or 8 pass as well.
        if (line.size() < 2 * row_bytes || line.size() % 2 != 0) {
            lines.fail("bitmap row of %d hex digits where BBX needs %s",
                       static_cast<int>(line.size()), std::to_string(2 * row_bytes).c_str());
        }
        // Digits past the box's width are padding: checked, not kept.
        int bad = 0;
        if (keep == nullptr) {
            for (const char digit : line) {
                bad |= HEX_VALUE[static_cast<unsigned char>(digit)];
            }
        } else {
            std::uint8_t* row = keep->bits.data() + static_cast<std::size_t>(r) * row_bytes;
            const char* digits = line.data();
            std::size_t j = 0;
            // The word trick depends on the first digit being the lowest byte. Other hosts do the
            // whole row in the table loop below, which also takes the last one to three bytes
            // here.
            if constexpr (std::endian::native == std::endian::little) {
                for (; j + 4 <= row_bytes; j += 4) {
                    if (!hex8_to_bytes(digits + 2 * j, row + j)) {
                        bad = -1;
                    }
                }
            }
            for (; j < row_bytes; ++j) {
                const int hi = HEX_VALUE[static_cast<unsigned char>(digits[2 * j])];
                const int lo = HEX_VALUE[static_cast<unsigned char>(digits[2 * j + 1])];
                // A bad digit also spoils the byte stored on the next line, which does not matter
                // because the row then fails the file.
                bad |= hi | lo;
                row[j] = static_cast<std::uint8_t>(hi << 4 | lo);
            }
            for (std::size_t i = 2 * row_bytes; i < line.size(); ++i) {
                bad |= HEX_VALUE[static_cast<unsigned char>(digits[i])];
            }
            if (row_bytes != 0) {
                // Has to come before the search for ink: a set padding bit would otherwise count
                // as ink and widen the glyph.
                row[row_bytes - 1] &= pad_mask;
            }
            std::size_t first = 0;
            while (first < row_bytes && row[first] == 0) {
                ++first;
            }
            if (first < row_bytes && bad >= 0) {
                std::size_t last = row_bytes - 1;
                // Needs no lower bound, since row[first] is known to hold ink.
                while (row[last] == 0) {
                    --last;
                }
                // The top bit is the leftmost column. For a row of 0x00 0x28, first and last are
                // both 1: left is 8 + 2 = 10, and right is 8 + 7 - 3 = 12.
                const auto left =
                    static_cast<std::int64_t>(8 * first) + std::countl_zero(row[first]);
                const auto right =
                    static_cast<std::int64_t>(8 * last) + 7 - std::countr_zero(row[last]);
                // The first inked row sets the columns outright, since the initial zeros would
                // otherwise pull ink_left to 0.
                if (keep->ink_top < 0) {
                    keep->ink_top = r;
                    keep->ink_left = left;
                    keep->ink_right = right;
                } else {
                    keep->ink_left = std::min(keep->ink_left, left);
                    keep->ink_right = std::max(keep->ink_right, right);
                }
                keep->ink_bottom = r;
            }
        }
        if (bad < 0) {
            lines.fail("bad hex digit in a bitmap row");
        }
    }
    // A row beyond the h that BBX promises ends up here and fails, so the next line read by
    // read_file is the one after ENDCHAR.
    if (!lines.next(line) || line != "ENDCHAR") {
        lines.fail("ENDCHAR expected after %s bitmap rows", std::to_string(h).c_str());
    }
}

// One glyph, from the line after STARTCHAR to its ENDCHAR.
void read_glyph(bdf_lines& lines, bdf_font& font, const std::optional<std::int64_t>& font_dwidth,
                std::array<bool, 256>& seen) {
    std::optional<std::int64_t> code;
    // A glyph without a DWIDTH of its own takes the font-wide one, provided that line came earlier
    // in the file.
    std::optional<std::int64_t> advance = font_dwidth;
    std::optional<std::array<std::int64_t, 4>> box;
    std::string_view line;
    for (;;) {
        if (!lines.next(line)) {
            lines.fail("the file ends inside a glyph");
        }
        std::string_view rest = line;
        const std::string_view keyword = take_word(rest);
        if (keyword.empty() || keyword == "COMMENT") {
            continue;
        }
        if (keyword == "ENCODING") {
            std::int64_t n = 0;
            std::int64_t alternative = 0;
            // One or two numbers are valid, as in "ENCODING -1 65". The second is checked for
            // syntax and then dropped, so such a glyph counts as unencoded.
            if (!take_integer(rest, n) || (!rest.empty() && !take_integer(rest, alternative)) ||
                !rest.empty()) {
                lines.fail("ENCODING: bad number");
            }
            if (n >= 0 && n <= 255) {
                // lay_out keeps one cell and one table entry per code, so a second glyph for the
                // same code has no place. Codes outside 0 to 255 are not tracked, as those glyphs
                // are left out.
                if (seen[static_cast<std::size_t>(n)]) {
                    lines.fail("code %s given twice", std::to_string(n).c_str());
                }
                seen[static_cast<std::size_t>(n)] = true;
            }
            code = n;
        } else if (keyword == "DWIDTH") {
            const auto v = integers<2>(lines, keyword, rest);
            if (v[0] < 0) {
                lines.fail("DWIDTH: negative advance %s", std::to_string(v[0]).c_str());
            }
            advance = v[0];
        } else if (keyword == "BBX") {
            box = integers<4>(lines, keyword, rest);
            if ((*box)[0] < 0 || (*box)[1] < 0) {
                lines.fail("BBX: negative size");
            }
        } else if (keyword == "BITMAP") {
            // ENCODING, BBX and DWIDTH may come in any order, but reading the rows needs all
            // three: the code decides whether they are kept, the box how many there are and how
            // long.
            if (!code) {
                lines.fail("BITMAP before ENCODING");
            }
            if (!box) {
                lines.fail("BITMAP before BBX");
            }
            if (!advance) {
                lines.fail("BITMAP before DWIDTH");
            }
            const auto [w, h, x, y] = *box;
            if (*code < 0 || *code > 255) {
                // An unencoded glyph (-1) has no code to be outside of; it is
                // left out without being counted.
                if (*code != -1) {
                    ++font.skipped;
                }
                // The rows must still be consumed, or read_file would meet them as keywords. No
                // size limit is needed, since nothing is stored.
                read_bitmap(lines, nullptr, w, h);
                return;
            }
            // Must precede read_bitmap, which allocates the rows from these numbers.
            if (w > BDF_MAX_CELL || h > BDF_MAX_CELL) {
                fatal("unreasonable font size %dx%d", clamp_int(w), clamp_int(h));
            }
            bdf_glyph glyph;
            glyph.code = static_cast<int>(*code);
            glyph.advance = *advance;
            glyph.w = w;
            glyph.h = h;
            glyph.x = x;
            glyph.y = y;
            read_bitmap(lines, &glyph, w, h);
            font.glyphs.push_back(std::move(glyph));
            return;
        } else if (keyword == "ENDCHAR") {
            lines.fail("ENDCHAR before BITMAP");
        } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
            lines.fail("%.*s inside a glyph", static_cast<int>(keyword.size()), keyword.data());
        }
        // SWIDTH, SWIDTH1, DWIDTH1, VVECTOR and other words carry nothing
        // a GDOS font holds.
    }
}

// One property line inside STARTPROPERTIES .. ENDPROPERTIES.
void read_property(const bdf_lines& lines, bdf_font& font, std::string_view line) {
    std::string_view rest = line;
    const std::string_view name = take_word(rest);
    standard_properties& s = font.standard;
    if (name == "FONT_ASCENT") {
        s.font_ascent = integer_value(lines, name, rest);
    } else if (name == "FONT_DESCENT") {
        s.font_descent = integer_value(lines, name, rest);
    } else if (name == "POINT_SIZE") {
        s.point_size = integer_value(lines, name, rest);
    } else if (name == "CAP_HEIGHT") {
        s.cap_height = integer_value(lines, name, rest);
    } else if (name == "X_HEIGHT") {
        s.x_height = integer_value(lines, name, rest);
    } else if (name == "FAMILY_NAME") {
        s.family_name = string_value(lines, name, rest);
    } else if (name.starts_with("GLYPHMINT_")) {
        for (std::size_t i = 0; i < HEADER_FIELDS.size(); ++i) {
            const header_field& field = HEADER_FIELDS[i];
            // Names are compared in their built form, the same property_name call the writer uses.
            // If a property appears twice, the later value replaces the earlier.
            if (!carried(field) || name != property_name(field.keyword)) {
                continue;
            }
            if (field.kind == NAME) {
                font.own.name = name_value(lines, name, rest);
            } else {
                font.own.words[i] = field_value(lines, name, rest);
            }
            return;
        }
        // A glyphmint property this version does not know is left alone.
    }
}

void read_properties(bdf_lines& lines, bdf_font& font, std::int64_t count) {
    std::int64_t found = 0;
    std::string_view line;
    for (;;) {
        if (!lines.next(line)) {
            lines.fail("the file ends before ENDPROPERTIES");
        }
        std::string_view rest = line;
        const std::string_view word = take_word(rest);
        if (word.empty() || word == "COMMENT") {
            continue;
        }
        if (word == "ENDPROPERTIES") {
            break;
        }
        read_property(lines, font, line);
        // Properties that read_property ignores count as well, since the number after
        // STARTPROPERTIES covers every property line; blank lines and comments do not.
        ++found;
    }
    if (found != count) {
        lines.fail("STARTPROPERTIES gives %s properties, %s follow", std::to_string(count).c_str(),
                   std::to_string(found).c_str());
    }
}

bdf_font read_file(const char* filename) {
    bdf_lines lines(filename);
    bdf_font font;
    font.glyphs.reserve(256);
    // Shared by all the glyphs of the file, so that read_glyph can spot a code used twice.
    std::array<bool, 256> seen{};
    std::optional<std::int64_t> chars;
    std::optional<std::int64_t> font_dwidth;
    // Counts each glyph read, including those left out, because that is what CHARS declares.
    std::int64_t glyph_count = 0;
    bool started = false;
    bool properties_read = false;
    std::string_view line;
    for (;;) {
        if (!lines.next(line)) {
            lines.fail(started ? "the file ends before ENDFONT" : "the file has no STARTFONT");
        }
        std::string_view rest = line;
        const std::string_view keyword = take_word(rest);
        if (keyword.empty() || keyword == "COMMENT") {
            continue;
        }
        if (!started) {
            if (keyword != "STARTFONT") {
                lines.fail("STARTFONT expected");
            }
            if (rest != "2.1" && rest != "2.2") {
                lines.fail("STARTFONT 2.1 expected");
            }
            started = true;
        } else if (keyword == "FONT") {
            // Copied, because rest points into the reader's buffer.
            font.font_name = std::string(rest);
        } else if (keyword == "FONTBOUNDINGBOX") {
            font.bbox = integers<4>(lines, keyword, rest);
        } else if (keyword == "DWIDTH") {
            const auto v = integers<2>(lines, keyword, rest);
            if (v[0] < 0) {
                lines.fail("DWIDTH: negative advance %s", std::to_string(v[0]).c_str());
            }
            font_dwidth = v[0];
        } else if (keyword == "STARTPROPERTIES") {
            if (properties_read) {
                lines.fail("a second STARTPROPERTIES");
            }
            read_properties(lines, font, integer_value(lines, keyword, rest));
            properties_read = true;
        } else if (keyword == "CHARS") {
            if (chars) {
                lines.fail("a second CHARS");
            }
            chars = integer_value(lines, keyword, rest);
        } else if (keyword == "STARTCHAR") {
            if (!chars) {
                lines.fail("STARTCHAR before CHARS");
            }
            read_glyph(lines, font, font_dwidth, seen);
            ++glyph_count;
        } else if (keyword == "ENDFONT") {
            if (!chars) {
                lines.fail("ENDFONT before CHARS");
            }
            // Compared at the end, when the true count is known, so a file with lost or surplus
            // glyphs is refused instead of being converted in part.
            if (*chars != glyph_count) {
                lines.fail("CHARS gives %s glyphs, the file has %s", std::to_string(*chars).c_str(),
                           std::to_string(glyph_count).c_str());
            }
            // Reading stops at ENDFONT; whatever follows it in the file is not looked at.
            return font;
        } else if (keyword == "BITMAP" || keyword == "ENDCHAR" || keyword == "ENCODING" ||
                   keyword == "BBX" || keyword == "ENDPROPERTIES") {
            // These words belong inside a glyph or a property block, so meeting one here means the
            // structure is broken, for example by a lost STARTCHAR. Other unknown keywords are
            // passed over.
            lines.fail("%.*s outside a glyph", static_cast<int>(keyword.size()), keyword.data());
        }
        // SIZE, METRICSSET, CONTENTVERSION, SWIDTH and the vertical metrics
        // carry nothing a GDOS font holds.
    }
}

// Negative values become 0, which covers cases like above - 1 in a font with no rows above the
// baseline.
std::uint16_t clamp16(std::int64_t v) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 0xFFFF));
}

const char* plural(std::int64_t n) {
    return n == 1 ? "" : "s";
}

// Lays the glyphs out as a GDOS font: one baseline, rows enough for the
// declared ascent and descent and for every kept glyph's ink, each glyph in
// a cell of its advance widened to hold its ink.
font_record lay_out(const bdf_font& bdf, const char* filename) {
    const own_fields& own = bdf.own;
    font_record font;

    // The glyphs in the code range (0 to 255, or as the properties say).
    const unsigned low = own.words[FIRST_ADE].value_or(0);
    // Both ends come straight from the file and may be in the wrong order; then no glyph is kept.
    // check_header sees them further down, before last_ade serves as an index.
    const unsigned high = own.words[LAST_ADE].value_or(255);
    std::vector<const bdf_glyph*> kept;
    kept.reserve(bdf.glyphs.size());
    std::int64_t skipped = bdf.skipped;
    for (const bdf_glyph& g : bdf.glyphs) {
        if (static_cast<unsigned>(g.code) >= low && static_cast<unsigned>(g.code) <= high) {
            kept.push_back(&g);
        } else {
            ++skipped;
        }
    }
    // Code order gives the rising offsets the packing needs, and puts the lowest and highest codes
    // at front() and back().
    std::sort(kept.begin(), kept.end(),
              [](const bdf_glyph* a, const bdf_glyph* b) { return a->code < b->code; });
    const bool derived_range = !own.words[FIRST_ADE] || !own.words[LAST_ADE];
    unsigned first = low;
    unsigned last = high;
    if (derived_range && !kept.empty()) {
        // Only a missing end is derived. With first_ade given as 32, no last_ade, and glyphs for
        // 65 to 90, the range becomes 32 to 90.
        first = own.words[FIRST_ADE] ? low : static_cast<unsigned>(kept.front()->code);
        last = own.words[LAST_ADE] ? high : static_cast<unsigned>(kept.back()->code);
    }

    // Rows above and below the baseline.
    const standard_properties& s = bdf.standard;
    // The bounding box gives height and lower edge: for "8 16 0 -4" above is 16 - 4 = 12 and below
    // is 4.
    std::int64_t above = s.font_ascent.value_or(bdf.bbox ? (*bdf.bbox)[1] + (*bdf.bbox)[3] : 0);
    std::int64_t below = s.font_descent.value_or(bdf.bbox ? -(*bdf.bbox)[3] : 0);
    above = std::max<std::int64_t>(above, 0);
    below = std::max<std::int64_t>(below, 0);
    for (const bdf_glyph* g : kept) {
        // Only ink can add rows; blank rows of a box do not. With y = -2, h = 10 and ink in rows 0
        // to 9, above must be at least 8 and below at least 2.
        if (g->ink_top >= 0) {
            above = std::max(above, g->y + g->h - g->ink_top);
            below = std::max(below, -(g->y + g->h - 1 - g->ink_bottom));
        }
    }
    const std::int64_t rows = above + below;

    // Cells.
    struct cell {
        std::int64_t left = 0;  // column of the cell's first column, from the origin
        std::int64_t width = 0;
    };
    std::array<cell, 256> cells{};
    int widened = 0;
    int empty = 0;
    std::int64_t widest = 0;
    for (const bdf_glyph* g : kept) {
        cell& c = cells[static_cast<std::size_t>(g->code)];
        // One past the last column, counted from the origin, so the width is right - left.
        std::int64_t right = g->advance;
        if (g->ink_top >= 0) {
            // A cell may start before the origin but not after it. With advance 8, x = -1 and ink
            // in columns 0 to 8, left is -1, right stays 8 and the cell is 9 wide.
            c.left = std::min<std::int64_t>(0, g->x + g->ink_left);
            right = std::max(right, g->x + g->ink_right + 1);
            if (c.left < 0 || right > g->advance) {
                ++widened;
            }
        }
        c.width = right - c.left;
        // Tested first, so that a font without rows gets no one-column cells. In the next case the
        // glyph has no ink, because ink makes a cell at least one column wide.
        if (rows == 0) {
            c.width = 0;
        } else if (c.width == 0) {
            c.width = 1;
            ++empty;
        }
        widest = std::max(widest, c.width);
    }

    // The header as the BDF describes it, then the glyphmint properties.
    font.font_id = 1;
    font.point = static_cast<std::int16_t>(
        std::clamp<std::int64_t>(s.point_size ? *s.point_size / 10 : rows, -32768, 32767));
    std::string name = s.family_name ? *s.family_name : bdf.font_name.value_or("");
    // At most 31 bytes are copied, so the last byte of the 32-byte field stays as font_record
    // initialised it.
    name.resize(std::min<std::size_t>(name.size(), 31));
    std::copy(name.begin(), name.end(), font.name.begin());
    font.first_ade = static_cast<std::uint16_t>(first);
    font.last_ade = static_cast<std::uint16_t>(last);
    // The header measures from the row next to the baseline, counted as 0, so 12 rows above it
    // give top = 11. cap_height and x_height below are converted in the same way, each falling
    // back to the value before it.
    font.top = clamp16(above - 1);
    font.ascent = s.cap_height ? clamp16(*s.cap_height - 1) : font.top;
    font.half = s.x_height ? clamp16(*s.x_height - 1) : font.ascent;
    font.descent = clamp16(below);
    font.bottom = clamp16(below);
    font.max_char_width = clamp16(widest);
    font.max_cell_width = clamp16(widest);
    font.thicken = 1;
    font.ul_size = 1;
    font.lighten = 0x5555;
    font.skew = 0x5555;
    bool monospaced = !kept.empty();
    for (const bdf_glyph* g : kept) {
        monospaced = monospaced && cells[static_cast<std::size_t>(g->code)].width ==
                                       cells[static_cast<std::size_t>(kept.front()->code)].width;
    }
    font.flags = monospaced ? FLAG_MONOSPACED : 0;
    // Runs after the derived values so that a file written by this program gets its own header
    // back, even where the standard properties cannot express it.
    for (std::size_t i = 0; i < HEADER_FIELDS.size(); ++i) {
        if (own.words[i]) {
            set_header_word(font, HEADER_FIELDS[i], *own.words[i]);
        }
    }
    if (own.name) {
        font.name = *own.name;
    }
    // Set after the properties, because the height has to match the rows that the glyphs are laid
    // on below.
    font.form_height = clamp16(rows);

    // The converter's checks, then what only a BDF can get wrong.
    check_header(font, ONE_CODE_ALLOWED);
    // Tests widest itself, since the header fields were clamped to 65535 above. It must come
    // before the packing, which narrows the widths to 16 bits.
    if (widest > BDF_MAX_CELL) {
        fatal("unreasonable font size %dx%d", clamp_int(widest), clamp_int(rows));
    }
    if (derived_range && kept.empty()) {
        fatal("file %s has no glyph with a code from %u to %u", filename, low, high);
    }
    // The warnings wait until the checks above have passed, so a refused file does not print these
    // three.
    if (skipped > 0) {
        warn("skipped %s glyph%s with codes outside %u..%u\n", std::to_string(skipped).c_str(),
             plural(skipped), low, high);
    }
    if (widened > 0) {
        warn("widened %d glyph%s to hold ink outside the advance\n", widened, plural(widened));
    }
    if (empty > 0) {
        warn("gave %d glyph%s of advance 0 one blank column\n", empty, plural(empty));
    }

    // Packing, as the text reader packs: present codes side by side from
    // column 0 in code order.
    font.off_table.fill(OFF_ABSENT);
    // The last entry can only be an end mark, not a character, so it starts at 0 instead of
    // absent. When last_ade is 255 it is overwritten with the end column below.
    font.off_table[256] = 0;
    unsigned t = 0;
    for (const bdf_glyph* g : kept) {
        const auto code = static_cast<std::size_t>(g->code);
        // t is the next free form column. Codes without a glyph keep OFF_ABSENT and take up no
        // columns.
        font.off_table[code] = static_cast<std::uint16_t>(t);
        font.width_table[code] = static_cast<std::uint16_t>(cells[code].width);
        t += static_cast<unsigned>(cells[code].width);
    }
    // The entry after the last character holds the end of the used columns.
    font.off_table[std::size_t{font.last_ade} + 1] = static_cast<std::uint16_t>(t);
    font.form_width = static_cast<std::uint16_t>((t + 7) / 8);
    font.dat_table = alloc_zeroed(std::size_t{font.form_width} * font.form_height);

    for (const bdf_glyph* g : kept) {
        if (g->ink_top < 0) {
            continue;
        }
        const auto code = static_cast<std::size_t>(g->code);
        const auto row_bytes = static_cast<std::size_t>((g->w + 7) / 8);
        // Box column 0 lies at form column d, which blank box columns may put
        // before the cell or the form. Form byte q0 + j then takes the low
        // bits of box byte j - 1 and the high bits of box byte j (shifted
        // right by shift); from the byte of the first inked column to the
        // byte after the last, and the two ends only when they hold ink.
        const std::int64_t d = font.off_table[code] + g->x - cells[code].left;
        // Rounds down where plain division would round towards zero, so that shift lands in 0 to
        // 7. d = 10 gives q0 = 1 and shift = 2; d = -3 gives q0 = -1 and shift = 5.
        const std::int64_t q0 = d >= 0 ? d / 8 : -((7 - d) / 8);
        const auto shift = static_cast<unsigned>(d - 8 * q0);
        const auto jb = static_cast<std::size_t>(g->ink_left / 8);
        const auto je = static_cast<std::size_t>(g->ink_right / 8);
        for (std::int64_t r = g->ink_top; r <= g->ink_bottom; ++r) {
            // With above = 12, y = -2 and h = 10, box row 0 goes to form row 12 - 8 = 4. It cannot
            // be negative, because above was raised to cover the ink of each kept glyph.
            const auto form_row = static_cast<std::size_t>(above - (g->y + g->h - r));
            assert(form_row < font.form_height);
            std::uint8_t* out = font.dat_table.data() + form_row * font.form_width;
            const std::uint8_t* in = g->bits.data() + static_cast<std::size_t>(r) * row_bytes;
            // Signed arithmetic, because q0 is negative when the box starts left of the form.
            const auto at = [&](std::size_t j) -> std::uint8_t& {
                return out[q0 + static_cast<std::int64_t>(j)];
            };
            // Byte jb - 1 holds no ink and adds nothing. A zero head is not written, since its
            // target may lie before the row.
            const unsigned head = unsigned{in[jb]} >> shift;
            if (head != 0) {
                at(jb) = static_cast<std::uint8_t>(at(jb) | head);
            }
            for (std::size_t j = jb + 1; j <= je; ++j) {
                // ORed in, because cells are packed by the bit and neighbours share bytes. With
                // shift 0 the second part is a shift by 8 masked to 0, so aligned glyphs need no
                // case of their own.
                at(j) = static_cast<std::uint8_t>(at(j) | in[j] >> shift |
                                                  (unsigned{in[j - 1]} << (8 - shift) & 0xFFu));
            }
            // The bits of the last inked byte that spill over. When there are none the write is
            // skipped, since the byte after may belong to the next row or lie past the form.
            const unsigned tail = unsigned{in[je]} << (8 - shift) & 0xFFu;
            if (tail != 0) {
                at(je + 1) = static_cast<std::uint8_t>(at(je + 1) | tail);
            }
        }
    }
    return font;
}

// ---------------------------------------------------------------------------
// Writing

void append_number(std::string& out, std::int64_t v) {
    // Large enough for the 20 characters of the longest 64-bit value with its sign. to_chars
    // writes no terminator, so the length comes from result.ptr.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v);
    out.append(buffer, result.ptr);
}

// keyword, the numbers, line end.
void append_line(std::string& out, const char* keyword,
                 std::initializer_list<std::int64_t> values) {
    out += keyword;
    for (const std::int64_t v : values) {
        out += ' ';
        append_number(out, v);
    }
    out += '\n';
}

// A BDF string property: quotes around, a quote inside doubled.
void append_string_property(std::string& out, const char* name, std::string_view value) {
    out += name;
    out += " \"";
    for (const char c : value) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    out += "\"\n";
}

// The name as other programs show a family: printable ASCII, without the
// characters that separate or match the parts of an X font name.
std::string family_of(const font_record& font) {
    // The family also goes into the FONT line, whose parts are separated by '-', so a dash inside
    // it would shift the parts behind it. Such characters become spaces: "A-B" gives "A B". The
    // exact bytes travel in the name's own property instead.
    std::string family;
    for (const std::uint8_t byte : font.name) {
        if (byte == 0) {
            break;
        }
        const bool plain = byte >= 0x20 && byte <= 0x7E && byte != '-' && byte != '"' &&
                           byte != '*' && byte != '?' && byte != ',';
        family.push_back(plain ? static_cast<char>(byte) : ' ');
    }
    const std::string_view trimmed = trim(family);
    return trimmed.empty() ? std::string("Unnamed") : std::string(trimmed);
}

// Two characters per byte value without a terminator, so entries are copied with a length of 2 and
// not as C strings.
constexpr std::array<std::array<char, 2>, 256> HEX_TEXT = [] {
    std::array<std::array<char, 2>, 256> text{};
    const char digits[] = "0123456789ABCDEF";
    for (std::size_t b = 0; b < 256; ++b) {
        text[b] = {digits[b >> 4], digits[b & 15]};
    }
    return text;
}();

// Where a character's ink lies in its cell; rows and columns from 0.
struct ink_box {
    bool any = false;
    unsigned top = 0, bottom = 0, left = 0, right = 0;
};

// A row's ink is found from both ends, so a row of ink costs two steps
// whatever its width; only blank rows are read whole.
ink_box ink_of(const font_record& font, unsigned off, unsigned w) {
    ink_box box;
    const auto chunk = [&](const std::uint8_t* row, unsigned k) {
        // The last chunk may be shorter than 8 columns. The code below counts columns from the top
        // bit, so it relies on such a chunk arriving in the high bits with zeros under it.
        return static_cast<std::uint8_t>(get_bits8(row, off + k, std::min(8u, w - k)));
    };
    for (unsigned r = 0; r < font.form_height; ++r) {
        const std::uint8_t* row = font.dat_table.data() + std::size_t{r} * font.form_width;
        unsigned k = 0;
        while (k < w && chunk(row, k) == 0) {
            k += 8;
        }
        // Also catches w = 0, so that w - 1 below cannot wrap around.
        if (k >= w) {
            continue;
        }
        const unsigned left = k + static_cast<unsigned>(std::countl_zero(chunk(row, k)));
        // Start of the last chunk: 16 for w = 20. The loop stops at chunk k at the latest, which
        // holds ink. If the chunk at 16 is 0x40, right is 16 + 7 - 6 = 17.
        unsigned last = (w - 1) / 8 * 8;
        while (chunk(row, last) == 0) {
            last -= 8;
        }
        const unsigned right = last + 7 - static_cast<unsigned>(std::countr_zero(chunk(row, last)));
        if (!box.any) {
            box = {true, r, r, left, right};
        } else {
            box.bottom = r;
            box.left = std::min(box.left, left);
            box.right = std::max(box.right, right);
        }
    }
    return box;
}

}  // namespace

font_record read_bdf_font(const char* filename) {
    const bdf_font bdf = read_file(filename);
    return lay_out(bdf, filename);
}

void write_bdf_font(const font_record& font, const char* filename) {
    output_file file(filename, "wb");
    const unsigned rows = font.form_height;
    // The baseline lies below the row that top counts from, as far down as
    // the form reaches.
    const unsigned above = std::min(unsigned{font.top} + 1, rows);
    const unsigned below = rows - above;

    // The characters that lie inside the form.
    std::vector<unsigned> codes;
    unsigned widest = 0;
    std::uint64_t width_sum = 0;
    bool monospaced = true;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        // Characters left out here appear neither in the counts nor in the output, so the loops
        // below read bits for characters within the form only.
        if (!character_in_form(font, c)) {
            continue;
        }
        const unsigned w = font.width_table[c];
        monospaced = monospaced && (codes.empty() || w == font.width_table[codes.front()]);
        codes.push_back(c);
        widest = std::max(widest, w);
        width_sum += w;
    }

    // Point size for the BDF's own size fields: the font's, when it is one.
    const int points =
        font.point >= 1 && font.point <= 1000 ? font.point : std::max(1, static_cast<int>(rows));
    // In tenths of a pixel, rounded to the nearest: widths 8, 8 and 9 give (250 + 1) / 3 = 83. A
    // font without characters would divide by zero.
    const std::int64_t average =
        codes.empty()
            ? 0
            : static_cast<std::int64_t>((width_sum * 10 + codes.size() / 2) / codes.size());
    const std::string family = family_of(font);
    const char* spacing = monospaced ? "M" : "P";

    std::string out;
    // An estimate that saves reallocations; if it falls short, the string grows as usual.
    out.reserve(4096 + codes.size() * (96 + std::size_t{rows} * (2 * ((widest + 7) / 8) + 1)));
    out += "STARTFONT 2.1\n";
    out += "FONT -GDOS-" + family + "-Medium-R-Normal--";
    append_number(out, rows);
    out += '-';
    append_number(out, points * 10);
    out += "-75-75-";
    out += spacing;
    out += '-';
    append_number(out, average);
    out += "-ISO8859-1\n";
    append_line(out, "SIZE", {points, 75, 75});
    append_line(out, "FONTBOUNDINGBOX", {widest, rows, 0, -static_cast<std::int64_t>(below)});

    // Collected apart from out, because STARTPROPERTIES has to state their number before the first
    // of them. Both helpers below keep that number in step.
    std::string properties;
    int property_count = 0;
    const auto string_property = [&](const char* name, std::string_view value) {
        append_string_property(properties, name, value);
        ++property_count;
    };
    const auto number_property = [&](const std::string& name, std::int64_t value) {
        append_line(properties, name.c_str(), {value});
        ++property_count;
    };
    string_property("FOUNDRY", "GDOS");
    string_property("FAMILY_NAME", family);
    string_property("WEIGHT_NAME", "Medium");
    string_property("SLANT", "R");
    string_property("SETWIDTH_NAME", "Normal");
    string_property("ADD_STYLE_NAME", "");
    number_property("PIXEL_SIZE", rows);
    number_property("POINT_SIZE", points * 10);
    number_property("RESOLUTION_X", 75);
    number_property("RESOLUTION_Y", 75);
    string_property("SPACING", spacing);
    number_property("AVERAGE_WIDTH", average);
    string_property("CHARSET_REGISTRY", "ISO8859");
    string_property("CHARSET_ENCODING", "1");
    number_property("FONT_ASCENT", above);
    number_property("FONT_DESCENT", below);
    number_property("CAP_HEIGHT", std::int64_t{font.ascent} + 1);
    number_property("X_HEIGHT", std::int64_t{font.half} + 1);
    for (const header_field& field : HEADER_FIELDS) {
        if (!carried(field)) {
            continue;
        }
        if (field.kind == NAME) {
            std::string quoted;
            append_quoted_name(quoted, font);
            // string_property doubles the quotes in this text; on reading, string_value undoes
            // that before name_value decodes the escapes.
            string_property(property_name(field.keyword).c_str(), quoted);
        } else if (field.kind == SIGNED_WORD) {
            // Read through the member pointer to keep the sign; field_value accepts negative
            // numbers for this reason.
            number_property(property_name(field.keyword), font.*field.signed_word);
        } else {
            number_property(property_name(field.keyword), header_word(font, field));
        }
    }
    append_line(out, "STARTPROPERTIES", {property_count});
    out += properties;
    out += "ENDPROPERTIES\n";
    // bdftopcf takes no font without glyphs: a font without characters gets
    // one blank unencoded glyph, which the reader leaves out again.
    append_line(out, "CHARS", {std::max<std::int64_t>(1, static_cast<std::int64_t>(codes.size()))});
    if (codes.empty()) {
        out +=
            "STARTCHAR empty\nENCODING -1\nSWIDTH 0 0\nDWIDTH 0 0\nBBX 0 0 0 0\nBITMAP\nENDCHAR\n";
    }

    for (const unsigned c : codes) {
        const unsigned off = font.off_table[c];
        const unsigned w = font.width_table[c];
        out += "STARTCHAR char";
        append_number(out, c);
        out += '\n';
        append_line(out, "ENCODING", {c});
        // SWIDTH is in thousandths of the point size, at 75 dots per inch and 72 points per inch,
        // rounded to the nearest. A width of 8 at 10 points gives (576000 + 375) / 750 = 768.
        append_line(out, "SWIDTH",
                    {(std::int64_t{w} * 72000 + points * 75 / 2) / (points * 75), 0});
        append_line(out, "DWIDTH", {w, 0});
        const ink_box ink = ink_of(font, off, w);
        // A blank character keeps its width through DWIDTH alone; the reader rebuilds the empty
        // cell from the advance.
        if (!ink.any) {
            out += "BBX 0 0 0 0\nBITMAP\nENDCHAR\n";
            continue;
        }
        const unsigned box_w = ink.right - ink.left + 1;
        const unsigned box_h = ink.bottom - ink.top + 1;
        // The box is just the ink, so its lower edge is relative to the baseline: with above = 12
        // and the last ink in row 13, y is 12 - 1 - 13 = -2.
        append_line(out, "BBX",
                    {box_w, box_h, ink.left,
                     static_cast<std::int64_t>(above) - 1 - static_cast<std::int64_t>(ink.bottom)});
        out += "BITMAP\n";
        const unsigned row_bytes = (box_w + 7) / 8;
        const std::size_t rows_at = out.size();
        // Grown once to the exact size, two digits per byte and a line end per row, and then
        // filled through a pointer. out must not grow again until the rows are done, as that could
        // move the memory under text.
        out.resize(rows_at + std::size_t{box_h} * (2 * row_bytes + 1));
        char* text = out.data() + rows_at;
        for (unsigned r = ink.top; r <= ink.bottom; ++r) {
            const std::uint8_t* row = font.dat_table.data() + std::size_t{r} * font.form_width;
            unsigned j = 0;
            for (; 8 * j + 8 <= box_w; ++j, text += 2) {
                std::memcpy(text, HEX_TEXT[get_bits8(row, off + ink.left + 8 * j, 8)].data(), 2);
            }
            // The remaining 1 to 7 columns still make two digits, with the unused low bits zero: a
            // box 12 wide has one full byte here and then 4 bits followed by 4 of padding.
            if (8 * j < box_w) {
                const unsigned n = box_w - 8 * j;
                std::memcpy(text, HEX_TEXT[get_bits8(row, off + ink.left + 8 * j, n)].data(), 2);
                text += 2;
            }
            *text++ = '\n';
        }
        out += "ENDCHAR\n";
    }
    out += "ENDFONT\n";
    // The text goes out in one call, after every character has been formatted.
    file.write(out);
    file.close();
}

}  // namespace glyphmint
