#pragma once
// What the page asks of the converter built to WebAssembly: glyphmint-bridge
// run on files of the in-memory file system with its standard error kept
// byte for byte, the formats it writes, a font's header fields, and the
// pixels of the picture a PNG conversion drew. The
// results live until the next call of the same kind; the page copies them.

extern "C" {

// Runs glyphmint-bridge in the current folder with the size bytes at
// arguments as its arguments (argv[1] on), each ended by a NUL byte; returns
// its exit status. What it printed on standard error is kept for
// page_messages().
int page_run(const char* arguments, int size);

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

// The font in filename as lines of "field<TAB>value": its name, metrics,
// glyph count, code range and every property in the source's order, each
// value with its bytes as they are. Empty when the font cannot be read.
const char* page_describe(const char* filename);
}
