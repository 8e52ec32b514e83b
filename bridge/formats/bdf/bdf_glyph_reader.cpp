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
    // The metric lines the model does not hold, as the BDF writer gives
    // them back.
    std::optional<bdf_pair> swidth;
    std::int64_t dwidth_y = 0;
    std::optional<bdf_pair> swidth1;
    std::optional<bdf_pair> dwidth1;
    std::optional<bdf_pair> vvector;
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
// is BITMAP. SWIDTH, SWIDTH1, DWIDTH1 and VVECTOR of two numbers are kept for
// the BDF writer; other words carry nothing.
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
        glyph.dwidth_y = (*metric_pair(rest))[1];
    } else if (keyword == "SWIDTH") {
        glyph.swidth = metric_pair(rest);
    } else if (keyword == "SWIDTH1") {
        glyph.swidth1 = metric_pair(rest);
    } else if (keyword == "DWIDTH1") {
        glyph.dwidth1 = metric_pair(rest);
    } else if (keyword == "VVECTOR") {
        glyph.vvector = metric_pair(rest);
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
    bool tail_swidth = false;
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
                                glyph.dwidth_y = tail.dwidth_y;
                            }
                            if (tail.swidth) {
                                glyph.swidth = tail.swidth;
                            }
                            glyph.box = tail.box;
                            return;
                        }
                        tail_start = q;
                    }
                    continue;
                }
            } else if ((x & low_bytes(7)) == SWIDTH) {
                q += 7;
                bdf_pair swidth{};
                if (plain_number(q, end, ' ', swidth[0]) && plain_number(q, end, '\n', swidth[1])) {
                    lines.skip(static_cast<std::size_t>(q - p), 1);
                    glyph.swidth = swidth;
                    ++tail_lines;
                    tail_swidth = true;
                    continue;
                }
            } else if ((x & low_bytes(7)) == DWIDTH) {
                q += 7;
                std::int64_t advance = 0;
                std::int64_t y = 0;
                if (plain_number(q, end, ' ', advance) && plain_number(q, end, '\n', y)) {
                    lines.skip(static_cast<std::size_t>(q - p), 1);
                    glyph.advance = checked_advance(lines, advance);
                    glyph.dwidth_y = y;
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
                    tail.dwidth_y = glyph.dwidth_y;
                    tail.swidth = tail_swidth ? glyph.swidth : std::nullopt;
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
// another encoding), name, advance and box of width, height and offsets, and
// in its extras the metric lines the model does not hold: SWIDTH where the
// BDF writer would not derive the same from the advance and the font's SIZE.
void set_glyph_fields(bitmap_glyph& glyph, const glyph_lines& lines, std::string_view name,
                      const font_metrics& font) {
    const std::array<std::int64_t, 4>& box = *lines.box;
    glyph.code = static_cast<std::int32_t>(*lines.code);
    glyph.name = std::string(name);
    glyph.other_code = static_cast<std::int32_t>(lines.other_code);
    glyph.advance = clamp32(*lines.advance);
    glyph.width = static_cast<std::int32_t>(box[0]);
    glyph.height = static_cast<std::int32_t>(box[1]);
    glyph.x = clamp32(box[2]);
    glyph.y = clamp32(box[3]);
    const bool swidth_kept =
        lines.swidth &&
        (font.point_size <= 0 || font.resolution_x <= 0 ||
         *lines.swidth !=
             bdf_pair{derived_swidth(glyph.advance, font.point_size, font.resolution_x), 0});
    if (swidth_kept || lines.dwidth_y != 0 || lines.swidth1 || lines.dwidth1 || lines.vvector) {
        glyph.extras.set(bdf_glyph_metrics{glyph.advance, swidth_kept ? lines.swidth : std::nullopt,
                                           lines.dwidth_y, lines.swidth1, lines.dwidth1,
                                           lines.vvector});
    }
}

}  // namespace

std::int64_t advance_value(const bdf_lines& lines, std::string_view keyword,
                           std::string_view text) {
    return checked_advance(lines, integers<2>(lines, keyword, text)[0]);
}

std::optional<bdf_pair> metric_pair(std::string_view text) {
    bdf_pair pair{};
    if (take_integer(text, pair[0]) && take_integer(text, pair[1]) && text.empty()) {
        return pair;
    }
    return std::nullopt;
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
            set_glyph_fields(kept, glyph, name, state.font.metrics);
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
