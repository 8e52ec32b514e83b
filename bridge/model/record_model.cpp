#include "model/record_model.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "failure.h"
#include "formats/gdos/gdos_reader.h"
#include "text_reader.h"
#include "text_writer.h"
#include "characters/x11_names.h"
#include "text/plain_text.h"

namespace glyphmint {

namespace {

constexpr std::uint16_t clamp16(std::int64_t v) {
    return static_cast<std::uint16_t>(std::clamp<std::int64_t>(v, 0, 0xFFFF));
}

int clamp_int(std::int64_t v) {
    return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// The name as other programs show a family: printable ASCII, without the
// characters that separate or match the parts of an X font name.
std::string family_of(const font_record& font) {
    std::string family;
    for (const std::uint8_t byte : font.name) {
        if (byte == 0) {
            break;
        }
        const bool plain = byte >= 0x20 && byte <= 0x7E && byte != '-' && byte != '"' &&
                           byte != '*' && byte != '?' && byte != ',';
        family.push_back(plain ? static_cast<char>(byte) : ' ');
    }
    const std::string_view trimmed = trim_blanks(family);
    return trimmed.empty() ? std::string("Unnamed") : std::string(trimmed);
}

bool gdos_cells(const bitmap_font& font) {
    return font.extras.find<gdos_cell_glyphs>() != nullptr;
}

std::optional<std::int64_t> number_property(const bitmap_font& font, std::string_view name) {
    const font_property* p = find_property(font, name);
    if (p == nullptr || p->is_text) {
        return std::nullopt;
    }
    return p->number;
}

// What the GLYPHMINT_ properties of a font give, each field only when present:
// the 16 bits of a word field, the bytes of the name.
struct own_fields {
    std::array<std::optional<std::uint16_t>, HEADER_FIELDS.size()> words{};
    std::optional<std::array<std::uint8_t, 32>> name;
};

own_fields own_fields_of(const bitmap_font& font) {
    own_fields own;
    for (std::size_t i = 0; i < HEADER_FIELDS.size(); ++i) {
        const header_field& field = HEADER_FIELDS[i];
        if (!carried_in_property(field)) {
            continue;
        }
        const font_property* p = find_property(font, property_name(field.keyword));
        if (p == nullptr || p->is_text != (field.kind == NAME)) {
            continue;
        }
        if (field.kind == NAME) {
            std::array<std::uint8_t, 32> bytes{};
            std::copy_n(p->text.begin(), std::min(p->text.size(), bytes.size()), bytes.begin());
            own.name = bytes;
        } else {
            own.words[i] = static_cast<std::uint16_t>(p->number & 0xFFFF);
        }
    }
    return own;
}

constexpr std::size_t field_index(std::string_view keyword) {
    return static_cast<std::size_t>(find_header_field(keyword) - HEADER_FIELDS.data());
}

constexpr std::size_t FIRST_ADE = field_index("first_ade");
constexpr std::size_t LAST_ADE = field_index("last_ade");
constexpr std::size_t MAX_CELL_WIDTH = field_index("max_cell_width");

// The GDOS name of a font of GDOS point size point and cell_height rows:
// its family with its set width, weight and slant words, from the X11
// properties, else the fields of its X11 name, else its name whole; and its
// PIXEL_SIZE where that is not the one the point size and cell give back.
std::string gdos_name_of(const bitmap_font& font, int point, unsigned cell_height) {
    std::string family = text_property(font, "FAMILY_NAME");
    std::string weight = text_property(font, "WEIGHT_NAME");
    std::string slant = text_property(font, "SLANT");
    std::string setwidth = text_property(font, "SETWIDTH_NAME");
    if (setwidth.empty()) {
        // FreeType keeps no SETWIDTH_NAME of a PCF font, but its X11 name.
        setwidth = x11_name_field(font.name, x11_field::setwidth);
    }
    if (family.empty()) {
        family = x11_name_field(font.name, x11_field::family);
        if (weight.empty()) {
            weight = x11_name_field(font.name, x11_field::weight);
        }
        if (slant.empty()) {
            slant = x11_name_field(font.name, x11_field::slant);
        }
    }
    if (family.empty()) {
        family = font.name;
    }
    const font_slant named_slant = slant.empty() ? font_slant::roman : slant_of_code(slant);
    const std::optional<std::int64_t> pixel_size = number_property(font, "PIXEL_SIZE");
    int named_pixels = 0;
    if (pixel_size && *pixel_size >= 1 && *pixel_size <= 9999 &&
        *pixel_size != x11_sizes_of(point, cell_height).pixel_size) {
        named_pixels = static_cast<int>(*pixel_size);
    }
    return gdos_name(family,
                     {weight.empty() ? "Medium" : weight, named_slant,
                      setwidth.empty() ? "Normal" : setwidth},
                     named_pixels);
}

// A kept glyph and where its ink lies.
struct kept_glyph {
    const bitmap_glyph* glyph;
    ink_extent ink;
};

// What a kept glyph puts into each row of the form: width columns of its
// cell, of which ink_width from lead on are box columns ink_left on of the
// box row on that form row; blank ones on the rows outside first_row to
// last_row, and on all rows without bits.
struct ink_row_source {
    std::size_t width = 0;
    const std::uint8_t* bits = nullptr;
    std::size_t row_bytes = 0;
    std::int64_t box_row_0 = 0;  // the box row on form row 0
    std::int64_t first_row = 0;
    std::int64_t last_row = -1;
    std::size_t lead = 0;
    std::size_t ink_left = 0;
    std::size_t ink_width = 0;
};

// The 64 bits of row from byte `at` on, as get_bits64 gives them; bytes past
// the row's row_bytes read as 0.
std::uint64_t row_bits64(const std::uint8_t* row, std::size_t row_bytes, std::size_t at) {
    if (at + 8 <= row_bytes) {
        return get_bits64(row + at);
    }
    std::uint64_t bits = 0;
    for (std::size_t i = at; i < row_bytes; ++i) {
        bits |= std::uint64_t{row[i]} << (56 - 8 * (i - at));
    }
    return bits;
}

// Appends to sink the n bits of row (row_bytes bytes) from bit `from` on:
// 64 at a time while the nine bytes that hold them lie in the row, then up
// to 56 at a time.
void put_ink(bit_sink& sink, const std::uint8_t* row, std::size_t row_bytes, std::size_t from,
             std::size_t n) {
    for (; n >= 64 && from / 8 + 9 <= row_bytes; from += 64, n -= 64) {
        const std::uint8_t* const at = row + from / 8;
        const unsigned shift = from % 8;
        std::uint64_t bits = get_bits64(at);
        if (shift != 0) {
            bits = bits << shift | at[8] >> (8 - shift);
        }
        sink.put(bits, 64);
    }
    while (n > 0) {
        const unsigned take = n < 56 ? static_cast<unsigned>(n) : 56u;
        const std::uint64_t bits =
            row_bits64(row, row_bytes, from / 8) << (from % 8) & ~std::uint64_t{0} << (64 - take);
        sink.put(bits, take);
        from += take;
        n -= take;
    }
}

// The glyphs in the code range (0 to 255, or as the properties say), the
// first of each code, in code order, with where their ink lies; the range's
// ends as the properties give them, else the codes present.
struct glyphs_in_range {
    std::vector<kept_glyph> kept;
    std::int64_t skipped = 0;  // glyphs left out, the model's glyphs_not_held among them
    unsigned low = 0;          // the range the properties give, else 0 to 255
    unsigned high = HIGHEST_CODE;
    unsigned first = 0;  // first_ade and last_ade
    unsigned last = HIGHEST_CODE;
    bool derived = false;  // some end of the range comes from the codes present
};

glyphs_in_range glyphs_in_code_range(const bitmap_font& model, const own_fields& own) {
    glyphs_in_range range;
    range.low = own.words[FIRST_ADE].value_or(0);
    range.high = own.words[LAST_ADE].value_or(HIGHEST_CODE);
    std::vector<kept_glyph>& kept = range.kept;
    range.skipped = model.glyphs_not_held;
    for (const bitmap_glyph& g : model.glyphs) {
        if (g.code == NO_CODE) {
            continue;
        }
        const auto code = static_cast<unsigned>(g.code);
        if (code >= range.low && code <= range.high && code <= HIGHEST_CODE) {
            kept.push_back({&g, {}});
        } else {
            ++range.skipped;
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const kept_glyph& a, const kept_glyph& b) {
        return a.glyph->code < b.glyph->code;
    });
    const auto twin = std::unique(
        kept.begin(), kept.end(),
        [](const kept_glyph& a, const kept_glyph& b) { return a.glyph->code == b.glyph->code; });
    range.skipped += kept.end() - twin;
    kept.erase(twin, kept.end());
    for (kept_glyph& k : kept) {
        k.ink = ink_of(*k.glyph);
    }
    range.derived = !own.words[FIRST_ADE] || !own.words[LAST_ADE];
    range.first = range.low;
    range.last = range.high;
    if (range.derived && !kept.empty()) {
        range.first =
            own.words[FIRST_ADE] ? range.low : static_cast<unsigned>(kept.front().glyph->code);
        range.last =
            own.words[LAST_ADE] ? range.high : static_cast<unsigned>(kept.back().glyph->code);
    }
    return range;
}

// The rows of the form above and below the baseline: as many as the
// metrics say and every kept glyph's ink needs.
struct baseline_rows {
    std::int64_t above = 0;
    std::int64_t below = 0;
    std::int64_t total() const { return above + below; }
};

baseline_rows rows_around_baseline(const bitmap_font& model, const std::vector<kept_glyph>& kept) {
    baseline_rows rows;
    rows.above = std::max<std::int64_t>(model.metrics.ascent, 0);
    rows.below = std::max<std::int64_t>(model.metrics.descent, 0);
    for (const kept_glyph& k : kept) {
        if (k.ink.any) {
            const bitmap_glyph& g = *k.glyph;
            rows.above = std::max(rows.above, std::int64_t{g.y} + g.height - k.ink.top);
            rows.below = std::max(rows.below, -(std::int64_t{g.y} + g.height - 1 - k.ink.bottom));
        }
    }
    return rows;
}

// Each code's cell, and what the cells come to.
struct glyph_cells {
    struct cell {
        std::int64_t left = 0;  // column of the cell's first column, from the origin
        std::int64_t width = 0;
    };
    std::array<cell, HIGHEST_CODE + 1> cells{};
    int widened = 0;  // cells widened past the advance to hold ink
    int empty = 0;    // glyphs of advance 0 given a blank column
    std::int64_t widest = 0;
    std::int64_t widest_advance = 0;
    std::int64_t columns = 0;  // of all cells together
    std::int64_t most_pre = 0;
    std::int64_t most_post = 0;
};

// The cell of each kept glyph as rule says; under OFFSETS each code's
// horizontal offsets into layout, fatal where the offset table cannot hold
// them.
glyph_cells cells_of_glyphs(const bitmap_font& model, cell_rule rule,
                            const std::vector<kept_glyph>& kept, std::int64_t rows,
                            cell_layout& layout) {
    const bool offsets = rule == cell_rule::OFFSETS;
    glyph_cells cells;
    for (const kept_glyph& k : kept) {
        const bitmap_glyph& g = *k.glyph;
        const auto code = static_cast<std::size_t>(g.code);
        glyph_cells::cell& c = cells.cells[code];
        if (offsets && gdos_cells(model) && g.width > 0) {
            // The character's own cell, as it came.
            c.left = g.x;
            c.width = g.width;
        } else {
            std::int64_t right = g.advance;
            if (k.ink.any) {
                c.left = std::min<std::int64_t>(0, std::int64_t{g.x} + k.ink.left);
                right = std::max(right, std::int64_t{g.x} + k.ink.right + 1);
                if (c.left < 0 || right > g.advance) {
                    ++cells.widened;
                }
            }
            c.width = right - c.left;
        }
        const bool drawn_blank = rule == cell_rule::TEXT_FILE && rows > 0;
        if (offsets || (gdos_cells(model) && (c.width > 0 || !drawn_blank))) {
            // A character of width 0, or of no rows, is kept as it is; a
            // GDOS file holds either, and so does a record.
        } else if (rows == 0) {
            c.width = 0;
        } else if (c.width == 0) {
            // A blank column lets the character's text form read back.
            c.width = 1;
            ++cells.empty;
        }
        cells.widest = std::max(cells.widest, c.width);
        cells.widest_advance = std::max<std::int64_t>(cells.widest_advance, g.advance);
        cells.columns += c.width;
        if (offsets) {
            const std::int64_t pre = -c.left;
            const std::int64_t post = c.width - pre - g.advance;
            if (pre < INT8_MIN || pre > INT8_MAX || post < INT8_MIN || post > INT8_MAX) {
                fatal_in_file(
                    "glyph %d: its ink lies %lld pixels left of its pen and ends %lld pixels "
                    "past its advance; the horizontal offset table holds -128 to 127",
                    g.code, static_cast<long long>(pre), static_cast<long long>(post));
            }
            layout.pre[code] = static_cast<std::int8_t>(pre);
            layout.post[code] = static_cast<std::int8_t>(post);
            layout.offsets = layout.offsets || pre != 0 || post != 0;
            cells.most_pre = std::max(cells.most_pre, pre);
            cells.most_post = std::max(cells.most_post, post);
        }
    }
    return cells;
}

// The header as the font describes it, then the GLYPHMINT_ properties.
void describe_header(font_record& font, const bitmap_font& model, const own_fields& own,
                     cell_rule rule, const glyphs_in_range& range, const baseline_rows& rows,
                     const glyph_cells& cells, bool has_offsets) {
    const bool offsets = rule == cell_rule::OFFSETS;
    const std::optional<std::int64_t> point_size = number_property(model, "POINT_SIZE");
    const std::optional<std::int64_t> cap_height = number_property(model, "CAP_HEIGHT");
    const std::optional<std::int64_t> x_height = number_property(model, "X_HEIGHT");
    font.font_id = 1;
    font.point = static_cast<std::int16_t>(
        std::clamp<std::int64_t>(point_size ? *point_size / 10 : rows.total(), -32768, 32767));
    const std::string name = gdos_name_of(model, font.point, clamp16(rows.total()));
    std::copy(name.begin(), name.end(), font.name.begin());
    font.first_ade = static_cast<std::uint16_t>(range.first);
    font.last_ade = static_cast<std::uint16_t>(range.last);
    font.top = clamp16(rows.above - 1);
    font.ascent = cap_height ? clamp16(*cap_height - 1) : font.top;
    font.half = x_height ? clamp16(*x_height - 1) : font.ascent;
    font.descent = clamp16(rows.below);
    font.bottom = clamp16(rows.below);
    font.max_char_width = clamp16(offsets ? cells.widest_advance : cells.widest);
    font.max_cell_width = clamp16(cells.widest);
    if (has_offsets) {
        font.left_offset = clamp16(cells.most_pre);
        font.right_offset = clamp16(cells.most_post);
    }
    font.thicken = 1;
    font.ul_size = 1;
    font.lighten = 0x5555;
    font.skew = 0x5555;
    // Every cell alike, or, where offsets may move the pen, every advance.
    const auto spacing_of = [&](const kept_glyph& k) {
        return offsets ? std::int64_t{k.glyph->advance}
                       : cells.cells[static_cast<std::size_t>(k.glyph->code)].width;
    };
    bool monospaced = !range.kept.empty();
    for (const kept_glyph& k : range.kept) {
        monospaced = monospaced && spacing_of(k) == spacing_of(range.kept.front());
    }
    font.flags = monospaced ? FLAG_MONOSPACED : 0;
    for (std::size_t i = 0; i < HEADER_FIELDS.size(); ++i) {
        if (own.words[i]) {
            set_header_word(font, HEADER_FIELDS[i], *own.words[i]);
        }
    }
    if (own.name) {
        font.name = *own.name;
    }
    font.form_height = clamp16(rows.total());
}

// The checks of the true sizes, where the record's fields would clamp them:
// under OFFSETS what a GDOS file's offsets and form hold (and its flag of
// the offset table set to match), else what glyphmint's forms hold, then
// the converter's checks and what only a font of another format can get
// wrong.
void check_cell_sizes(font_record& font, const own_fields& own, cell_rule rule, std::int64_t rows,
                      const glyph_cells& cells, bool has_offsets) {
    const std::int64_t cell_width = own.words[MAX_CELL_WIDTH] ? font.max_cell_width : cells.widest;
    if (rule == cell_rule::OFFSETS) {
        // A GDOS file says itself whether it has the table.
        font.flags = static_cast<std::uint16_t>(font.flags & ~FLAG_HORIZONTAL_OFFSETS);
        if (has_offsets) {
            font.flags |= FLAG_HORIZONTAL_OFFSETS;
        }
        if (font.last_ade > HIGHEST_CODE || font.first_ade > font.last_ade) {
            fatal_detailed("wrong char range", "wrong char range : first = %d, last = %d",
                           font.first_ade, font.last_ade);
        }
        // The end entry may not be the mark of an absent code.
        if (cells.columns >= OFF_ABSENT) {
            fatal_in_file(
                "the glyphs' cells take %lld columns, more than the %u that 16-bit offsets reach",
                static_cast<long long>(cells.columns), unsigned{OFF_ABSENT} - 1);
        }
        if (rows > 0xFFFF || (cells.columns + 7) / 8 * rows > std::int64_t{GDOS_MAX_FORM_BYTES}) {
            fatal_in_file(
                "a form of %lld columns and %lld rows is more than the %zu MiB the bridge reads",
                static_cast<long long>(cells.columns), static_cast<long long>(rows),
                GDOS_MAX_FORM_BYTES >> 20);
        }
        return;
    }
    if (cell_width >= SIZE_LIMIT || rows >= SIZE_LIMIT) {
        fatal_in_file(
            "a font of cells %lld pixels wide and %lld rows: TXT and C hold cells of under "
            "%u columns and %u rows; convert it to BDF or FNT",
            static_cast<long long>(std::max<std::int64_t>(cell_width, cells.widest)),
            static_cast<long long>(rows), SIZE_LIMIT, SIZE_LIMIT);
    }
    check_header(font, ONE_CODE_ALLOWED);
    if (cells.widest > WIDEST_PACKED_CELL) {
        fail_font_size(clamp_int(cells.widest), clamp_int(rows),
                       "a glyph's cell is " + std::to_string(cells.widest) +
                           " pixels wide; the widest a GDOS font holds is " +
                           std::to_string(WIDEST_PACKED_CELL));
    }
    // A text file's rows are as wide as the cells the glyphs take, whatever
    // width the header gives (a header may say cells of 8 where a glyph is
    // 100 wide), and the text reader takes rows of at most MAX_ROW_CELLS.
    if (rule == cell_rule::TEXT_FILE && cells.widest > MAX_ROW_CELLS) {
        fatal_in_file(
            "a glyph's cell is %lld pixels wide; the text form holds rows of at most %d "
            "columns; convert it to BDF or FNT",
            static_cast<long long>(cells.widest), MAX_ROW_CELLS);
    }
}

// The warnings of what the cells change: glyphs left out, spacings widened
// (but where offsets keep them) and glyphs given a blank column.
void warn_of_changes(cell_rule rule, const glyphs_in_range& range, const glyph_cells& cells) {
    if (range.skipped > 0) {
        warn("skipped %s glyph%s with codes outside %u..%u\n",
             std::to_string(range.skipped).c_str(), plural(range.skipped), range.low, range.high);
    }
    if (cells.widened > 0 && rule != cell_rule::OFFSETS) {
        warn("the spacing of %d glyph%s changes: widened to hold ink outside the advance\n",
             cells.widened, plural(cells.widened));
    }
    if (cells.empty > 0) {
        warn("gave %d glyph%s of advance 0 one blank column\n", cells.empty, plural(cells.empty));
    }
}

// Draws the form: present codes side by side from column 0 in code order;
// then each row of the form is the kept glyphs' cell rows one after another,
// blank but for a glyph's ink.
void draw_form(font_record& font, const std::vector<kept_glyph>& kept, const baseline_rows& rows,
               const glyph_cells& cells) {
    const std::int64_t above = rows.above;
    font.off_table.fill(OFF_ABSENT);
    font.off_table[256] = 0;
    std::vector<ink_row_source> sources;
    sources.reserve(kept.size());
    for (const kept_glyph& k : kept) {
        const bitmap_glyph& g = *k.glyph;
        const auto code = static_cast<std::size_t>(g.code);
        const glyph_cells::cell& c = cells.cells[code];
        font.off_table[code] = 0;
        font.width_table[code] = static_cast<std::uint16_t>(c.width);
        ink_row_source& source = sources.emplace_back();
        source.width = static_cast<std::size_t>(c.width);
        if (!k.ink.any) {
            continue;
        }
        // Box row r lies on form row above - (y + height - r).
        source.bits = g.bits.data();
        source.row_bytes = glyph_row_bytes(g.width);
        source.box_row_0 = g.y + g.height - above;
        source.first_row = above - (g.y + g.height - k.ink.top);
        source.last_row = above - (g.y + g.height - k.ink.bottom);
        source.lead = static_cast<std::size_t>(std::int64_t{g.x} + k.ink.left - c.left);
        source.ink_left = static_cast<std::size_t>(k.ink.left);
        source.ink_width = static_cast<std::size_t>(k.ink.right - k.ink.left + 1);
        assert(source.first_row >= 0 && source.last_row < rows.total());
        assert(source.lead + source.ink_width <= source.width);
    }
    place_in_code_order(font);
    for (std::size_t form_row = 0; form_row < font.form_height; ++form_row) {
        bit_sink sink{font.dat_table.data() + form_row * font.form_width};
        const auto row = static_cast<std::int64_t>(form_row);
        for (const ink_row_source& source : sources) {
            if (source.bits == nullptr || row < source.first_row || row > source.last_row) {
                sink.skip(source.width);
                continue;
            }
            sink.skip(source.lead);
            put_ink(
                sink,
                source.bits + static_cast<std::size_t>(row + source.box_row_0) * source.row_bytes,
                source.row_bytes, source.ink_left, source.ink_width);
            sink.skip(source.width - source.lead - source.ink_width);
        }
        sink.finish();
    }
}

}  // namespace

std::string property_name(std::string_view keyword) {
    std::string name = "GLYPHMINT_";
    for (const char c : keyword) {
        name.push_back(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
    }
    return name;
}

bool carried_in_property(const header_field& field) {
    return field.in_text && field.kind != FILE_POSITION &&
           std::string_view(field.keyword) != "form_height";
}

bitmap_font font_from_record(const font_record& font) {
    bitmap_font model;
    model.extras.set(gdos_cell_glyphs{});
    const unsigned rows = font.form_height;
    // The baseline lies below the row that top counts from, as far down as
    // the form reaches.
    const unsigned above = std::min(unsigned{font.top} + 1, rows);
    const unsigned below = rows - above;

    std::uint64_t width_sum = 0;
    bool monospaced = true;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        if (!character_in_form(font, c)) {
            continue;
        }
        const unsigned off = font.off_table[c];
        const unsigned w = font.width_table[c];
        monospaced =
            monospaced && (model.glyphs.empty() || std::cmp_equal(w, model.glyphs.front().advance));
        width_sum += w;
        bitmap_glyph glyph;
        glyph.code = static_cast<std::int32_t>(c);
        glyph.advance = static_cast<std::int32_t>(w);
        glyph.y = -static_cast<std::int32_t>(below);
        glyph.width = static_cast<std::int32_t>(w);
        glyph.height = static_cast<std::int32_t>(rows);
        const std::size_t row_bytes = glyph_row_bytes(glyph.width);
        glyph.bits = alloc_zeroed(row_bytes * rows);
        for (unsigned r = 0; r < rows; ++r) {
            copy_bits(font.dat_table.data() + std::size_t{r} * font.form_width, font.form_width,
                      off, w, glyph.bits.data() + std::size_t{r} * row_bytes);
        }
        model.glyphs.push_back(std::move(glyph));
    }

    // The name's weight, slant and set width words go to the X11 properties;
    // the sizes are made to agree.
    const named_style named = style_of_name(family_of(font));
    const std::string& family = named.family.empty() ? std::string("Unnamed") : named.family;
    x11_sizes sizes = x11_sizes_of(font.point, rows);
    if (named.pixel_size != 0) {
        sizes.pixel_size = named.pixel_size;
    }
    const std::size_t count = model.glyphs.size();
    const std::int64_t average =
        count == 0 ? 0 : static_cast<std::int64_t>((width_sum * 10 + count / 2) / count);
    const char* spacing = monospaced ? "M" : "P";
    const std::string slant(slant_code(named.style.slant));

    // A GDOS font's codes name no characters by themselves.
    model.name = "-GDOS-" + family + '-' + named.style.weight + '-' + slant + '-' +
                 named.style.setwidth + "--" +
                 std::to_string(sizes.pixel_size) + '-' + std::to_string(sizes.point_size) + '-' +
                 std::to_string(sizes.resolution) + '-' + std::to_string(sizes.resolution) + '-' +
                 spacing + '-' + std::to_string(average) + "-FontSpecific-0";
    model.metrics = {static_cast<std::int32_t>(above), static_cast<std::int32_t>(below),
                     sizes.size_point, sizes.resolution, sizes.resolution};
    add_text_property(model, "FOUNDRY", "GDOS");
    add_text_property(model, "FAMILY_NAME", family);
    add_text_property(model, "WEIGHT_NAME", named.style.weight);
    add_text_property(model, "SLANT", slant);
    add_text_property(model, "SETWIDTH_NAME", named.style.setwidth);
    add_text_property(model, "ADD_STYLE_NAME", "");
    add_number_property(model, "PIXEL_SIZE", sizes.pixel_size);
    add_number_property(model, "POINT_SIZE", sizes.point_size);
    add_number_property(model, "RESOLUTION_X", sizes.resolution);
    add_number_property(model, "RESOLUTION_Y", sizes.resolution);
    add_text_property(model, "SPACING", spacing);
    add_number_property(model, "AVERAGE_WIDTH", average);
    add_text_property(model, "CHARSET_REGISTRY", "FONTSPECIFIC");
    add_text_property(model, "CHARSET_ENCODING", "0");
    add_number_property(model, "FONT_ASCENT", above);
    add_number_property(model, "FONT_DESCENT", below);
    add_number_property(model, "CAP_HEIGHT", std::int64_t{font.ascent} + 1);
    add_number_property(model, "X_HEIGHT", std::int64_t{font.half} + 1);
    for (const header_field& field : HEADER_FIELDS) {
        if (!carried_in_property(field)) {
            continue;
        }
        const std::string name = property_name(field.keyword);
        if (field.kind == NAME) {
            std::size_t length = font.name.size();
            while (length > 0 && font.name[length - 1] == 0) {
                --length;
            }
            add_text_property(
                model, name,
                std::string_view(reinterpret_cast<const char*>(font.name.data()), length));
        } else if (field.kind == SIGNED_WORD) {
            add_number_property(model, name, font.*field.signed_word);
        } else {
            add_number_property(model, name, header_word(font, field));
        }
    }
    return model;
}

font_record record_from_font(const bitmap_font& model) {
    return cells_of_font(model, cell_rule::TEXT_FORM).record;
}

font_record text_record_from_font(const bitmap_font& model) {
    return cells_of_font(model, cell_rule::TEXT_FILE).record;
}

cell_layout cells_of_font(const bitmap_font& model, cell_rule rule) {
    const own_fields own = own_fields_of(model);
    const glyphs_in_range range = glyphs_in_code_range(model, own);
    const baseline_rows rows = rows_around_baseline(model, range.kept);
    cell_layout layout;
    const glyph_cells cells = cells_of_glyphs(model, rule, range.kept, rows.total(), layout);
    font_record& font = layout.record;
    describe_header(font, model, own, rule, range, rows, cells, layout.offsets);
    check_cell_sizes(font, own, rule, rows.total(), cells, layout.offsets);
    if (range.derived && range.kept.empty()) {
        fatal_in_file("the font has no glyph with a code from %u to %u", range.low, range.high);
    }
    warn_of_changes(rule, range, cells);
    draw_form(font, range.kept, rows, cells);
    return layout;
}

}  // namespace glyphmint
