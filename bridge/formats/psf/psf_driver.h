#pragma once
// PSF's row of the bridge's table: console fonts read (gzip-compressed too)
// and written, glyphs numbered by place with a table of their characters.

#include "formats/format_driver.h"

namespace glyphmint {

extern const format_driver PSF_DRIVER;

}  // namespace glyphmint
