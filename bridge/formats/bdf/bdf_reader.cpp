#include "formats/bdf/bdf_reader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "characters/character_mapping.h"
#include "file_bytes.h"
#include "formats/bdf/bdf_font_state.h"
#include "formats/bdf/bdf_glyph_reader.h"
#include "formats/bdf/bdf_lines.h"
#include "formats/bdf/bdf_property_reader.h"

namespace glyphmint {

namespace bdf {
namespace {

constexpr std::int64_t MAX_RESERVED_GLYPHS = 65536;  // glyphs room is made for at CHARS

// A STARTCHAR line at the start of the buffer in the plain form, after up
// to eight empty lines: the keyword, one space, and a name that neither
// starts nor ends with a blank (nor ends with CR), ended by LF. Takes the
// lines and gives the name as next_statement would; false, taking nothing,
// for any other line.
bool take_plain_startchar(bdf_lines& lines, std::string_view& name) {
    static constexpr std::uint64_t STARTCHA = line_start("STARTCHA");
    const std::string_view buffered = lines.buffered_before_nul();
    const char* begin = buffered.data();
    const char* const end = begin + buffered.size();
    // Empty lines before it, as between the glyphs of many files.
    std::int64_t empty = 0;
    while (begin < end && *begin == '\n' && empty < 8) {
        ++begin;
        ++empty;
    }
    if (end - begin < 12 || load_little64(begin) != STARTCHA || begin[8] != 'R' ||
        begin[9] != ' ' || is_blank(begin[10])) {
        return false;
    }
    const char* const line_end = find_line_end(begin + 10, std::min(end, begin + PLAIN_LINE));
    if (line_end == nullptr || line_end == begin + 10 || is_blank(line_end[-1]) ||
        line_end[-1] == '\r') {
        return false;
    }
    name = std::string_view(begin + 10, static_cast<std::size_t>(line_end - (begin + 10)));
    lines.skip(static_cast<std::size_t>(line_end + 1 - buffered.data()), empty + 1);
    return true;
}

}  // namespace
}  // namespace bdf

bitmap_font read_bdf_font(const char* filename) {
    return read_bdf_font(filename, bdf_glyphs::ALL);
}

namespace bdf {
namespace {

// The font that lines hold; filename is its source.
bitmap_font read_bdf_lines(bdf_lines& lines, const char* filename, bdf_glyphs keep) {
    font_state state;
    state.keep = keep;
    bitmap_font& font = state.font;
    font.source = filename;
    std::optional<std::int64_t> chars;
    std::optional<std::int64_t> font_dwidth;
    bdf_font_metrics kept_metrics;  // the font's metric lines, for the BDF writer
    std::int64_t glyph_count = 0;
    bool started = false;
    bool properties_read = false;
    std::string_view keyword;
    std::string_view rest;
    for (;;) {
        if (!next_statement(lines, keyword, rest)) {
            lines.fail(started ? "the file ends before ENDFONT" : "the file has no STARTFONT");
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
            font.name = std::string(rest);
        } else if (keyword == "SIZE") {
            // Taken when it is three whole numbers; the layout does not need it.
            std::int64_t size[3] = {};
            if (take_integer(rest, size[0]) && take_integer(rest, size[1]) &&
                take_integer(rest, size[2]) && rest.empty()) {
                font.metrics.point_size = clamp32(size[0]);
                font.metrics.resolution_x = clamp32(size[1]);
                font.metrics.resolution_y = clamp32(size[2]);
            }
        } else if (keyword == "FONTBOUNDINGBOX") {
            state.bbox = integers<4>(lines, keyword, rest);
        } else if (keyword == "DWIDTH") {
            font_dwidth = advance_value(lines, keyword, rest);
            kept_metrics.dwidth = metric_pair(rest);
        } else if (!chars && keyword == "SWIDTH") {
            kept_metrics.swidth = metric_pair(rest);
        } else if (!chars && keyword == "SWIDTH1") {
            kept_metrics.swidth1 = metric_pair(rest);
        } else if (!chars && keyword == "DWIDTH1") {
            kept_metrics.dwidth1 = metric_pair(rest);
        } else if (!chars && keyword == "VVECTOR") {
            kept_metrics.vvector = metric_pair(rest);
        } else if (!chars && keyword == "METRICSSET") {
            std::int64_t set = 0;
            if (take_integer(rest, set) && rest.empty()) {
                kept_metrics.metrics_set = set;
            } else {
                kept_metrics.metrics_set.reset();
            }
        } else if (keyword == "STARTPROPERTIES") {
            if (properties_read) {
                lines.fail("a second STARTPROPERTIES");
            }
            read_properties(lines, state, integer_value(lines, keyword, rest));
            properties_read = true;
            state.past_gdos_dropped = state.keep == bdf_glyphs::GDOS_CODES &&
                                      find_property(font, CHARSET_PROPERTY) == nullptr;
        } else if (keyword == "CHARS") {
            if (chars) {
                lines.fail("a second CHARS");
            }
            chars = integer_value(lines, keyword, rest);
            // Room for the glyphs CHARS announces, up to a bound: the rest,
            // if there are more, as they come.
            font.glyphs.reserve(
                static_cast<std::size_t>(std::clamp<std::int64_t>(*chars, 0, MAX_RESERVED_GLYPHS)));
        } else if (keyword == "STARTCHAR") {
            if (!chars) {
                lines.fail("STARTCHAR before CHARS");
            }
            read_glyph(lines, state, rest, font_dwidth);
            ++glyph_count;
            // The glyphs that follow it, each from its STARTCHAR line on, as
            // long as those lines are plain.
            std::string_view name;
            while (take_plain_startchar(lines, name)) {
                read_glyph(lines, state, name, font_dwidth);
                ++glyph_count;
            }
        } else if (keyword == "ENDFONT") {
            if (!chars) {
                lines.fail("ENDFONT before CHARS");
            }
            if (*chars != glyph_count) {
                lines.fail("CHARS gives %s glyphs, the file has %s", std::to_string(*chars).c_str(),
                           std::to_string(glyph_count).c_str());
            }
            break;
        } else if (keyword == "BITMAP" || keyword == "ENDCHAR" || keyword == "ENCODING" ||
                   keyword == "BBX" || keyword == "ENDPROPERTIES") {
            lines.fail("%.*s outside a glyph", static_cast<int>(keyword.size()), keyword.data());
        }
        // CONTENTVERSION and other words carry nothing the model holds.
    }
    if (kept_metrics != bdf_font_metrics{}) {
        font.extras.set(kept_metrics);
    }
    // The lines a font takes above and below its baseline: as its properties
    // say, else as its bounding box does.
    const auto& bbox = state.bbox;
    font.metrics.ascent = clamp32(state.font_ascent.value_or(bbox ? (*bbox)[1] + (*bbox)[3] : 0));
    font.metrics.descent = clamp32(state.font_descent.value_or(bbox ? -(*bbox)[3] : 0));
    return std::move(font);
}

}  // namespace
}  // namespace bdf

bitmap_font read_bdf_font(const char* filename, bdf_glyphs keep) {
    const std::vector<std::uint8_t> bytes = read_raw_file_bytes(filename);
    return bdf_font_from_bytes(bytes, filename, keep);
}

bitmap_font bdf_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name,
                                bdf_glyphs keep) {
    bdf::bdf_lines lines(bytes, name);
    return bdf::read_bdf_lines(lines, name, keep);
}

}  // namespace glyphmint
