/*
 * Turns a bitmap font into a laid-out sfnt font and builds the tables that do not depend on how
 * glyph shapes are stored. lay_out_sfnt() comes first: it settles the em, assigns characters to
 * glyphs, fixes the glyph order and picks how many font units make a pixel. shared_tables() then
 * passes that result to one builder for each table, and the builders read it without changing it.
 * Measurements stay in pixels until a builder multiplies them by the unit, so the 16-bit limits
 * checked during layout are what keep the written fields in range. The laid-out font points into
 * the source bitmap_font, which must outlive it.
 */
#include "formats/truetype/sfnt_font.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "characters/character_mapping.h"
#include "characters/code_points.h"
#include "characters/x11_names.h"
#include "failure.h"

namespace glyphmint {

namespace {

// Seconds from 1904, where the head table's dates count from, to 1970.
constexpr std::int64_t SECONDS_1904_TO_1970 = 2082844800;

// The most glyphs a font holds besides .notdef.
constexpr std::size_t MAX_GLYPHS = 65534;

// Besides surrogates, 0xFFFF is refused because cmap_format_4() uses it for its closing segment.
// Takes a signed 64-bit value so that negative codes can be tested before any cast.
bool is_character(std::int64_t c) {
    return c >= 0 && c <= MAX_CODE && (c < 0xD800 || c > 0xDFFF) && c != 0xFFFF;
}

// A property that exists but holds a number counts as missing, the same as an absent one.
std::string text_of(const bitmap_font& font, std::string_view name) {
    const font_property* p = find_property(font, name);
    return p != nullptr && p->is_text ? p->text : std::string();
}

// Gives 0 for a missing or textual property, so callers treat 0 as "not set".
std::int64_t number_of(const bitmap_font& font, std::string_view name) {
    const font_property* p = find_property(font, name);
    return p != nullptr && !p->is_text ? p->number : 0;
}

// The code points of text: UTF-8 where it is, else one a byte (Latin-1).
std::u32string decoded(std::string_view text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // Length 0 marks a byte that cannot start a sequence: continuation bytes, 0xC0 and 0xC1
        // (which could only begin overlong forms), and 0xF5 upwards.
        const std::size_t length = b < 0x80                ? 1
                                   : b >= 0xC2 && b < 0xE0 ? 2
                                   : b >= 0xE0 && b < 0xF0 ? 3
                                   : b >= 0xF0 && b < 0xF5 ? 4
                                                           : 0;
        // Keeps the payload bits of the lead byte; the loop below shifts in six more for each
        // continuation byte. For E2 82 AC: 0x2, then 0x82, then 0x20AC.
        char32_t c = length == 1   ? b
                     : length == 2 ? b & 0x1Fu
                     : length == 3 ? b & 0x0Fu
                                   : b & 0x07u;
        // The length is checked against the end of the text before the loop reads on, so a
        // sequence cut off at the end is rejected without reading past it.
        bool good = length > 0 && i + length <= text.size();
        for (std::size_t j = 1; good && j < length; ++j) {
            const auto next = static_cast<unsigned char>(text[i + j]);
            good = (next & 0xC0) == 0x80;
            c = c << 6 | (next & 0x3Fu);
        }
        // Refuses values written in more bytes than they need. Two-byte forms need no such test,
        // since lead bytes start at 0xC2.
        good =
            good && is_character(c) && !(length == 3 && c < 0x800) && !(length == 4 && c < 0x10000);
        if (!good) {
            // Not UTF-8: every byte is a Latin-1 character.
            out.clear();
            // One bad sequence discards what was decoded so far and rereads the whole text, so a
            // string never mixes the two readings. The cast keeps bytes above 0x7F from turning
            // into huge values through sign extension.
            for (const char byte : text) {
                out.push_back(static_cast<unsigned char>(byte));
            }
            return out;
        }
        out.push_back(c);
        i += length;
    }
    return out;
}

// A name record's text: UTF-16, big-endian.
std::vector<std::uint8_t> utf16(const std::u32string& text) {
    big_endian_bytes out;
    for (const char32_t c : text) {
        // Characters past 16 bits become a surrogate pair: U+1F600 leaves 0xF600, whose upper bits
        // give 0xD83D and lower ten bits 0xDE00.
        if (c >= 0x10000) {
            out.u16(0xD800 + ((c - 0x10000) >> 10));
            out.u16(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out.u16(c);
        }
    }
    return out.take();
}

// A font's weight and slant as the name table, OS/2 and head say them.
struct sfnt_style {
    std::string weight;  // the full weight word, "Medium" for the normal weight
    font_slant slant = font_slant::roman;
    int weight_class = 400;
    bool bold = false;
    // True for every slanted style, obliques and reverse slants included; oblique only narrows it
    // down.
    bool italic = false;
    bool oblique = false;
    std::string slant_word;  // empty for upright
};

// The name, head and OS/2 builders each call this on the same font, which is what keeps their bold
// and italic statements in agreement.
sfnt_style style_of(const bitmap_font& font) {
    sfnt_style style;
    // The weight read as a GDOS name's weight word is: the table's words in
    // any case and form, Medium where it says none.
    style.weight = style_of_name("x " + text_of(font, "WEIGHT_NAME")).style.weight;
    const std::string slant = text_of(font, "SLANT");
    style.slant = slant.empty() ? font_slant::roman : slant_of_code(slant);
    struct weight_row {
        const char* word;
        int weight_class;
    };
    // The comparison is exact, so these spellings must match what style_of_name() returns. A word
    // that is not listed leaves the class at 400.
    constexpr weight_row WEIGHTS[] = {{"Thin", 100},   {"ExtraLight", 200}, {"UltraLight", 200},
                                      {"Light", 300},  {"Book", 400},       {"Regular", 400},
                                      {"Medium", 400}, {"DemiBold", 600},   {"SemiBold", 600},
                                      {"Bold", 700},   {"ExtraBold", 800},  {"UltraBold", 800},
                                      {"Heavy", 900},  {"Black", 900}};
    for (const weight_row& row : WEIGHTS) {
        if (style.weight == row.word) {
            style.weight_class = row.weight_class;
        }
    }
    // Only the plain Bold weight counts as bold. DemiBold or ExtraBold keep their weight class but
    // leave the flag clear, and name_table() makes them families of their own.
    style.bold = style.weight == "Bold";
    switch (style.slant) {
        case font_slant::italic:
            style.slant_word = "Italic";
            break;
        case font_slant::oblique:
            style.slant_word = "Oblique";
            break;
        case font_slant::reverse_italic:
            style.slant_word = "Reverse Italic";
            break;
        case font_slant::reverse_oblique:
            style.slant_word = "Reverse Oblique";
            break;
        // A slant of kind other is handled as upright: its word stays empty, so italic stays false
        // below.
        case font_slant::roman:
        case font_slant::other:
            break;
    }
    style.italic = !style.slant_word.empty();
    style.oblique =
        style.slant == font_slant::oblique || style.slant == font_slant::reverse_oblique;
    return style;
}

// "Bold Italic", "Light", "Regular": the weight unless it is the normal one,
// then the slant.
std::string style_name(const sfnt_style& style, bool with_weight) {
    // Without the weight this yields the style inside a legacy family: a Light italic is "Light
    // Italic" with it and "Italic" without. An upright font of normal weight ends as "Regular"
    // either way.
    std::string name;
    if (with_weight && style.weight != "Medium" && style.weight != "Regular") {
        name = style.weight;
    }
    if (!style.slant_word.empty()) {
        name += (name.empty() ? "" : " ") + style.slant_word;
    }
    return name.empty() ? "Regular" : name;
}

// The family: FAMILY_NAME, else the font's name, else "Unnamed".
std::string family_of(const bitmap_font& font) {
    std::string family = text_of(font, "FAMILY_NAME");
    if (family.empty()) {
        family = font.name;
    }
    return family.empty() ? "Unnamed" : family;
}

// A PostScript name: printable ASCII but the characters it reserves, no
// blanks, at most 63 bytes.
std::string postscript_name(const std::u32string& text) {
    // The result is empty when no character qualifies, as for a family written wholly in a
    // non-Latin script; name_table() then substitutes a name.
    std::string name;
    for (const char32_t c : text) {
        if (c > 32 && c < 127 &&
            std::u32string_view(U"[](){}<>/%").find(c) == std::u32string_view::npos &&
            name.size() < 63) {
            name.push_back(static_cast<char>(c));
        }
    }
    return name;
}

std::vector<std::uint8_t> name_table(const sfnt_font& laid) {
    const bitmap_font& font = *laid.font;
    const sfnt_style style = style_of(font);
    const std::u32string family = decoded(family_of(font));
    // Four styles make a family of the older name records; a font of another
    // weight is a family of its own there, and the typographic records
    // (16 and 17) hold the family and the whole style.
    const bool ribbi = style.weight == "Medium" || style.weight == "Regular" || style.bold;
    const std::string full_style = style_name(style, true);
    std::u32string legacy_family = family;
    // For a DemiBold font of family "Foo", record 1 becomes "Foo DemiBold" and record 2 "Regular",
    // while records 16 and 17 hold "Foo" and "DemiBold".
    if (!ribbi) {
        legacy_family += U' ';
        for (const char c : style.weight) {
            legacy_family.push_back(static_cast<unsigned char>(c));
        }
    }
    const auto ascii = [](std::string_view text) {
        return std::u32string(text.begin(), text.end());
    };
    const std::u32string full =
        full_style == "Regular" ? family : family + U' ' + ascii(full_style);
    std::string ps_style = full_style;
    std::erase(ps_style, ' ');
    std::string ps = postscript_name(family);
    if (ps.empty()) {
        ps = "Unnamed";
    }
    ps = (ps + "-" + ps_style).substr(0, 63);

    // Records must be added in rising order of their ids: the format wants them sorted, and
    // platform, encoding and language are the same for all of them.
    std::vector<std::pair<int, std::u32string>> records;
    const std::string copyright = text_of(font, "COPYRIGHT");
    if (!copyright.empty()) {
        records.emplace_back(0, decoded(copyright));
    }
    records.emplace_back(1, legacy_family);
    records.emplace_back(2, ascii(ribbi ? full_style : style_name(style, false)));
    // The unique identifier includes the pixel size, as in "Foo-Bold;16px", so that different
    // sizes of one face do not share it.
    records.emplace_back(3, ascii(ps) + U";" + ascii(std::to_string(laid.pixel_size)) + U"px");
    records.emplace_back(4, full);
    records.emplace_back(5, U"Version 1.000");
    records.emplace_back(6, ascii(ps));
    if (!ribbi) {
        records.emplace_back(16, family);
        records.emplace_back(17, ascii(full_style));
    }
    big_endian_bytes out;
    big_endian_bytes strings;
    out.u16(0);
    out.u16(static_cast<std::uint32_t>(records.size()));
    // Where the strings start: after the 6-byte header and 12 bytes a record, so 90 for seven
    // records.
    out.u16(static_cast<std::uint32_t>(6 + 12 * records.size()));
    for (const auto& [id, text] : records) {
        std::vector<std::uint8_t> bytes = utf16(text);
        // The cap keeps lengths and offsets within their 16-bit fields: nine records at most, of
        // 4096 bytes each, come to 36864.
        if (bytes.size() > 4096) {
            bytes.resize(4096);
        }
        // Platform 3, encoding 1, language 0x409: Windows, Unicode, US English.
        out.u16(3);
        out.u16(1);
        out.u16(0x409);
        out.u16(static_cast<std::uint32_t>(id));
        out.u16(static_cast<std::uint32_t>(bytes.size()));
        // The record's offset is the size of the string area before its own text is appended, so
        // this must come ahead of the append below.
        out.u16(static_cast<std::uint32_t>(strings.size()));
        strings.append(bytes);
    }
    out.append(strings.bytes());
    return out.take();
}

// Format 4 of the characters of the Basic Multilingual Plane: a segment for
// each run of characters whose glyphs follow each other.
std::vector<std::uint8_t> cmap_format_4(const sfnt_font& laid, const char* filename) {
    struct segment {
        std::uint32_t start, end, glyph;
    };
    std::vector<segment> segments;
    // Relies on the characters being sorted, as lay_out_sfnt() leaves them: the first one past
    // 0xFFFF ends the loop.
    for (const auto& [c, glyph] : laid.characters) {
        if (c > 0xFFFF) {
            break;
        }
        // A segment grows only if both the character and its glyph continue the run. With 'A' to
        // 'C' on glyphs 5 to 7, 'C' is tested as 5 + (67 - 65) = 7 and joins.
        if (!segments.empty() && segments.back().end + 1 == c &&
            segments.back().glyph + (c - segments.back().start) == glyph) {
            segments.back().end = c;
        } else {
            segments.push_back({c, c, glyph});
        }
    }
    // Format 4 requires a last segment ending at 0xFFFF. It cannot collide with a real one, since
    // is_character() refuses that code.
    segments.push_back({0xFFFF, 0xFFFF, 0});
    const std::size_t count = segments.size();
    // 14 bytes of header, 2 of padding and four 16-bit values a segment. The length field has 16
    // bits, which allows 8189 segments including the closing one; the message leaves that one out
    // of its count.
    const std::size_t length = 16 + 8 * count;
    if (length > 0xFFFF) {
        fatal("%s: %zu runs of characters, more than a TrueType character map holds", filename,
              count - 1);
    }
    // Fields that help a reader's binary search over the segments: for 5 segments the largest
    // power of two is 4 and its exponent 2, giving 8, 2 and 2.
    const auto [power, selector] = binary_search_of(count);
    big_endian_bytes out;
    out.u16(4);
    out.u16(static_cast<std::uint32_t>(length));
    out.u16(0);
    out.u16(static_cast<std::uint32_t>(count * 2));
    out.u16(power * 2);
    out.u16(selector);
    out.u16(static_cast<std::uint32_t>(count * 2 - power * 2));
    for (const segment& s : segments) {
        out.u16(s.end);
    }
    // The padding word the format places between the end codes and the start codes.
    out.u16(0);
    for (const segment& s : segments) {
        out.u16(s.start);
    }
    // A reader adds the delta to the character modulo 65536, so a negative difference wraps. Start
    // 65 on glyph 5 gives 65476, and 65 + 65476 is 5 again.
    for (const segment& s : segments) {
        // The last segment's delta takes 0xFFFF to glyph 0.
        out.u16(s.start == 0xFFFF ? 1 : (s.glyph - s.start) & 0xFFFFu);
    }
    // An offset of 0 tells the reader to use the delta alone, so no glyph array follows.
    for (std::size_t i = 0; i < count; ++i) {
        out.u16(0);
    }
    return out.take();
}

// Format 12 of every character: a group for each run.
std::vector<std::uint8_t> cmap_format_12(const sfnt_font& laid) {
    struct group {
        std::uint32_t start, end, glyph;
    };
    std::vector<group> groups;
    // Built like the segments of format 4, but runs on past 0xFFFF and needs no closing group. The
    // fields are 32 bits wide, so there is no limit to check on the number of runs.
    for (const auto& [c, glyph] : laid.characters) {
        if (!groups.empty() && groups.back().end + 1 == c &&
            groups.back().glyph + (c - groups.back().start) == glyph) {
            groups.back().end = c;
        } else {
            groups.push_back({c, c, glyph});
        }
    }
    big_endian_bytes out;
    out.u16(12);
    out.u16(0);
    out.u32(static_cast<std::uint32_t>(16 + 12 * groups.size()));
    out.u32(0);
    out.u32(static_cast<std::uint32_t>(groups.size()));
    for (const group& g : groups) {
        out.u32(g.start);
        out.u32(g.end);
        out.u32(g.glyph);
    }
    return out.take();
}

std::vector<std::uint8_t> cmap_table(const sfnt_font& laid, const char* filename) {
    const std::vector<std::uint8_t> bmp = cmap_format_4(laid, filename);
    // Looking at the last character is enough because the list is sorted. The format 12 map is
    // written only if something lies past 0xFFFF.
    const bool beyond = !laid.characters.empty() && laid.characters.back().first > 0xFFFF;
    // Each map is listed twice, for the Unicode and the Windows platform, and both records point
    // to the same bytes.
    const std::uint32_t records = beyond ? 4 : 2;
    // Offsets count from the start of the table: a 4-byte header and 8 bytes a record put the
    // first map at 20, or at 36 with four records.
    const std::uint32_t bmp_at = 4 + 8 * records;
    const auto full_at = static_cast<std::uint32_t>(bmp_at + bmp.size());
    big_endian_bytes out;
    out.u16(0);
    out.u16(records);
    const auto record = [&out](std::uint32_t platform, std::uint32_t encoding, std::uint32_t at) {
        out.u16(platform);
        out.u16(encoding);
        out.u32(at);
    };
    // The format wants the records sorted by platform, then encoding, hence the interleaving of
    // the two maps.
    record(0, 3, bmp_at);
    if (beyond) {
        record(0, 4, full_at);
    }
    record(3, 1, bmp_at);
    if (beyond) {
        record(3, 10, full_at);
    }
    out.append(bmp);
    if (beyond) {
        out.append(cmap_format_12(laid));
    }
    return out.take();
}

// Writes a 64-bit count, high half first. A date of 0 in 1970 terms becomes 2082844800, with a
// high half of 0.
void put_date(big_endian_bytes& out, std::int64_t seconds) {
    const auto since_1904 = static_cast<std::uint64_t>(seconds + SECONDS_1904_TO_1970);
    out.u32(static_cast<std::uint32_t>(since_1904 >> 32));
    out.u32(static_cast<std::uint32_t>(since_1904));
}

// The box of every glyph's ink, in font units; all 0 without ink.
struct units_box {
    std::int32_t x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

units_box box_of(const sfnt_font& laid) {
    units_box box;
    bool any = false;
    for (const sfnt_glyph& g : laid.glyphs) {
        if (!g.ink) {
            continue;
        }
        // The first inked glyph sets the box instead of being compared with its zeros; otherwise a
        // font whose ink starts at x = 2 would report 0.
        box.x_min = any ? std::min(box.x_min, g.x_min) : g.x_min;
        box.y_min = any ? std::min(box.y_min, g.y_min) : g.y_min;
        box.x_max = any ? std::max(box.x_max, g.x_max) : g.x_max;
        box.y_max = any ? std::max(box.y_max, g.y_max) : g.y_max;
        any = true;
    }
    const std::int32_t u = laid.unit;
    return {box.x_min * u, box.y_min * u, box.x_max * u, box.y_max * u};
}

std::vector<std::uint8_t> head_table(const sfnt_font& laid, const sfnt_options& options,
                                     bool long_offsets) {
    const sfnt_style style = style_of(*laid.font);
    const units_box box = box_of(laid);
    big_endian_bytes out;
    out.u32(0x00010000);
    out.u32(0x00010000);  // fontRevision 1.0
    out.u32(0);           // checkSumAdjustment, filled in with the font
    out.u32(0x5F0F3CF5);
    // Baseline at y = 0, left side bearing point at x = 0, whole ppem.
    out.u16(0x000B);
    // Units per em: the pixel size times the units a pixel, which the layout keeps within the
    // format's range.
    out.u16(static_cast<std::uint32_t>(laid.pixel_size * laid.unit));
    // Creation and modification share the one date from the options, so the tables do not depend
    // on the clock here.
    put_date(out, options.date);
    put_date(out, options.date);
    out.i16(box.x_min);
    out.i16(box.y_min);
    out.i16(box.x_max);
    out.i16(box.y_max);
    // Bold and italic bits; they have to agree with the selection flags in os2_table(), and both
    // come from style_of().
    out.u16((style.bold ? 1u : 0u) | (style.italic ? 2u : 0u));
    out.u16(static_cast<std::uint32_t>(std::min(laid.pixel_size, 0xFFFF)));
    out.i16(2);
    // Tells readers the width of the offsets in the glyph location table, so it must match how the
    // caller writes that table.
    out.i16(long_offsets ? 1 : 0);
    out.i16(0);
    return out.take();
}

std::vector<std::uint8_t> hhea_table(const sfnt_font& laid) {
    const std::int32_t u = laid.unit;
    std::int32_t advance_max = 0;
    std::int32_t min_left = 0;
    std::int32_t min_right = 0;
    std::int32_t max_extent = 0;
    bool any = false;
    for (const sfnt_glyph& g : laid.glyphs) {
        // The widest advance counts blank glyphs and .notdef too; the bearings and the extent
        // below come from inked glyphs alone.
        advance_max = std::max(advance_max, g.advance * u);
        if (!g.ink) {
            continue;
        }
        const std::int32_t left = g.x_min * u;
        // The space between the ink's right edge and the next pen position: advance 8 with ink up
        // to 7 leaves one pixel. It is negative where ink overhangs the advance.
        const std::int32_t right = (g.advance - g.x_max) * u;
        min_left = any ? std::min(min_left, left) : left;
        min_right = any ? std::min(min_right, right) : right;
        max_extent = any ? std::max(max_extent, g.x_max * u) : g.x_max * u;
        any = true;
    }
    big_endian_bytes out;
    out.u32(0x00010000);
    out.i16(laid.ascent * u);
    // The layout stores the descent as a positive distance; the table wants it as a coordinate
    // below the baseline.
    out.i16(-laid.descent * u);
    out.i16(0);
    out.u16(static_cast<std::uint32_t>(advance_max));
    out.i16(min_left);
    out.i16(min_right);
    out.i16(max_extent);
    out.i16(1);  // an upright caret
    out.i16(0);
    out.i16(0);
    for (int i = 0; i < 5; ++i) {
        out.i16(0);
    }
    // The number of full entries in hmtx. It equals the glyph count because hmtx_table() writes an
    // advance and a bearing for each glyph, with no shortened tail.
    out.u16(static_cast<std::uint32_t>(laid.glyphs.size()));
    return out.take();
}

std::vector<std::uint8_t> hmtx_table(const sfnt_font& laid) {
    big_endian_bytes out;
    // Entries are found by glyph index, so they must follow the order of laid.glyphs, starting
    // with .notdef.
    for (const sfnt_glyph& g : laid.glyphs) {
        out.u16(static_cast<std::uint32_t>(g.advance * laid.unit));
        // The left side bearing equals the ink's x_min, as the flags in head_table() promise.
        out.i16(g.x_min * laid.unit);
    }
    return out.take();
}

std::vector<std::uint8_t> os2_table(const sfnt_font& laid) {
    const bitmap_font& font = *laid.font;
    const sfnt_style style = style_of(font);
    const std::int32_t u = laid.unit;
    const std::int32_t em = laid.pixel_size * u;
    std::int64_t advance_sum = 0;
    std::int64_t advances = 0;
    // These start at the line's own ascent and descent and only grow, for the clipping metrics
    // written further down.
    std::int32_t top = laid.ascent;
    std::int32_t bottom = -laid.descent;
    for (const sfnt_glyph& g : laid.glyphs) {
        // Glyphs without a positive advance, such as combining marks, would pull the average down
        // and are left out.
        if (g.advance > 0) {
            advance_sum += g.advance;
            ++advances;
        }
        if (g.ink) {
            top = std::max(top, g.y_max);
            bottom = std::min(bottom, g.y_min);
        }
    }
    big_endian_bytes out;
    out.u16(4);
    // Adding half the divisor rounds to the nearest unit: with one unit a pixel, a sum of 23 over
    // 3 glyphs gives 24 / 3 = 8. No advancing glyph gives 0 rather than a division by zero.
    out.i16(advances == 0 ? 0
                          : static_cast<std::int32_t>((advance_sum * u + advances / 2) / advances));
    out.u16(static_cast<std::uint32_t>(style.weight_class));
    out.u16(5);  // normal width
    out.u16(0);  // installable
    // Subscript, then superscript sizes and offsets as fixed shares of the em. For an em of 1024
    // they are 665 wide, 716 high, and shifted by 143 and 491.
    out.i16(em * 65 / 100);
    out.i16(em * 70 / 100);
    out.i16(0);
    out.i16(em * 14 / 100);
    out.i16(em * 65 / 100);
    out.i16(em * 70 / 100);
    out.i16(0);
    out.i16(em * 48 / 100);
    out.i16(u);  // strikeout: one pixel
    // Dividing before scaling keeps the strikeout on a whole pixel row: ascent 13 gives row 4, or
    // 256 units at 64 a pixel.
    out.i16(laid.ascent / 3 * u);
    out.i16(0);
    // PANOSE: Latin text, monospaced when every glyph shares one advance.
    const std::uint8_t panose[10] = {
        2, 0, 0, static_cast<std::uint8_t>(laid.monospaced ? 9 : 0), 0, 0, 0, 0, 0, 0};
    for (const std::uint8_t b : panose) {
        out.u8(b);
    }
    // Bit n of the 128 range bits sits in word n / 32. Bit 57, for characters past 0xFFFF, is
    // therefore bit 25 of the second word.
    std::uint32_t ranges[4] = {0, 0, 0, 0};
    char32_t first = 0xFFFF;
    char32_t last = 0;
    for (const auto& [c, glyph] : laid.characters) {
        if (c < 0x80) {
            ranges[0] |= 1u;
        } else if (c < 0x100) {
            ranges[0] |= 2u;
        } else if (c > 0xFFFF) {
            ranges[1] |= 1u << (57 - 32);
        }
        // Both fields have 16 bits, so characters past 0xFFFF count as 0xFFFF here.
        first = std::min<char32_t>(first, c);
        last = std::max<char32_t>(last, std::min<char32_t>(c, 0xFFFF));
    }
    // Without characters the starting value 0xFFFF would remain and stand above last, which is 0.
    if (laid.characters.empty()) {
        first = 0;
    }
    for (const std::uint32_t r : ranges) {
        out.u32(r);
    }
    out.tag("NONE");
    std::uint32_t selection = 0;
    if (style.italic) {
        selection |= 1u;
    }
    if (style.bold) {
        selection |= 1u << 5;
    }
    // The regular bit excludes the bold and italic ones. An oblique font has italic set as well,
    // so it never gets this bit.
    if (!style.italic && !style.bold) {
        selection |= 1u << 6;
    }
    selection |= 1u << 7;  // the typo metrics are the line's
    if (style.oblique) {
        selection |= 1u << 9;
    }
    out.u16(selection);
    out.u16(first);
    out.u16(last);
    out.i16(laid.ascent * u);
    out.i16(-laid.descent * u);
    out.i16(0);
    // Unlike the line metrics above, these cover all ink: a glyph reaching 5 pixels below the
    // baseline raises a descent of 3 to 5. They are unsigned distances, hence the sign change for
    // the bottom.
    out.u16(static_cast<std::uint32_t>(std::max(0, top) * u));
    out.u16(static_cast<std::uint32_t>(std::max(0, -bottom) * u));
    out.u32((ranges[0] & 1u) != 0 ? 1u : 0u);  // Latin 1
    out.u32(0);
    const std::int64_t x_height = number_of(font, "X_HEIGHT");
    const std::int64_t cap_height = number_of(font, "CAP_HEIGHT");
    // Heights are used only when positive and within the ascent, which also sorts out missing
    // properties. The x-height falls back to 0, the capital height to the ascent.
    out.i16(x_height > 0 && x_height <= laid.ascent ? static_cast<std::int32_t>(x_height) * u : 0);
    out.i16(cap_height > 0 && cap_height <= laid.ascent ? static_cast<std::int32_t>(cap_height) * u
                                                        : laid.ascent * u);
    out.u16(0);
    // The break character is the space.
    out.u16(0x20);
    out.u16(0);
    return out.take();
}

std::vector<std::uint8_t> post_table(const sfnt_font& laid) {
    big_endian_bytes out;
    out.u32(0x00030000);  // no glyph names
    out.u32(0);           // upright
    // The underline lies one pixel below the baseline, or at it when the font has no rows there.
    out.i16(laid.descent > 0 ? -laid.unit : 0);
    out.i16(laid.unit);
    out.u32(laid.monospaced ? 1 : 0);
    for (int i = 0; i < 4; ++i) {
        out.u32(0);
    }
    return out.take();
}

}  // namespace

sfnt_options sfnt_options_from_environment() {
    sfnt_options options;
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    if (epoch != nullptr) {
        const std::string_view text(epoch);
        std::int64_t seconds = 0;
        // The whole value must be a decimal number; "12x" stops before the end and is ignored,
        // leaving the default date. The upper bound below also leaves room for put_date() to add
        // its offset without overflow.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
        // Dates as far as the head table's 64 bits count them from 1904.
        if (error == std::errc() && end == text.data() + text.size() && seconds >= 0 &&
            seconds < (std::int64_t{1} << 62)) {
            options.date = seconds;
        }
    }
    return options;
}

sfnt_font lay_out_sfnt(const bitmap_font& font, const char* filename) {
    sfnt_font laid;
    // Borrowed, not copied: the table builders read properties through this pointer, and the laid
    // glyphs point into the same font.
    laid.font = &font;
    // Indices have 16 bits and .notdef takes index 0, so the font's own glyphs run from 1 to 65534
    // at most.
    if (font.glyphs.size() > MAX_GLYPHS) {
        fatal("%s: %zu glyphs, more than the %zu a TrueType font holds", filename,
              font.glyphs.size(), MAX_GLYPHS);
    }
    const std::int64_t pixel_size = number_of(font, "PIXEL_SIZE");
    // Summed in 64 bits so that extreme metrics cannot overflow. The rows stand in for a missing
    // PIXEL_SIZE: ascent 13 and descent 3 make an em of 16.
    const std::int64_t rows = std::int64_t{font.metrics.ascent} + font.metrics.descent;
    laid.pixel_size = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(pixel_size > 0 ? pixel_size : rows, 1, MAX_CODE));
    if (laid.pixel_size > MAX_UNITS_PER_EM) {
        fatal("%s: a font of %d pixels to the em, more than TrueType's %d units", filename,
              laid.pixel_size, MAX_UNITS_PER_EM);
    }
    // Negative metrics become 0, so the line always touches the baseline, and later code can rely
    // on neither being negative.
    laid.ascent = std::max(0, font.metrics.ascent);
    laid.descent = std::max(0, font.metrics.descent);

    // Each character goes to the first glyph that carries it.
    const bool labelled = labelled_unicode(font) || charset_label(font) == "ISO8859-1";
    // Whether the glyphs say which characters they stand for, by the font's charset or by at least
    // one Unicode value. If not, only codes in printable ASCII are trusted as characters.
    bool known = labelled;
    for (const bitmap_glyph& g : font.glyphs) {
        known = known || g.unicode != NO_CODE;
    }
    std::unordered_set<char32_t> taken;
    // Indexed by position in the source font, not by final glyph index; the order below translates
    // between the two.
    std::vector<std::vector<char32_t>> claimed(font.glyphs.size());
    std::size_t without = 0;
    for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
        const bitmap_glyph& g = font.glyphs[i];
        std::vector<std::int64_t> characters;
        if (known) {
            characters.push_back(code_point_of(labelled, g));
            for (const char32_t c : g.more_unicode) {
                characters.push_back(c);
            }
        } else if (g.code >= 0x20 && g.code <= 0x7E) {
            characters.push_back(g.code);
        }
        for (const std::int64_t c : characters) {
            // The check comes before the cast and the insertion, so invalid codes never reach the
            // set. A character already taken by an earlier glyph is dropped, also when one glyph
            // repeats it.
            if (is_character(c) && taken.insert(static_cast<char32_t>(c)).second) {
                claimed[i].push_back(static_cast<char32_t>(c));
            }
        }
        // Also counts glyphs whose characters all went to earlier ones.
        without += claimed[i].empty() ? 1u : 0u;
    }
    if (!known && without > 0) {
        warn(
            "%s: %zu glyph%s with codes outside 32..126 kept without a character; "
            "--charset SET gives them theirs\n",
            filename, without, without == 1 ? "" : "s");
    }

    // The glyphs in the order of their first characters, then the others.
    std::vector<std::size_t> order(font.glyphs.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // Glyphs without a character get a key above every valid one and sort last; the stable sort
    // keeps them in their source order. Sorting by character also tends to give neighbouring
    // characters neighbouring glyphs, which shortens the cmap runs.
    const auto first_of = [&claimed](std::size_t i) {
        return claimed[i].empty() ? char32_t{0xFFFFFFFF}
                                  : *std::min_element(claimed[i].begin(), claimed[i].end());
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return first_of(a) < first_of(b); });

    std::int64_t common = 0;
    laid.monospaced = true;
    for (const bitmap_glyph& g : font.glyphs) {
        if (g.advance > 0) {
            // Compares with the previous positive advance before the next line replaces it.
            // Advances 8, 0, 8 stay monospaced, 8, 6 do not; in a mixed font common ends as the
            // last positive one.
            laid.monospaced = laid.monospaced && (common == 0 || common == g.advance);
            common = g.advance;
        }
    }
    laid.monospaced = laid.monospaced && common > 0;
    // Glyph 0 must be .notdef. It starts blank, with the common advance, and may be replaced by a
    // box below.
    laid.glyphs.push_back({nullptr, static_cast<std::int32_t>(common), false, 0, 0, 0, 0});
    // The farthest any coordinate or bearing lies from the origin, in pixels. Advances are tracked
    // apart in widest because they are stored unsigned and may be twice as large.
    std::int64_t reach = std::max(laid.ascent, laid.descent);
    std::int64_t widest = common;
    for (const std::size_t i : order) {
        const bitmap_glyph& g = font.glyphs[i];
        sfnt_glyph laid_glyph;
        laid_glyph.glyph = &g;
        laid_glyph.advance = g.advance;
        const ink_extent ink = ink_of(g);
        if (ink.any) {
            laid_glyph.ink = true;
            // Ink rows count from the top of the box, while y grows upwards from its bottom row. A
            // box at y = -2 of height 10, inked from row 0 to 9, spans -2 to 8; the maxima are
            // edges, one past the last pixel.
            const std::int64_t x_min = std::int64_t{g.x} + ink.left;
            const std::int64_t x_max = std::int64_t{g.x} + ink.right + 1;
            const std::int64_t y_min = std::int64_t{g.y} + g.height - 1 - ink.bottom;
            const std::int64_t y_max = std::int64_t{g.y} + g.height - ink.top;
            // Measured before the clamping below, so a glyph too far out still fails the final
            // check. The last term covers the right side bearing that hhea_table() writes.
            reach =
                std::max({reach, -x_min, x_max, -y_min, y_max, std::int64_t{g.advance} - x_min});
            laid_glyph.x_min =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(x_min, -MAX_CODE, MAX_CODE));
            laid_glyph.x_max =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(x_max, -MAX_CODE, MAX_CODE));
            laid_glyph.y_min =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(y_min, -MAX_CODE, MAX_CODE));
            laid_glyph.y_max =
                static_cast<std::int32_t>(std::clamp<std::int64_t>(y_max, -MAX_CODE, MAX_CODE));
        }
        widest = std::max<std::int64_t>(widest, g.advance);
        laid.glyphs.push_back(laid_glyph);
    }
    // In a font without any ink, .notdef is given a visible box, so at least one glyph has a
    // shape.
    if (std::none_of(laid.glyphs.begin(), laid.glyphs.end(),
                     [](const sfnt_glyph& g) { return g.ink; })) {
        auto box = std::make_shared<bitmap_glyph>();
        box->width = static_cast<std::int32_t>(std::clamp<std::int64_t>(common, 1, MAX_GLYPH_SIDE));
        box->height = std::clamp(laid.ascent, 1, MAX_GLYPH_SIDE);
        box->advance = static_cast<std::int32_t>(common);
        const std::size_t row_bytes = glyph_row_bytes(box->width);
        box->bits.assign(row_bytes * static_cast<std::size_t>(box->height), 0);
        // A frame one pixel thick needs at least 3 pixels each way to leave a gap inside; smaller
        // boxes are filled.
        const bool hollow = box->width >= 3 && box->height >= 3;
        for (std::int32_t r = 0; r < box->height; ++r) {
            for (std::int32_t c = 0; c < box->width; ++c) {
                if (!hollow || r == 0 || c == 0 || r == box->height - 1 || c == box->width - 1) {
                    // The leftmost pixel is the high bit: column 10 falls in the row's second byte
                    // with mask 0x20.
                    box->bits[static_cast<std::size_t>(r) * row_bytes +
                              static_cast<std::size_t>(c) / 8] |=
                        static_cast<std::uint8_t>(0x80u >> (c % 8));
                }
            }
        }
        // The box stands on the baseline at the pen. The entry holds a plain pointer to it, and
        // notdef_box takes over ownership below to keep it alive as long as the layout.
        laid.glyphs[0] = {box.get(), box->advance, true, 0, box->width, 0, box->height};
        reach = std::max<std::int64_t>({reach, box->width, box->height});
        laid.notdef_box = std::move(box);
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        // Position k in the order becomes glyph k + 1, since .notdef holds index 0.
        for (const char32_t c : claimed[order[k]]) {
            laid.characters.emplace_back(c, static_cast<std::uint16_t>(k + 1));
        }
    }
    // Needed although the glyphs are ordered already: a glyph with several characters adds them
    // out of turn, and the cmap builders depend on a sorted list.
    std::sort(laid.characters.begin(), laid.characters.end());

    // The largest power of two of units a pixel that keeps the em within
    // MAX_UNITS_PER_EM, every coordinate within 16 bits and every advance
    // within 16 unsigned bits.
    std::int32_t unit = 1;
    // With a maximum of 16384, for instance, 16 pixels to the em give 1024 units a pixel. If the
    // glyphs reach 40 pixels, 40960 is too large for a signed coordinate, and the loop below
    // halves the unit to 512.
    while (std::int64_t{laid.pixel_size} * unit * 2 <= MAX_UNITS_PER_EM) {
        unit *= 2;
    }
    while (unit > 1 && (reach * unit > 32767 || widest * unit > 65535)) {
        unit /= 2;
    }
    // An em of at least MIN_UNITS_PER_EM units.
    if (reach * unit > 32767 || widest * unit > 65535 ||
        std::int64_t{laid.pixel_size} * unit < MIN_UNITS_PER_EM) {
        // Reached when even one unit a pixel is too much, or when halving the unit left the em
        // below its minimum.
        fatal(
            "%s: glyphs reach %lld pixels from the pen, more than TrueType's coordinates hold "
            "at %d pixels to the em",
            filename, static_cast<long long>(std::max(reach, widest)), laid.pixel_size);
    }
    laid.unit = unit;
    return laid;
}

// Expects a font from lay_out_sfnt(). The checksum adjustment in head is still 0 here and can be
// filled in only once the whole font is put together; filename serves the cmap's error message.
std::vector<sfnt_table> shared_tables(const sfnt_font& font, const sfnt_options& options,
                                      bool long_offsets, const char* filename) {
    std::vector<sfnt_table> tables;
    tables.push_back(make_table("head", head_table(font, options, long_offsets)));
    tables.push_back(make_table("hhea", hhea_table(font)));
    tables.push_back(make_table("hmtx", hmtx_table(font)));
    tables.push_back(make_table("OS/2", os2_table(font)));
    tables.push_back(make_table("name", name_table(font)));
    tables.push_back(make_table("cmap", cmap_table(font, filename)));
    tables.push_back(make_table("post", post_table(font)));
    return tables;
}

}  // namespace glyphmint
