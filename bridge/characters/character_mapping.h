#pragma once
// Between a GDOS font's codes and Unicode characters: a GDOS font's glyphs
// given the characters of a set on the way out to a Unicode font, and any
// font's glyphs given the codes of a GDOS font on the way back. docs/charsets.md says what each way keeps and leaves out.

#include <optional>
#include <string>
#include <string_view>

#include "model/bitmap_font.h"
#include "characters/character_set.h"

namespace glyphmint {

// The property that names the set a font's characters were given by.
inline constexpr std::string_view CHARSET_PROPERTY = "GLYPHMINT_CHARSET";

// The name of an unencoded glyph that stands for code (0 to 255):
// "code_0xNN", upper-case digits.
std::string unencoded_glyph_name(unsigned code);

// The code a name made by unencoded_glyph_name() carries ("code_0x" and two
// hexadecimal digits in either case), else none.
std::optional<unsigned> code_of_glyph_name(std::string_view name);

// The label a font's characters are in: CHARSET_REGISTRY "-"
// CHARSET_ENCODING, else the last two fields of its X11 name, in upper case
// ("ISO10646-1"); empty when it says none.
std::string charset_label(const bitmap_font& font);

// Turns a font read from a GDOS form (codes 0 to 255) into a Unicode font of
// the characters set gives them: each glyph coded by its character, named
// "uniXXXX" ("uXXXXX" past U+FFFF); a glyph whose code has no character in
// set, whose character a lower code of the font's range holds, or that is
// of advance 0 without ink is left without a code and named by
// unencoded_glyph_name(). The label becomes ISO10646-1 and CHARSET_PROPERTY
// names set.
void encode_characters(bitmap_font& font, const character_set& set);

// Gives a font the codes of a GDOS font, for a GDOS form. A font that
// encode_characters() made takes its codes back by the set CHARSET_PROPERTY
// names (when set is null or that set); with set, a font labelled ISO10646-1
// or ISO8859-1 gets for each code of set the glyph of its character (the
// first of its code points the font has), glyphs of other characters left
// out, and one warning counts the characters of set it has no glyph for.
// Otherwise codes stay; everywhere a glyph without a code takes the one its
// name or other_code gives. Throws fatal_error "NAME is labelled LABEL,
// not ISO10646-1 or ISO8859-1: --charset SET cannot choose its glyphs" (or
// "NAME names no character set: ..."), or as resolve_character_set()
// does for the set a font names.
void decode_characters(bitmap_font& font, const character_set* set);

}  // namespace glyphmint
