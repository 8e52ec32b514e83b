#pragma once
// What the bridge changes in a record before glyphmint's writers take it, so
// that the FNT or TXT file it writes reads back with glyphmint: each change
// is told in a warning that says what changed and why.

#include "font_record.h"

namespace glyphmint {

// The point sizes an FNT file's point field tells its byte order by, in
// either byte order: 1 to 127.
inline constexpr int LEAST_TELLING_POINT = 1;
inline constexpr int MOST_TELLING_POINT = 127;

// For an FNT file: a point size outside LEAST_TELLING_POINT to
// MOST_TELLING_POINT is clamped into it; a font of one code gets an absent
// code beside it (the next, or the one before 255), since a file holds at
// least two. Warns of each change.
void fit_for_fnt(font_record& font);

// For a TXT file: a name of 32 bytes is cut to the 31 that the text form
// holds, and a name whose quoted line would be longer than the text reader
// takes (bytes outside the printable ones take four each) to the bytes that
// fit. Warns of the change.
void fit_for_text(font_record& font);

}  // namespace glyphmint
