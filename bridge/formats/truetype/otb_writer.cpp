/*
 * Builds a bitmap-only sfnt font with a single strike. The laid-out glyphs are measured and
 * checked first, then their images go into EBDT while the start of each is noted, and those
 * offsets become the index in EBLC. Measurements, images and offsets all follow the order of the
 * laid-out glyphs, which the index relies on to pair a glyph with its image. The tables are joined
 * with the shared ones and assembled into one file, written last.
 */
#include "formats/truetype/otb_writer.h"

#include <algorithm>

#include "failure.h"

namespace glyphmint {

namespace {

// A glyph's small metrics in a strike: its ink box and advance.
struct strike_metrics {
    // bearing_x runs from the pen to the ink's left edge, bearing_y from the baseline up to its
    // top edge. A blank glyph has zeros in all but the advance.
    std::int32_t height = 0, width = 0, bearing_x = 0, bearing_y = 0, advance = 0;
};

// Ink from y_min -2 to y_max 10 gives height 12 and bearing_y 10, since the maxima lie just past
// the last inked pixel.
strike_metrics metrics_of(const sfnt_glyph& g, const char* filename) {
    strike_metrics m;
    m.advance = g.advance;
    if (g.ink) {
        m.width = g.x_max - g.x_min;
        m.height = g.y_max - g.y_min;
        m.bearing_x = g.x_min;
        m.bearing_y = g.y_max;
    }
    // Sizes and advance are stored in unsigned bytes, bearings in signed ones. The last test
    // covers the ink's bottom edge, which the line metrics store signed: bearing_y -100 and height
    // 40 each fit, but the edge at -140 does not.
    if (m.width > 255 || m.height > 255 || m.advance > 255 || m.bearing_x < -128 ||
        m.bearing_x > 127 || m.bearing_y < -128 || m.bearing_y > 127 ||
        m.bearing_y - m.height < -128) {
        fatal(
            "%s: a glyph of %dx%d pixels, advance %d, %d right of the pen and %d above the "
            "baseline: more than a bitmap strike holds",
            filename, m.width, m.height, m.advance, m.bearing_x, m.bearing_y);
    }
    return m;
}

// A glyph's image of format 1: small metrics, then its ink box's rows, each
// on whole bytes.
void put_image(const sfnt_glyph& g, const strike_metrics& m, big_endian_bytes& out) {
    out.u8(static_cast<std::uint32_t>(m.height));
    out.u8(static_cast<std::uint32_t>(m.width));
    out.i8(m.bearing_x);
    out.i8(m.bearing_y);
    out.u8(static_cast<std::uint32_t>(m.advance));
    // A blank glyph's image is the five metric bytes alone, so it still has an entry of its own
    // that carries its advance.
    if (!g.ink) {
        return;
    }
    const bitmap_glyph& glyph = *g.glyph;
    const std::size_t row_bytes = glyph_row_bytes(glyph.width);
    const std::size_t out_bytes = glyph_row_bytes(m.width);
    // Turns the ink box's corner into a column and row of the glyph's bitmap, whose rows count
    // downward while y counts up. A box with y -4 and height 16 has its top at 12, so y_max 10
    // starts at row 2.
    const std::int32_t left = g.x_min - glyph.x;
    const std::int32_t top = glyph.y + glyph.height - g.y_max;
    for (std::int32_t r = 0; r < m.height; ++r) {
        std::vector<std::uint8_t> row(out_bytes, 0);
        const std::uint8_t* in = glyph.bits.data() + static_cast<std::size_t>(top + r) * row_bytes;
        for (std::int32_t c = 0; c < m.width; ++c) {
            const auto from = static_cast<std::size_t>(left + c);
            // The leftmost pixel is the top bit: column 10 is in byte 1, shifted down by 5.
            if ((in[from / 8] >> (7 - from % 8) & 1) != 0) {
                row[static_cast<std::size_t>(c) / 8] |= static_cast<std::uint8_t>(0x80u >> (c % 8));
            }
        }
        for (const std::uint8_t b : row) {
            out.u8(b);
        }
    }
}

// A strike's line metrics, for the horizontal and the vertical alike.
void put_line_metrics(const sfnt_font& laid, const std::vector<strike_metrics>& all,
                      big_endian_bytes& out) {
    std::int32_t width_max = 0;
    std::int32_t min_origin = 0;
    std::int32_t min_advance = 0;
    std::int32_t max_before = 0;
    std::int32_t min_after = 0;
    // Lets the first inked glyph set the extremes. Compared with the starting zeros instead, a
    // font whose ink all begins at column 2 would report a smallest bearing of 0.
    bool any = false;
    for (const strike_metrics& m : all) {
        // Taken before blank glyphs are skipped, since a wide space counts towards the widest
        // advance.
        width_max = std::max({width_max, m.width, m.advance});
        if (m.width == 0) {
            continue;
        }
        // The room between the ink's right edge and the next pen position, negative when ink
        // overhangs: advance 8, bearing 1 and width 9 give -2.
        const std::int32_t after_advance = m.advance - m.bearing_x - m.width;
        min_origin = any ? std::min(min_origin, m.bearing_x) : m.bearing_x;
        min_advance = any ? std::min(min_advance, after_advance) : after_advance;
        max_before = any ? std::max(max_before, m.bearing_y) : m.bearing_y;
        min_after = any ? std::min(min_after, m.bearing_y - m.height) : m.bearing_y - m.height;
        any = true;
    }
    // Needed even after the checks on each glyph: advance 200 with ink 10 wide at the pen leaves
    // 190, stored as 127.
    const auto clamp8 = [](std::int32_t v) { return std::clamp(v, -128, 127); };
    out.i8(clamp8(laid.ascent));
    // The layout counts descent as positive downward; the strike stores it as a negative height.
    out.i8(clamp8(-laid.descent));
    out.u8(static_cast<std::uint32_t>(std::min(width_max, 255)));
    out.i8(1);  // an upright caret
    out.i8(0);
    out.i8(0);
    out.i8(clamp8(min_origin));
    out.i8(clamp8(min_advance));
    out.i8(clamp8(max_before));
    out.i8(clamp8(min_after));
    // Two bytes of padding complete the 12-byte record.
    out.i8(0);
    out.i8(0);
}

}  // namespace

std::vector<std::uint8_t> otb_bytes(const bitmap_font& font, const sfnt_options& options,
                                    const char* filename) {
    const sfnt_font laid = lay_out_sfnt(font, filename);
    // The limits differ by one because the descent is negated: -128 fits a signed byte, 128 does
    // not.
    if (laid.ascent > 127 || laid.descent > 128) {
        fatal("%s: an ascent of %d and a descent of %d pixels, more than a bitmap strike holds",
              filename, laid.ascent, laid.descent);
    }
    if (laid.pixel_size > 255) {
        fatal("%s: a strike of %d pixels to the em, more than a bitmap strike holds", filename,
              laid.pixel_size);
    }
    std::vector<strike_metrics> all;
    for (const sfnt_glyph& g : laid.glyphs) {
        all.push_back(metrics_of(g, filename));
    }
    // EBDT: its header, then every glyph's image in glyph order.
    big_endian_bytes ebdt;
    ebdt.u32(0x00020000);
    std::vector<std::uint32_t> offsets;
    for (std::size_t i = 0; i < laid.glyphs.size(); ++i) {
        // Offsets count from the end of EBDT's 4-byte header, so the first is 0. An 8x16 ink box
        // takes 5 + 16 bytes, which puts the next glyph at 21.
        offsets.push_back(static_cast<std::uint32_t>(ebdt.size() - 4));
        put_image(laid.glyphs[i], all[i], ebdt);
    }
    // One offset more than there are glyphs: an image's length is the next offset less its own,
    // and the last image needs an end too.
    offsets.push_back(static_cast<std::uint32_t>(ebdt.size() - 4));

    // EBLC: one strike of every glyph, one index subtable of format 1 (an
    // offset a glyph) for images of format 1.
    const auto last = static_cast<std::uint32_t>(laid.glyphs.size() - 1);
    // The index list follows the 8-byte table header and the one 48-byte strike record.
    const std::uint32_t list_at = 8 + 48;
    // One list entry, the subtable's header and the offsets: 3 glyphs have 4 offsets, 32 bytes in
    // all.
    const std::uint32_t list_size = 8 + 8 + 4 * static_cast<std::uint32_t>(offsets.size());
    big_endian_bytes eblc;
    eblc.u32(0x00020000);
    eblc.u32(1);
    eblc.u32(list_at);
    eblc.u32(list_size);
    eblc.u32(1);
    eblc.u32(0);
    put_line_metrics(laid, all, eblc);
    put_line_metrics(laid, all, eblc);
    eblc.u16(0);
    eblc.u16(last);
    eblc.u8(static_cast<std::uint32_t>(laid.pixel_size));
    eblc.u8(static_cast<std::uint32_t>(laid.pixel_size));
    eblc.u8(1);  // one bit a pixel
    eblc.i8(1);  // horizontal metrics
    eblc.u16(0);
    eblc.u16(last);
    // The subtable lies straight after the list's single 8-byte entry, counted from the list's
    // start.
    eblc.u32(8);
    eblc.u16(1);
    eblc.u16(1);
    eblc.u32(4);  // the images start after EBDT's header
    for (const std::uint32_t offset : offsets) {
        eblc.u32(offset);
    }

    big_endian_bytes maxp;
    // Version 0.5 holds the glyph count and no outline limits.
    maxp.u32(0x00005000);
    maxp.u16(static_cast<std::uint32_t>(laid.glyphs.size()));

    std::vector<sfnt_table> tables = shared_tables(laid, options, false, filename);
    tables.push_back(make_table("maxp", maxp.take()));
    tables.push_back(make_table("EBDT", ebdt.take()));
    tables.push_back(make_table("EBLC", eblc.take()));
    return sfnt_bytes(std::move(tables));
}

void write_otb_font(const bitmap_font& font, const font_destination& to) {
    const char* const filename = to.name();
    const std::vector<std::uint8_t> bytes =
        otb_bytes(font, sfnt_options_from_environment(), filename);
    write_font_bytes(bytes, to);
}

}  // namespace glyphmint
