#pragma once
// The .hex row of the bridge's table: a glyph a line in hexadecimal, read
// and written, glyphs numbered by Unicode in cells 8 or 16 pixels wide and
// 16 high.

#include "formats/format_driver.h"

namespace glyphmint {

extern const format_driver HEX_DRIVER;

}  // namespace glyphmint
