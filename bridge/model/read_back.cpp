#include "model/read_back.h"

#include <algorithm>
#include <string>

#include "failure.h"

namespace glyphmint {

void fit_for_fnt(font_record& font) {
    const int point = font.point;
    if (point < LEAST_TELLING_POINT || point > MOST_TELLING_POINT) {
        font.point =
            static_cast<std::int16_t>(std::clamp(point, LEAST_TELLING_POINT, MOST_TELLING_POINT));
        warn(
            "point size %d written as %d: an FNT file's point field tells its byte order only "
            "from %d to %d\n",
            point, int{font.point}, LEAST_TELLING_POINT, MOST_TELLING_POINT);
    }
    if (font.first_ade == font.last_ade && font.last_ade <= HIGHEST_CODE) {
        // The present code keeps its offset and the end entry its place; the
        // added code is absent, so the present one keeps its width.
        const unsigned code = font.first_ade;
        const std::uint16_t end = font.off_table[std::size_t{code} + 1];
        if (code < HIGHEST_CODE) {
            font.last_ade = static_cast<std::uint16_t>(code + 1);
            font.off_table[std::size_t{code} + 1] = OFF_ABSENT;
            font.off_table[std::size_t{code} + 2] = end;
        } else {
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
    if (std::find(font.name.begin(), font.name.end(), 0) == font.name.end()) {
        std::string kept;
        append_quoted_bytes(kept, std::string_view(reinterpret_cast<const char*>(font.name.data()),
                                                   font.name.size() - 1));
        font.name.back() = 0;
        warn("name cut to its first %zu bytes, \"%s\": the text form holds no more\n",
             font.name.size() - 1, kept.c_str());
    }
}

}  // namespace glyphmint
