#pragma once
// The budget of a run: every limit on what one conversion may read, hold and
// write, in one place (docs/limits.md lists them with their reasons). Each
// lies far above any real font, so that only a damaged or hostile file meets
// one, and each is checked before the work it bounds is done: a font of a
// few kilobytes cannot make the bridge hold gigabytes or work for minutes. A
// font at every limit at once stays within a few hundred megabytes.
//
// The modules that read or write a limit name it by their own constant
// (MAX_GLYPH_SIDE, FONT_FILE_LIMIT, ...), defined as the budget's.

#include <cstddef>
#include <cstdint>

namespace glyphmint {

// Glyphs a font may have: one for every code from 0 to U+10FFFF, twenty
// times the glyphs of GNU Unifont's planes together.
inline constexpr std::uint64_t BUDGET_GLYPHS = 0x110000;

// Pixels a glyph's box may have a side: sixteen times the 255 of a GDOS
// cell, room for an outline font drawn at 1024 pixels per em.
inline constexpr std::int32_t BUDGET_GLYPH_SIDE = 4096;

// Pixels of all glyph bitmaps of a font together, each row counted to whole
// bytes (budget_pixels): 128 MiB of bitmaps, seventy times GNU Unifont's
// 57,000 glyphs of 16 x 16.
inline constexpr std::uint64_t BUDGET_PIXELS = std::uint64_t{1} << 30;

// Bytes a writer may make of one font: 256 MiB, twenty-five times a BDF
// file of GNU Unifont.
inline constexpr std::uint64_t BUDGET_WRITTEN_BYTES = std::uint64_t{1} << 28;

// Bytes of a font file the bridge reads, before or after inflating.
inline constexpr std::size_t BUDGET_FILE_BYTES = std::size_t{16} << 20;

// Bytes of a character table file.
inline constexpr std::size_t BUDGET_TABLE_BYTES = std::size_t{1} << 20;

// Bytes of the forms of all sections of a GDOS font, read or written.
inline constexpr std::size_t BUDGET_FORM_BYTES = std::size_t{32} << 20;

// Pixels per em an outline font is drawn at, at most (--size).
inline constexpr int BUDGET_DRAWN_SIZE = 1024;

// A picture's pixels a side and in all, and the scale it is drawn at.
inline constexpr std::int64_t BUDGET_PICTURE_SIDE = 65535;
inline constexpr std::int64_t BUDGET_PICTURE_PIXELS = std::int64_t{1} << 28;
inline constexpr int BUDGET_PICTURE_SCALE = 64;

// The pixels a bitmap of width x height costs in the budget: its rows
// counted to whole bytes, as the model holds them.
constexpr std::uint64_t budget_pixels(std::uint64_t width, std::uint64_t height) {
    return (width + 7) / 8 * 8 * height;
}

// Each throws fatal_error "FILE: ..." naming file, the true figure and the
// limit when the figure passes the budget:
// "FILE: N glyphs, more than the 1114112 a font may have".
void check_glyph_count(const char* file, std::uint64_t count);
// "FILE: WHAT of WxH pixels, more than 4096 a side"; what says which glyphs
// ("glyphs", "character 65, a cell").
void check_glyph_side(const char* file, const char* what, std::uint64_t width,
                      std::uint64_t height);
// "FILE: glyph bitmaps of N pixels in all, more than the 1073741824 a font
// may have"; pixels as budget_pixels counts them.
void check_glyph_pixels(const char* file, std::uint64_t pixels);
// "FILE: N bytes or more of FORMAT, more than the 268435456 a written font
// may have"; bytes the least the writer will make.
void check_written_bytes(const char* file, const char* format, std::uint64_t bytes);

}  // namespace glyphmint
