#pragma once
// The GDOS formats' rows of the bridge's table: C (written only) and TXT
// through glyphmint's own writers and text reader, FNT and the GDOS device
// types through the bridge's GDOS reader and writer. All number glyphs by
// GDOS code and hold codes 0 to 255 in cells of at most 255 pixels a side.

#include "font_record.h"
#include "formats/format_driver.h"

namespace glyphmint {

// What every GDOS format cannot hold.
inline constexpr format_limits GDOS_LIMITS{static_cast<std::int32_t>(HIGHEST_CODE),
                                           static_cast<std::int32_t>(WIDEST_PACKED_CELL)};

extern const format_driver C_DRIVER;
extern const format_driver TXT_DRIVER;
extern const format_driver FNT_DRIVER;
extern const format_driver GDOS_DEVICE_DRIVER;  // .vga .ega .cga .b30 ... as FNT

}  // namespace glyphmint
