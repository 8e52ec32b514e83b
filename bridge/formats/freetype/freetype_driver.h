#pragma once
// The rows of the bridge's table that FreeType reads: PCF (gzip-compressed
// too) and the outline fonts TTF and OTF, numbered by Unicode, and FON,
// whose codes are its own code page's.

#include "formats/format_driver.h"

namespace glyphmint {

extern const format_driver PCF_DRIVER;
extern const format_driver FON_DRIVER;
extern const format_driver OUTLINE_DRIVER;

}  // namespace glyphmint
