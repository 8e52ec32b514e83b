#pragma once
// Font names and sizes between the GDOS header and X11's font properties:
// weight and slant read from and written into a GDOS name of at most 31
// bytes, a pixel size, point size and resolution that agree, made from a
// GDOS point size and cell height, and the fields of an X11 font name read
// and replaced. docs/x11-names.md gives the rules.

#include <cstddef>
#include <string>
#include <string_view>

namespace glyphmint {

// The slants X11 names, by their SLANT codes R, I, O, RI, RO and OT.
enum class font_slant { roman, italic, oblique, reverse_italic, reverse_oblique, other };

// A font's weight, slant and set width as X11 properties hold them.
struct font_style {
    std::string weight = "Medium";  // WEIGHT_NAME
    font_slant slant = font_slant::roman;
    std::string setwidth = "Normal";  // SETWIDTH_NAME

    bool operator==(const font_style&) const = default;
};

// A name taken apart: its family's words, its style, and the pixel size its
// last word gives ("13px"), 0 where it gives none.
struct named_style {
    std::string family;
    font_style style;
    int pixel_size = 0;

    bool operator==(const named_style&) const = default;
};

// The fields of an X11 font name of fourteen fields, each after a dash:
// "-FOUNDRY-FAMILY_NAME-WEIGHT_NAME-SLANT-...-CHARSET_REGISTRY-CHARSET_ENCODING".
enum class x11_field : std::size_t {
    foundry,
    family,
    weight,
    slant,
    setwidth,
    add_style,
    pixel_size,
    point_size,
    resolution_x,
    resolution_y,
    spacing,
    average_width,
    registry,
    encoding,
};

// Field field of name, when name is an X11 font name of fourteen fields (a
// dash first, fourteen dashes in all); empty for another name.
std::string_view x11_name_field(std::string_view name, x11_field field);

// name with field field made value, when name is an X11 font name of
// fourteen fields; another name as it is.
std::string with_x11_name_field(std::string_view name, x11_field field, std::string_view value);

// The registry and encoding of an X11 font name of fourteen fields with the
// dash between them ("ISO8859-1"), the end of name; empty for another name.
std::string_view x11_name_charset(std::string_view name);

// Longest GDOS name: the header's 32 bytes end in a NUL.
inline constexpr std::size_t GDOS_NAME_LIMIT = 31;

// The SLANT code of slant: "R", "I", "O", "RI", "RO" or "OT".
std::string_view slant_code(font_slant slant);

// The slant of a SLANT code, in either case; other for a code X11 does not
// define.
font_slant slant_of_code(std::string_view code);

// The weight and slant that the words of name say, and the family its other
// words make, one blank apart. The first word always belongs to the family;
// every later weight or slant word (full or abbreviated, in any case; a
// two-word weight such as "Extra Bold" too) is taken out, and of two the
// later counts. Without such a word the weight is Medium, the slant roman.
// A last word of 1 to 4 digits and "px" (not the first) is the pixel size.
named_style style_of_name(std::string_view name);

// The word of the GDOS name that gives the pixel size pixels ("13px"), which
// a font's point size and cell do not tell.
std::string pixel_size_word(int pixels);

// The GDOS name of family in style: the family's words, then the weight
// unless it is Medium or Regular, then the slant unless it is roman or
// other, one blank apart, shortened to GDOS_NAME_LIMIT bytes where longer:
// first the style words abbreviated, then the family's words from the last
// to the first without their lower-case vowels after the first letter, last
// the family cut. A pixel size above 0 ends the name in its word, which
// stays as the style words do. style_of_name() reads the style back from
// the result.
std::string gdos_name(std::string_view family, const font_style& style, int pixel_size = 0);

// Sizes of a BDF font that agree as X11 means it: pixel_size is
// round(point_size * resolution / 722.7).
struct x11_sizes {
    int pixel_size;  // PIXEL_SIZE
    int point_size;  // POINT_SIZE, in tenths of a point
    int resolution;  // RESOLUTION_X and RESOLUTION_Y, dots per inch
    int size_point;  // the point size on the SIZE line: point_size / 10, rounded

    bool operator==(const x11_sizes&) const = default;
};

// The sizes of a font of GDOS point size point whose cell is cell_height
// rows: 100 dpi when the cell is more than 1.3 times the point size high,
// else 75 dpi, and the pixel size that point size makes there. A point size
// outside 1 to 1000 says nothing: then the cell height (at least 1) is the
// pixel size at 75 dpi, and the point size the one that makes it.
x11_sizes x11_sizes_of(int point, unsigned cell_height);

}  // namespace glyphmint
