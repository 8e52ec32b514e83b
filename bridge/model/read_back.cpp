/*
 * Adjusts a font record in place, with one function for each output format, and passes each change
 * to warn. The FNT side works on the point size and the code range with its offset table; the text
 * side works only on the name. A record that already fits is left as it was, without a warning.
 */
#include "model/read_back.h"

#include <algorithm>
#include <string>

#include "failure.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {

void fit_for_fnt(font_record& font) {
    // Kept apart because font.point is overwritten below and the warning shows both values, such
    // as 300 written as 127.
    const int point = font.point;
    if (point < LEAST_TELLING_POINT || point > MOST_TELLING_POINT) {
        font.point =
            static_cast<std::int16_t>(std::clamp(point, LEAST_TELLING_POINT, MOST_TELLING_POINT));
        warn(
            "point size %d written as %d: an FNT file's point field tells its byte order only "
            "from %d to %d\n",
            point, int{font.point}, LEAST_TELLING_POINT, MOST_TELLING_POINT);
    }
    // The bound on last_ade keeps the table indexes below at 256 or less.
    if (font.first_ade == font.last_ade && font.last_ade <= HIGHEST_CODE) {
        // The present code keeps its offset and the end entry its place; the
        // added code is absent, so the present one keeps its width.
        const unsigned code = font.first_ade;
        // Read before the writes below, which reuse this entry: for code 65 ending at column 8,
        // entry 66 turns absent and entry 67 gets the 8.
        const std::uint16_t end = font.off_table[std::size_t{code} + 1];
        if (code < HIGHEST_CODE) {
            font.last_ade = static_cast<std::uint16_t>(code + 1);
            font.off_table[std::size_t{code} + 1] = OFF_ABSENT;
            font.off_table[std::size_t{code} + 2] = end;
        } else {
            // Code 255 has no code above it, so the range grows downwards and entry 256 stays the
            // end.
            font.first_ade = static_cast<std::uint16_t>(code - 1);
            font.off_table[std::size_t{code} - 1] = OFF_ABSENT;
        }
        warn(
            "the font's one code, %u, written with the absent code %u beside it: an FNT file "
            "holds at least two codes\n",
            code, code < HIGHEST_CODE ? code + 1 : code - 1);
    }
}

void fit_for_text(font_record& font) {
    const std::size_t length = static_cast<std::size_t>(
        std::find(font.name.begin(), font.name.end(), 0) - font.name.begin());
    std::size_t kept = std::min(length, font.name.size() - 1);
    // Each byte outside the printable ones takes four in the quoted name,
    // and the text reader takes lines of at most MAX_ROW_CELLS bytes.
    const auto fits = [&](std::size_t n) {
        font_record cut;
        std::copy_n(font.name.begin(), n, cut.name.begin());
        return name_line_length(cut) <= std::size_t{MAX_ROW_CELLS};
    };
    // Stops at the longest prefix that fits, or at 0 untested.
    while (kept > 0 && !fits(kept)) {
        --kept;
    }
    if (kept == length) {
        return;
    }
    std::string shown;
    append_quoted_bytes(shown,
                        std::string_view(reinterpret_cast<const char*>(font.name.data()), kept));
    std::fill(font.name.begin() + static_cast<std::ptrdiff_t>(kept), font.name.end(), 0);
    // Only a name with no zero byte, cut by nothing but the 31-byte limit, gets here.
    if (kept == font.name.size() - 1) {
        warn("name cut to its first %zu bytes, \"%s\": the text form holds no more\n", kept,
             shown.c_str());
    } else {
        warn(
            "name cut to its first %zu bytes, \"%s\": the text form holds lines of at most %d "
            "bytes\n",
            kept, shown.c_str(), MAX_ROW_CELLS);
    }
}

}  // namespace glyphmint
