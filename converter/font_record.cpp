#include "font_record.h"

namespace glyphmint {

// get_bit and set_bit are defined inline in the header.

}  // namespace glyphmint
