#include "formats/freetype/freetype_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "failure.h"
#include "file_bytes.h"
#include "model/record_model.h"
#include "model/run_budget.h"
#include "text/plain_text.h"

// FreeType's reasons, one per error code, from its own list of them.
#undef FTERRORS_H_
#define FT_ERROR_START_LIST  \
    namespace {              \
    struct freetype_reason { \
        int code;            \
        const char* text;    \
    };                       \
    constexpr freetype_reason FT_REASONS[] = {
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_END_LIST \
    { 0, nullptr }        \
    }                     \
    ;                     \
    }
#include FT_ERRORS_H

namespace glyphmint {

namespace {

const char* reason_of(FT_Error error) {
    for (const freetype_reason& r : FT_REASONS) {
        if (r.text != nullptr && r.code == error) {
            return r.text;
        }
    }
    return "unknown error";
}

[[noreturn]] void freetype_failed(const char* name, FT_Error error) {
    if (error == FT_Err_Out_Of_Memory) {
        fatal("%s", OUT_OF_MEMORY);
    }
    fatal("%s: %s", name, reason_of(error));
}

struct library_closer {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
using library_ptr = std::unique_ptr<FT_LibraryRec_, library_closer>;

struct face_closer {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using face_ptr = std::unique_ptr<FT_FaceRec_, face_closer>;

library_ptr open_library(const char* name) {
    FT_Library library = nullptr;
    const FT_Error error = FT_Init_FreeType(&library);
    if (error != 0) {
        freetype_failed(name, error);
    }
    return library_ptr(library);
}

face_ptr open_face(FT_Library library, std::span<const std::uint8_t> bytes, FT_Long index,
                   const char* name) {
    FT_Face face = nullptr;
    const FT_Error error =
        FT_New_Memory_Face(library, bytes.data(), static_cast<FT_Long>(bytes.size()), index, &face);
    if (error != 0) {
        freetype_failed(name, error);
    }
    return face_ptr(face);
}

// Whole pixels of a 26.6 value, rounded down.
std::int64_t floor_pixels(FT_Pos v) {
    return v >= 0 ? v / 64 : -((-v + 63) / 64);
}

// Whole pixels of a 26.6 value, rounded to the nearest.
std::int64_t round_pixels(FT_Pos v) {
    return floor_pixels(v + 32);
}

// A strike: the face that holds it, its place there, its pixel height.
struct strike {
    FT_Long face = 0;
    FT_Int index = 0;
    int height = 0;
};

// The sizes a file holds, as a message lists them: "13, 16, 20".
std::string size_list(const std::vector<strike>& strikes) {
    std::vector<int> heights;
    for (const strike& s : strikes) {
        heights.push_back(s.height);
    }
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    std::string list;
    for (const int h : heights) {
        append_format(list, list.empty() ? "%d" : ", %d", h);
    }
    return list;
}

// The standard X11 properties FreeType keeps of a PCF font, and every GDOS
// header field the bridge's BDF writer carried into one.
// Whether text is one line of no control characters, as the BDF form holds
// a name or a property's text: a damaged font's may hold line ends.
bool one_line(const char* text) {
    for (; *text != '\0'; ++text) {
        const auto c = static_cast<unsigned char>(*text);
        if (c < 0x20 || c == 0x7F) {
            return false;
        }
    }
    return true;
}

void copy_properties(FT_Face face, bitmap_font& font) {
    // Each property as the BDF form holds it, text or a number; one of the
    // other type, which a damaged or foreign font may give, is left out, as
    // is a number a glyphmint field cannot hold, so that what the bridge
    // writes of the font reads back.
    struct wanted {
        std::string name;
        bool text;
        bool word;  // a 16-bit field of the GDOS header
    };
    std::vector<wanted> names;
    for (const char* name : {"FAMILY_NAME", "WEIGHT_NAME", "SLANT", "SPACING", "CHARSET_REGISTRY",
                             "CHARSET_ENCODING", "COPYRIGHT"}) {
        names.push_back({name, true, false});
    }
    for (const char* name : {"POINT_SIZE", "PIXEL_SIZE", "RESOLUTION_X", "RESOLUTION_Y",
                             "AVERAGE_WIDTH", "CAP_HEIGHT", "X_HEIGHT", "FONT_ASCENT",
                             "FONT_DESCENT"}) {
        names.push_back({name, false, false});
    }
    for (const header_field& field : HEADER_FIELDS) {
        if (carried_in_property(field)) {
            names.push_back({property_name(field.keyword), field.kind == NAME, field.kind != NAME});
        }
    }
    for (const wanted& w : names) {
        BDF_PropertyRec property{};
        if (FT_Get_BDF_Property(face, w.name.c_str(), &property) != 0) {
            continue;
        }
        std::int64_t number = 0;
        switch (property.type) {
            case BDF_PROPERTY_TYPE_ATOM:
                if (w.text && (property.u.atom == nullptr || one_line(property.u.atom))) {
                    add_text_property(font, w.name,
                                      property.u.atom != nullptr ? property.u.atom : "");
                }
                continue;
            case BDF_PROPERTY_TYPE_INTEGER:
                number = property.u.integer;
                break;
            case BDF_PROPERTY_TYPE_CARDINAL:
                number = property.u.cardinal;
                break;
            case BDF_PROPERTY_TYPE_NONE:
                continue;
        }
        if (!w.text && (!w.word || (number >= -32768 && number <= 65535))) {
            add_number_property(font, w.name, number);
        }
    }
    BDF_PropertyRec full{};
    if (FT_Get_BDF_Property(face, "FONT", &full) == 0 && full.type == BDF_PROPERTY_TYPE_ATOM &&
        full.u.atom != nullptr && one_line(full.u.atom)) {
        font.name = full.u.atom;
    }
}

// The glyph FreeType has rendered into the face's slot, as the model holds
// it; false when the model cannot hold it.
bool take_glyph(FT_GlyphSlot slot, bitmap_glyph& g) {
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > static_cast<unsigned>(MAX_GLYPH_SIDE) ||
        bitmap.rows > static_cast<unsigned>(MAX_GLYPH_SIDE) ||
        (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY &&
         bitmap.rows * bitmap.width != 0)) {
        return false;
    }
    g.advance = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(round_pixels(slot->advance.x), 0, MAX_GLYPH_SIDE));
    g.width = static_cast<std::int32_t>(bitmap.width);
    g.height = static_cast<std::int32_t>(bitmap.rows);
    g.x = slot->bitmap_left;
    g.y = slot->bitmap_top - g.height;
    const std::size_t row_bytes = glyph_row_bytes(g.width);
    g.bits = alloc_zeroed(row_bytes * bitmap.rows);
    // A negative pitch runs the rows from the bottom up.
    const std::ptrdiff_t pitch = bitmap.pitch;
    const unsigned char* top =
        pitch >= 0 ? bitmap.buffer : bitmap.buffer - pitch * (std::ptrdiff_t{g.height} - 1);
    for (std::int32_t r = 0; r < g.height; ++r) {
        const unsigned char* in = top + pitch * r;
        std::uint8_t* out = g.bits.data() + static_cast<std::size_t>(r) * row_bytes;
        for (std::int32_t c = 0; c < g.width; ++c) {
            const bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                 ? ((in[c / 8] >> (7 - c % 8)) & 1) != 0
                                 : in[c] >= 128;
            if (ink) {
                out[c / 8] = static_cast<std::uint8_t>(out[c / 8] | (0x80u >> (c % 8)));
            }
        }
    }
    return true;
}

}  // namespace

bitmap_font freetype_font_from_bytes(std::span<const std::uint8_t> bytes, const char* name,
                                     int size) {
    if (size < 0 || size > FREETYPE_MAX_SIZE) {
        fatal("%s: size %d outside 1..%d pixels", name, size, FREETYPE_MAX_SIZE);
    }
    if (bytes.empty()) {
        fatal("%s: an empty file holds no font", name);
    }
    const library_ptr library = open_library(name);
    // Every face the file holds, its strikes, and the first outline face.
    const FT_Long faces = open_face(library.get(), bytes, -1, name)->num_faces;
    std::vector<strike> strikes;
    FT_Long outline = -1;
    for (FT_Long i = 0; i < faces && i < 256; ++i) {
        const face_ptr face = open_face(library.get(), bytes, i, name);
        if (FT_IS_SCALABLE(face.get()) && outline < 0) {
            outline = i;
        }
        for (FT_Int s = 0; s < face->num_fixed_sizes; ++s) {
            strikes.push_back({i, s, face->available_sizes[s].height});
        }
    }
    const strike* chosen = nullptr;
    for (const strike& s : strikes) {
        if (size == 0 ? strikes.size() == 1 && outline < 0 : s.height == size) {
            chosen = &s;
            break;
        }
    }
    if (chosen == nullptr && (size == 0 || outline < 0)) {
        if (size == 0 && outline >= 0) {
            fatal("%s: an outline font is rendered at a size: give --size PIXELS", name);
        }
        if (strikes.empty()) {
            fatal("%s: no glyphs of any size", name);
        }
        if (size == 0) {
            fatal("%s holds %s pixels high: choose one with --size", name,
                  size_list(strikes).c_str());
        }
        fatal("%s holds no font %d pixels high, only %s", name, size, size_list(strikes).c_str());
    }
    const face_ptr face = open_face(library.get(), bytes, chosen ? chosen->face : outline, name);
    FT_Error error = chosen ? FT_Select_Size(face.get(), chosen->index)
                            : FT_Set_Pixel_Sizes(face.get(), 0, static_cast<FT_UInt>(size));
    if (error != 0) {
        freetype_failed(name, error);
    }

    bitmap_font font;
    font.source = name;
    font.name = std::string(face->family_name != nullptr ? face->family_name : "");
    if (face->style_name != nullptr && *face->style_name != '\0') {
        font.name += std::string(font.name.empty() ? "" : " ") + face->style_name;
    }
    copy_properties(face.get(), font);
    if (find_property(font, "FAMILY_NAME") == nullptr && face->family_name != nullptr) {
        add_text_property(font, "FAMILY_NAME", face->family_name);
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    font.metrics.ascent = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(floor_pixels(metrics.ascender + 63), 0, MAX_GLYPH_SIDE));
    font.metrics.descent = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(-floor_pixels(metrics.descender), 0, MAX_GLYPH_SIDE));

    // The Unicode map when there is one; a map of the font's own codes only
    // when FreeType has no other.
    const bool unicode = FT_Select_Charmap(face.get(), FT_ENCODING_UNICODE) == 0;
    if (!unicode && face->num_charmaps > 0) {
        error = FT_Set_Charmap(face.get(), face->charmaps[0]);
        if (error != 0) {
            freetype_failed(name, error);
        }
        if (find_property(font, "CHARSET_REGISTRY") == nullptr) {
            add_text_property(font, "CHARSET_REGISTRY", "FONTSPECIFIC");
            add_text_property(font, "CHARSET_ENCODING", "0");
        }
    } else if (unicode && find_property(font, "CHARSET_REGISTRY") == nullptr) {
        add_text_property(font, "CHARSET_REGISTRY", "ISO10646");
        add_text_property(font, "CHARSET_ENCODING", "1");
    }

    // (code, glyph index) of every glyph the map reaches, or of every glyph
    // by its index when the font has no map at all.
    std::vector<std::pair<FT_ULong, FT_UInt>> codes;
    if (face->charmap != nullptr) {
        FT_UInt index = 0;
        for (FT_ULong code = FT_Get_First_Char(face.get(), &index); index != 0;
             code = FT_Get_Next_Char(face.get(), code, &index)) {
            codes.emplace_back(code, index);
        }
    } else {
        for (FT_Long index = 0; index < face->num_glyphs; ++index) {
            codes.emplace_back(static_cast<FT_ULong>(index), static_cast<FT_UInt>(index));
        }
    }
    // Each glyph index the codes reach is measured first, from what FreeType
    // loads before it draws (an outline's bitmap size is known then), so
    // that the font is checked against the run budget before any glyph is
    // drawn; then each is drawn once, and its codes share the bitmap.
    enum class fate : std::uint8_t { UNMEASURED, UNLOADED, NOT_HELD, TOO_LARGE, DRAWN };
    struct measure {
        fate state = fate::UNMEASURED;
        FT_Error error = 0;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::size_t glyph = 0;  // once drawn: the first glyph of the font made of it
    };
    std::unordered_map<FT_UInt, measure> measures;
    std::uint64_t pixels = 0;
    std::uint64_t too_large = 0;
    std::uint32_t widest = 0;
    std::uint32_t tallest = 0;
    std::uint64_t held = 0;
    for (const auto& [code, index] : codes) {
        if (code > static_cast<FT_ULong>(MAX_CODE)) {
            continue;
        }
        measure& m = measures[index];
        if (m.state == fate::UNMEASURED) {
            error = FT_Load_Glyph(face.get(), index, FT_LOAD_TARGET_MONO);
            if (error == FT_Err_Out_Of_Memory) {
                fatal("%s", OUT_OF_MEMORY);
            }
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            m.width = bitmap.width;
            m.height = bitmap.rows;
            if (error != 0) {
                m.state = fate::UNLOADED;
                m.error = error;
            } else if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE &&
                       face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
                m.state = fate::DRAWN;  // whatever FreeType draws of it is taken as it comes
            } else if (m.width > static_cast<unsigned>(MAX_GLYPH_SIDE) ||
                       m.height > static_cast<unsigned>(MAX_GLYPH_SIDE)) {
                m.state = fate::TOO_LARGE;
            } else if (face->glyph->format == FT_GLYPH_FORMAT_BITMAP &&
                       bitmap.pixel_mode != FT_PIXEL_MODE_MONO &&
                       bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && m.width * m.height != 0) {
                m.state = fate::NOT_HELD;
            } else {
                m.state = fate::DRAWN;
            }
        }
        if (m.state == fate::TOO_LARGE) {
            ++too_large;
            if (std::uint64_t{m.width} * m.height > std::uint64_t{widest} * tallest) {
                widest = m.width;
                tallest = m.height;
            }
        } else if (m.state == fate::DRAWN) {
            ++held;
            pixels += budget_pixels(m.width, m.height);
        }
    }
    if (too_large > 0 && held == 0) {
        fatal("%s: all %s glyphs are more than %d pixels a side (the largest %ux%u)", name,
              std::to_string(too_large).c_str(), MAX_GLYPH_SIDE, static_cast<unsigned>(widest),
              static_cast<unsigned>(tallest));
    }
    check_glyph_count(name, held);
    check_glyph_pixels(name, pixels);
    if (too_large > 0) {
        warn("%s: left out %s glyph%s of more than %d pixels a side (the largest %ux%u)\n", name,
             std::to_string(too_large).c_str(), too_large == 1 ? "" : "s", MAX_GLYPH_SIDE,
             static_cast<unsigned>(widest), static_cast<unsigned>(tallest));
    }

    std::size_t unloaded = 0;
    FT_Error first_reason = 0;
    for (const auto& [code, index] : codes) {
        if (code > static_cast<FT_ULong>(MAX_CODE)) {
            ++font.glyphs_not_held;
            continue;
        }
        measure& m = measures[index];
        if (m.state == fate::DRAWN && m.glyph == 0) {
            // Drawn the first time one of its codes is met.
            error = FT_Load_Glyph(face.get(), index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
            if (error == FT_Err_Out_Of_Memory) {
                fatal("%s", OUT_OF_MEMORY);
            }
            bitmap_glyph g;
            if (error != 0) {
                m.state = fate::UNLOADED;
                m.error = error;
            } else if (!take_glyph(face->glyph, g)) {
                m.state = fate::NOT_HELD;
            } else {
                if (FT_HAS_GLYPH_NAMES(face.get())) {
                    char glyph_name[64] = {};
                    if (FT_Get_Glyph_Name(face.get(), index, glyph_name, sizeof glyph_name) == 0 &&
                        one_line(glyph_name)) {
                        g.name = glyph_name;
                    }
                }
                font.glyphs.push_back(std::move(g));
                m.glyph = font.glyphs.size();
            }
        } else if (m.state == fate::DRAWN) {
            bitmap_glyph copy = font.glyphs[m.glyph - 1];
            font.glyphs.push_back(std::move(copy));
        }
        if (m.state == fate::UNLOADED) {
            // One damaged glyph need not cost the others.
            if (unloaded++ == 0) {
                first_reason = m.error;
            }
            continue;
        }
        if (m.state == fate::NOT_HELD) {
            ++font.glyphs_not_held;
            continue;
        }
        if (m.state != fate::DRAWN) {
            continue;
        }
        bitmap_glyph& g = font.glyphs.back();
        g.code = static_cast<std::int32_t>(code);
        g.unicode = unicode ? g.code : NO_CODE;
    }
    if (unloaded > 0) {
        warn("%s: left out %s glyph%s that FreeType cannot load (%s)\n", name,
             std::to_string(unloaded).c_str(), plural(unloaded), reason_of(first_reason));
    }
    return font;
}

bitmap_font read_freetype_font(const char* filename, int size) {
    const std::vector<std::uint8_t> bytes = read_file_bytes(filename);
    return freetype_font_from_bytes(bytes, filename, size);
}

}  // namespace glyphmint
