#include "formats/bdf/bdf_glyph_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "formats/bdf/bdf_rows.h"

namespace glyphmint::bdf {

namespace {

// The largest glyph of a code past 255 whose rows go to a scratch block when
// it is only checked; a larger one's are checked line by line.
constexpr std::size_t DROPPED_ROWS_LIMIT = 64 * 1024;

// What a glyph's lines before BITMAP said.
struct glyph_lines {
    std::optional<std::int64_t> code;
    std::int64_t other_code = NO_CODE;  // a code of another encoding (ENCODING -1 N)
    std::optional<std::int64_t> advance;
    std::optional<std::array<std::int64_t, 4>> box;  // width, height, x and y offset
};

// The checks of the lines a glyph has before BITMAP, each made once for a
// line of either form, on the line just taken.

void take_encoding(const bdf_lines& lines, font_state& state, glyph_lines& glyph, std::int64_t n,
                   std::int64_t alternative) {
    if (n >= 0 && n <= HIGHEST_CODE) {
        if (state.seen[static_cast<std::size_t>(n)]) {
            lines.fail("code %s given twice", std::to_string(n).c_str());
        }
        state.seen[static_cast<std::size_t>(n)] = true;
    }
    glyph.code = n;
    if (n == NO_CODE && alternative >= 0 && alternative <= MAX_CODE) {
        glyph.other_code = alternative;
    }
}

std::int64_t checked_advance(const bdf_lines& lines, std::int64_t advance) {
    if (advance < 0) {
        lines.fail("DWIDTH: negative advance %s", std::to_string(advance).c_str());
    }
    return advance;
}

void take_box(const bdf_lines& lines, glyph_lines& glyph, const std::array<std::int64_t, 4>& box) {
    if (box[0] < 0 || box[1] < 0) {
        lines.fail("BBX: negative size");
    }
    glyph.box = box;
}

// Takes the next line of a glyph before its bitmap as a line; true when it
// is BITMAP. SWIDTH, SWIDTH1, DWIDTH1, VVECTOR and other words carry nothing
// the model holds.
[[gnu::noinline]] bool take_glyph_line(bdf_lines& lines, font_state& state, glyph_lines& glyph) {
    std::string_view keyword;
    std::string_view rest;
    if (!next_statement(lines, keyword, rest)) {
        lines.fail("the file ends inside a glyph");
    }
    if (keyword == "ENCODING") {
        std::int64_t n = 0;
        std::int64_t alternative = NO_CODE;
        if (!take_integer(rest, n) || (!rest.empty() && !take_integer(rest, alternative)) ||
            !rest.empty()) {
            lines.fail("ENCODING: bad number");
        }
        take_encoding(lines, state, glyph, n, alternative);
    } else if (keyword == "DWIDTH") {
        glyph.advance = advance_value(lines, keyword, rest);
    } else if (keyword == "BBX") {
        take_box(lines, glyph, integers<4>(lines, keyword, rest));
    } else if (keyword == "BITMAP") {
        return true;
    } else if (keyword == "ENDCHAR") {
        lines.fail("ENDCHAR before BITMAP");
    } else if (keyword == "STARTCHAR" || keyword == "ENDFONT") {
        lines.fail("%.*s inside a glyph", static_cast<int>(keyword.size()), keyword.data());
    }
    return false;
}

// Takes a glyph's lines after STARTCHAR through BITMAP. A line in the plain
// form is taken where it stands in the buffer: ENCODING with one or two
// numbers, SWIDTH, DWIDTH with two and BBX with four, and BITMAP, each ended
// by LF alone, with one space between words and numbers as plain_number
// takes them. Any other line (a COMMENT, a blank, a CR, a sign, a line the
// buffer does not hold whole) is taken as a line; before such a line, which
// may refill the buffer, the name is kept apart in held.
void take_glyph_lines(bdf_lines& lines, font_state& state, glyph_lines& glyph,
                      std::string_view& name, std::string& held) {
    static constexpr std::uint64_t ENCODING = line_start("ENCODING");
    static constexpr std::uint64_t SWIDTH = line_start("SWIDTH ");
    static constexpr std::uint64_t DWIDTH = line_start("DWIDTH ");
    static constexpr std::uint64_t BBX = line_start("BBX ");
    static constexpr std::uint64_t BITMAP = line_start("BITMAP\n");
    glyph_tail& tail = state.tail;
    // While every line since a first line of ENCODING is plain: where they
    // start in the buffer, how many and what they gave.
    const char* tail_start = nullptr;
    std::int64_t tail_lines = 0;
    bool tail_advance = false;
    bool tail_box = false;
    bool held_apart = false;
    for (bool first = true;; first = false) {
        const std::string_view buffered = lines.buffered_before_nul();
        const char* const p = buffered.data();
        const char* const end = p + buffered.size();
        if (end - p >= 8) {
            const std::uint64_t x = load_little64(p);
            const char* q = p;
            if (x == ENCODING) {
                q += 8;
                std::int64_t n = 0;
                std::int64_t alternative = NO_CODE;
                const bool spaced = q < end && *q == ' ';
                q += spaced ? 1 : 0;
                if (spaced &&
                    (plain_number(q, end, '\n', n) ||
                     (plain_number(q, end, ' ', n) && plain_number(q, end, '\n', alternative)))) {
                    lines.skip(static_cast<std::size_t>(q - p), 1);
                    take_encoding(lines, state, glyph, n, alternative);
                    tail_start = nullptr;
                    if (first) {
                        if (tail.size != 0 && static_cast<std::size_t>(end - q) >= tail.size &&
                            std::memcmp(q, tail.bytes.data(), tail.size) == 0) {
                            // The same lines give the same.
                            lines.skip(tail.size, tail.lines);
                            if (tail.advance) {
                                glyph.advance = tail.advance;
                            }
                            glyph.box = tail.box;
                            return;
                        }
                        tail_start = q;
                    }
                    continue;
                }
            } else if ((x & low_bytes(7)) == SWIDTH) {
                // Its numbers carry nothing the model holds.
                const char* const line_end = find_line_end(p + 7, std::min(end, p + PLAIN_LINE));
                if (line_end != nullptr) {
                    lines.skip(static_cast<std::size_t>(line_end + 1 - p), 1);
                    ++tail_lines;
                    continue;
                }
            } else if ((x & low_bytes(7)) == DWIDTH) {
                q += 7;
                std::int64_t advance = 0;
                std::int64_t ignored = 0;
                if (plain_number(q, end, ' ', advance) && plain_number(q, end, '\n', ignored)) {
                    lines.skip(static_cast<std::size_t>(q - p), 1);
                    glyph.advance = checked_advance(lines, advance);
                    ++tail_lines;
                    tail_advance = true;
                    continue;
                }
            } else if ((x & low_bytes(4)) == BBX) {
                q += 4;
                std::array<std::int64_t, 4> box{};
                if (plain_number(q, end, ' ', box[0]) && plain_number(q, end, ' ', box[1]) &&
                    plain_number(q, end, ' ', box[2]) && plain_number(q, end, '\n', box[3])) {
                    lines.skip(static_cast<std::size_t>(q - p), 1);
                    take_box(lines, glyph, box);
                    ++tail_lines;
                    tail_box = true;
                    continue;
                }
            } else if ((x & low_bytes(7)) == BITMAP) {
                lines.skip(7, 1);
                if (tail_start != nullptr &&
                    static_cast<std::size_t>(p + 7 - tail_start) <= tail.bytes.size()) {
                    tail.size = static_cast<std::size_t>(p + 7 - tail_start);
                    std::memcpy(tail.bytes.data(), tail_start, tail.size);
                    tail.lines = tail_lines + 1;
                    tail.advance = tail_advance ? glyph.advance : std::nullopt;
                    tail.box = tail_box ? glyph.box : std::nullopt;
                }
                return;
            }
        }
        tail_start = nullptr;
        if (!held_apart) {
            held = name;
            name = held;
            held_apart = true;
        }
        if (take_glyph_line(lines, state, glyph)) {
            return;
        }
    }
}

// How a glyph whose BITMAP line has been taken is read.
enum class glyph_fate {
    KEPT,
    NOT_HELD,  // a code or box past the model's bounds: checked and counted
    DROPPED,   // a code past 255 read for a GDOS form: checked and counted
};

// The checks of a glyph's BITMAP line: what the lines before it must have
// said, and what the glyph's code and box allow.
glyph_fate fate_at_bitmap(const bdf_lines& lines, const font_state& state,
                          const glyph_lines& glyph) {
    if (!glyph.code) {
        lines.fail("BITMAP before ENCODING");
    }
    if (!glyph.box) {
        lines.fail("BITMAP before BBX");
    }
    if (!glyph.advance) {
        lines.fail("BITMAP before DWIDTH");
    }
    const std::int64_t code = *glyph.code;
    const auto [w, h, x, y] = *glyph.box;
    if (code < NO_CODE || code > MAX_CODE || w > MAX_GLYPH_SIDE || h > MAX_GLYPH_SIDE) {
        return glyph_fate::NOT_HELD;
    }
    if (state.past_gdos_dropped && code > HIGHEST_CODE) {
        return glyph_fate::DROPPED;
    }
    return glyph_fate::KEPT;
}

// Gives a glyph what its lines before BITMAP said: its code (and a code of
// another encoding), name, advance and box of width, height and offsets.
void set_glyph_fields(bitmap_glyph& glyph, const glyph_lines& lines, std::string_view name) {
    const std::array<std::int64_t, 4>& box = *lines.box;
    glyph.code = static_cast<std::int32_t>(*lines.code);
    glyph.name = std::string(name);
    glyph.other_code = static_cast<std::int32_t>(lines.other_code);
    glyph.advance = clamp32(*lines.advance);
    glyph.width = static_cast<std::int32_t>(box[0]);
    glyph.height = static_cast<std::int32_t>(box[1]);
    glyph.x = clamp32(box[2]);
    glyph.y = clamp32(box[3]);
}

}  // namespace

std::int64_t advance_value(const bdf_lines& lines, std::string_view keyword,
                           std::string_view text) {
    return checked_advance(lines, integers<2>(lines, keyword, text)[0]);
}

void read_glyph(bdf_lines& lines, font_state& state, std::string_view name,
                const std::optional<std::int64_t>& font_dwidth) {
    glyph_lines glyph;
    glyph.advance = font_dwidth;
    std::string held;
    take_glyph_lines(lines, state, glyph, name, held);
    const glyph_fate fate = fate_at_bitmap(lines, state, glyph);
    const auto [w, h, x, y] = *glyph.box;
    switch (fate) {
        case glyph_fate::KEPT: {
            // Built where the model keeps it; a failure drops the whole font.
            bitmap_glyph& kept = state.font.glyphs.emplace_back();
            set_glyph_fields(kept, glyph, name);
            kept.bits.resize(row_bytes_of(w) * static_cast<std::size_t>(h));
            read_rows(lines, kept.bits.data(), w, h);
            return;
        }
        case glyph_fate::DROPPED: {
            ++state.font.glyphs_not_held;
            const std::size_t size = row_bytes_of(w) * static_cast<std::size_t>(h);
            std::vector<std::uint8_t>& rows = state.dropped_rows;
            if (size <= DROPPED_ROWS_LIMIT && rows.size() < size) {
                rows.resize(size);
            }
            read_rows(lines, size <= DROPPED_ROWS_LIMIT ? rows.data() : nullptr, w, h);
            return;
        }
        case glyph_fate::NOT_HELD:
            ++state.font.glyphs_not_held;
            read_rows(lines, nullptr, w, h);
            return;
    }
}

}  // namespace glyphmint::bdf
