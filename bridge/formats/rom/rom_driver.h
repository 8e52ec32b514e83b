#pragma once
// The row of raw ROM fonts in the bridge's table: .f08, .f14 and .f16, and
// .rom with --height, read and written; their glyphs are codes 0 to 255, as
// a GDOS font's are, whose characters --charset names.

#include "formats/format_driver.h"

namespace glyphmint {

extern const format_driver ROM_DRIVER;

}  // namespace glyphmint
