#include "font_record.h"

namespace glyphmint {

int get_bit(const std::uint8_t* bits, std::size_t i) {
    return (bits[i / 8] & (0x80u >> (i % 8))) != 0 ? 1 : 0;
}

void set_bit(std::uint8_t* bits, std::size_t i) {
    bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | (0x80u >> (i % 8)));
}

}  // namespace glyphmint
