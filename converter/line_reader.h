#pragma once
// Reads a text font file as significant lines: 512-byte chunks through a
// fixed window with 10 bytes of history, CR LF folded to LF, line numbers
// counted, comment lines dropped, blanks trimmed, overlong lines dropped with
// a warning. An empty or blank line ends the lines just as the end of file.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "failure.h"

namespace glyphmint {

inline constexpr int WINDOW_HISTORY = 10;
inline constexpr int WINDOW_CHUNK = 512;

// The file is read from the system in blocks of this size. The window is a
// view into the block: a refill moves it on by the bytes consumed, keeping 10
// of them as history, and takes up to 512 more, so that it delivers exactly
// what a window filled by 512-byte reads would.
inline constexpr std::size_t SOURCE_BLOCK = 64 * 1024;

struct line_reader {
    int line_no = 1;        // line being read; one ahead once its LF is read
    std::string file_name;  // for messages
    file_ptr stream;        // none when the whole file is in memory
    const std::uint8_t* window = nullptr;  // up to 10 bytes of history, then fresh input
    int fill = 0;  // valid bytes in window, at most WINDOW_HISTORY + WINDOW_CHUNK
    int next = 0;  // index of the next byte to deliver
    // Room for the history and one block read from the file, of which only
    // what the reads fill is ever touched; the window ends at block_fill, or
    // before it.
    std::unique_ptr<std::uint8_t[]> block;
    // Where the input the window moves through begins: block, or the bytes
    // in memory, which are one block holding the whole file.
    const std::uint8_t* block_start = nullptr;
    std::size_t block_fill = 0;  // bytes from block_start on that hold input
    int read_error = 0;          // the system's error of a read that failed, or 0
};

// Opens filename for binary reading; nullptr (and no message, errno as the
// system left it) if it can't be opened.
std::unique_ptr<line_reader> reader_open(const char* filename);

// A reader of a file's bytes held in memory, which must outlive it; name is
// the file's, for the messages. It delivers what reader_open's would of a
// file of those bytes.
std::unique_ptr<line_reader> reader_of_bytes(std::span<const std::uint8_t> bytes,
                                             const char* name);

// Closes the file; the reader is released with its unique_ptr.
void reader_close(line_reader& reader);

// The next raw byte 0..255, or -1 at the end of the file (and after it).
int reader_getc(line_reader& reader);

// Steps back over the byte reader_getc last delivered; fatal("too far
// backward") at the start of the window.
void reader_ungetc(line_reader& reader);

// The next byte with CR LF folded into LF and line feeds counted, or -1.
int reader_getc_nl(line_reader& reader);

// Fills line_buf (NUL-terminated, at most size - 1 bytes) with the next
// significant line and returns 1, or returns 0 at the end of the file or at an
// empty or blank line.
int reader_next_line(line_reader& reader, std::span<char> line_buf);

// The same, and sets length to the number of bytes delivered (before the NUL).
int reader_next_line(line_reader& reader, std::span<char> line_buf, std::size_t& length);

// The same line, delivered where it stands when it lies whole in the window:
// line points at its `length` bytes, in the window (no NUL after them) or in
// line_buf (NUL-terminated), and stays valid until the next call.
int reader_next_line_in_place(line_reader& reader, std::span<char> line_buf, const char*& line,
                              std::size_t& length);

}  // namespace glyphmint
