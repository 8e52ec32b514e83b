#pragma once
// What the page asks of the converter built to WebAssembly: glyphmint-bridge
// run on the bytes of a source the page holds (placed in the converter's
// memory), writing to the in-memory file system, with its standard error
// kept byte for byte, the formats it writes, a font's header fields, and the
// pixels of the picture a PNG conversion drew. The results live until the
// next call of the same kind; the page copies them.

extern "C" {

// Runs glyphmint-bridge in the current folder with the size bytes at
// arguments as its arguments (argv[1] on), each ended by a NUL byte, and the
// source_size bytes at source as the source file they name, read in its
// place; returns its exit status. What it printed on standard error is kept
// for page_messages().
int page_run(const char* arguments, int size, const unsigned char* source, int source_size);

// The bytes the last page_run() or page_describe() printed on standard
// error, and how many there are.
const char* page_messages();
int page_messages_size();

// The picture the last page_run() drew for a PNG destination: its width and
// height (0 when it drew none) and its grey pixels, one byte each, row
// after row.
int page_picture_width();
int page_picture_height();
const unsigned char* page_picture_pixels();

// The extensions (lower case, with their dot) of the formats the bridge
// writes, one a line, in the order of its table.
const char* page_written_formats();

// The font of the file name, whose size bytes are at bytes, as lines of
// "field<TAB>value": its name, metrics, glyph count, code range and every
// property in the source's order, each value with its bytes as they are.
// Empty when the font cannot be read.
const char* page_describe(const char* name, const unsigned char* bytes, int size);

// The extensions (lower case, with their dot) of the formats the bridge
// reads, one a line, in the order of its table.
const char* page_read_formats();

// Where draw_sheet() puts the glyphs of the font of the file name, whose size
// bytes are at bytes, at scale (0:
// the font's default) with the characters of the set charset names (empty:
// the glyphs' own) beside them, as lines of "field value": scale, width,
// height, grid_left, grid_top, cell_pitch_x, cell_pitch_y, glyph_left,
// pen_x, baseline_y, then "rows" and the first code of each row (-1 for a
// row of glyphs without a code), then a line "glyph CODE ADVANCE CHARACTER
// PLACE" for each glyph with a code (CHARACTER the code point the sheet
// writes beside it, -1 for none; PLACE that of the glyph of the file, from
// 0 in the file's order, it was recoded from, which the font's BDF keeps).
// Empty when the font cannot be read.
const char* page_sheet_layout(const char* name, const unsigned char* bytes, int size, int scale,
                              const char* charset);
}
