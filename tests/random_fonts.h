#pragma once
// Random fonts for the tests that go round through the readers and writers:
// fonts the text form carries without loss, and fonts of any shape a binary
// font file may hold.

#include <cstdint>
#include <random>

#include "font_record.h"

namespace glyphmint_test {

// A number from low to high, both included.
int uniform(std::mt19937& rng, int low, int high);

// Any 16 bits.
std::uint16_t any_u16(std::mt19937& rng);

// A font that the text form carries without loss: packed from column 0 in
// code order, every present character 1 to max_cell_width columns wide, at
// least one row, a name under 32 bytes whose line fits the line reader, and a
// point size whose low byte lets the binary reader recognise big-endian.
glyphmint::font_record text_font(std::mt19937& rng);

// A font as the binary reader may deliver one: any header values, a name of
// any bytes up to all 32, characters packed or scattered, overlapping, absent,
// of width 0 or running past the form, no rows or up to 39, and any bits in
// the form, padding included. Its point size lets the reader see big-endian.
// Its width_table is left for the binary writer and reader to derive.
glyphmint::font_record any_font(std::mt19937& rng);

}  // namespace glyphmint_test
