#include "formats/truetype/truetype_writer.h"

#include <algorithm>
#include <cstdlib>

#include "failure.h"
#include "formats/truetype/pixel_outline.h"

namespace glyphmint {

namespace {

// What maxp counts of the glyphs.
struct glyph_counts {
    std::size_t points = 0;
    std::size_t contours = 0;
};

// One coordinate step of a point: its flag bits and bytes.
void put_step(std::int32_t step, std::uint8_t short_bit, std::uint8_t same_bit, std::uint8_t& flag,
              big_endian_bytes& bytes) {
    if (step == 0) {
        flag = static_cast<std::uint8_t>(flag | same_bit);
    } else if (std::abs(step) <= 255) {
        flag = static_cast<std::uint8_t>(flag | short_bit | (step > 0 ? same_bit : 0));
        bytes.u8(static_cast<std::uint32_t>(std::abs(step)));
    } else {
        bytes.i16(step);
    }
}

// The glyf entry of a glyph: a simple glyph of the outline's contours, in
// font units, without instructions; nothing for a glyph without ink.
std::vector<std::uint8_t> glyph_entry(const sfnt_glyph& g, std::int32_t unit, glyph_counts& counts,
                                      const char* filename) {
    if (!g.ink) {
        return {};
    }
    const pixel_outline outline = trace_ink(*g.glyph);
    std::size_t points = 0;
    for (const auto& contour : outline) {
        points += contour.size();
    }
    if (points > 0xFFFF || outline.size() > 0x7FFF) {
        fatal("%s: a glyph of %zu corners in %zu outlines, more than a TrueType glyph holds",
              filename, points, outline.size());
    }
    counts.points = std::max(counts.points, points);
    counts.contours = std::max(counts.contours, outline.size());
    big_endian_bytes out;
    out.i16(static_cast<std::int32_t>(outline.size()));
    out.i16(g.x_min * unit);
    out.i16(g.y_min * unit);
    out.i16(g.x_max * unit);
    out.i16(g.y_max * unit);
    std::size_t end = 0;
    for (const auto& contour : outline) {
        end += contour.size();
        out.u16(static_cast<std::uint32_t>(end - 1));
    }
    out.u16(0);
    std::vector<std::uint8_t> flags;
    big_endian_bytes xs;
    big_endian_bytes ys;
    outline_point at{0, 0};
    for (const auto& contour : outline) {
        for (const outline_point& p : contour) {
            std::uint8_t flag = 0x01;  // on the curve
            put_step((p.x - at.x) * unit, 0x02, 0x10, flag, xs);
            put_step((p.y - at.y) * unit, 0x04, 0x20, flag, ys);
            flags.push_back(flag);
            at = p;
        }
    }
    for (const std::uint8_t f : flags) {
        out.u8(f);
    }
    out.append(xs.bytes());
    out.append(ys.bytes());
    while (out.size() % 4 != 0) {
        out.u8(0);
    }
    return out.take();
}

std::vector<std::uint8_t> maxp_table(std::size_t glyphs, const glyph_counts& counts) {
    big_endian_bytes out;
    out.u32(0x00010000);
    out.u16(static_cast<std::uint32_t>(glyphs));
    out.u16(static_cast<std::uint32_t>(counts.points));
    out.u16(static_cast<std::uint32_t>(counts.contours));
    out.u16(0);  // no composite glyphs
    out.u16(0);
    out.u16(2);  // the twilight zone and the glyph's
    out.u16(0);  // no twilight points, storage, functions or instruction definitions
    out.u16(0);
    out.u16(0);
    out.u16(0);
    out.u16(2);  // the two values prep pushes
    out.u16(0);  // no glyph instructions
    out.u16(0);  // no components
    out.u16(0);
    return out.take();
}

// The control value program: INSTCTRL with selector 1 and value 1, which
// turns grid-fitting off at every size. The outlines lie on the pixel grid
// at P and its multiples already; and a TrueType font without any program
// is given FreeType's automatic hinter by default, which moves edges that
// need no moving.
std::vector<std::uint8_t> prep_table() {
    return {0xB1, 0x01, 0x01, 0x8E};  // PUSHB[1] 1 1, INSTCTRL
}

// Every size drawn without grid-fitting or grey: the pixels stay crisp.
std::vector<std::uint8_t> gasp_table() {
    big_endian_bytes out;
    out.u16(1);
    out.u16(1);
    out.u16(0xFFFF);
    out.u16(0);
    return out.take();
}

}  // namespace

std::vector<std::uint8_t> truetype_bytes(const bitmap_font& font, const sfnt_options& options,
                                         const char* filename) {
    const sfnt_font laid = lay_out_sfnt(font, filename);
    big_endian_bytes glyf;
    big_endian_bytes loca;
    glyph_counts counts;
    for (const sfnt_glyph& g : laid.glyphs) {
        loca.u32(static_cast<std::uint32_t>(glyf.size()));
        glyf.append(glyph_entry(g, laid.unit, counts, filename));
    }
    loca.u32(static_cast<std::uint32_t>(glyf.size()));
    std::vector<sfnt_table> tables = shared_tables(laid, options, true, filename);
    tables.push_back(make_table("maxp", maxp_table(laid.glyphs.size(), counts)));
    tables.push_back(make_table("glyf", glyf.take()));
    tables.push_back(make_table("loca", loca.take()));
    tables.push_back(make_table("gasp", gasp_table()));
    tables.push_back(make_table("prep", prep_table()));
    return sfnt_bytes(std::move(tables));
}

void write_truetype_font(const bitmap_font& font, const font_destination& to) {
    const char* const filename = to.name();
    const std::vector<std::uint8_t> bytes =
        truetype_bytes(font, sfnt_options_from_environment(), filename);
    write_font_bytes(bytes, to);
}

}  // namespace glyphmint
