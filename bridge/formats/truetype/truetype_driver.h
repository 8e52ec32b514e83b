#pragma once
// The rows of the fonts of today's desktops and web pages: TrueType of pixel
// outlines (.ttf) and OpenType bitmap (.otb), written always and read
// through FreeType where the build has it, and WOFF2 (.woff2), written where
// the build has the brotli encoder. Their glyphs are numbered by Unicode.

#include "formats/format_driver.h"

namespace glyphmint {

extern const format_driver TTF_DRIVER;
extern const format_driver OTB_DRIVER;
#if GLYPHMINT_WOFF2
extern const format_driver WOFF2_DRIVER;
#endif

}  // namespace glyphmint
