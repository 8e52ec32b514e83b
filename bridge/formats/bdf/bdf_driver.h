#pragma once
// BDF's row of the bridge's table: read and written, glyphs numbered by
// Unicode code point.

#include "formats/format_driver.h"

namespace glyphmint {

extern const format_driver BDF_DRIVER;

}  // namespace glyphmint
