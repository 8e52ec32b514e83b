#include "line_reader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "uninitialized_array.h"

namespace glyphmint {

namespace {

constexpr int CR = 13;
constexpr int LF = 10;

bool is_blank(int c) {
    return c == ' ' || c == '\t';
}

void refill(line_reader& reader) {
    // Keep the last bytes as history, so that a step back right after a
    // refill still finds the byte it steps over.
    if (reader.fill > WINDOW_HISTORY) {
        reader.window += reader.fill - WINDOW_HISTORY;
        reader.fill = WINDOW_HISTORY;
        reader.next = WINDOW_HISTORY;
    }
    // The bytes after the window in the block are the next ones of the file.
    // Once the block is used up, the history moves to its start and the next
    // block is read after it; at the end of the file every refill tries the
    // file again, as a chunk-sized read would.
    const std::uint8_t* block_end = reader.block_start + reader.block_fill;
    if (reader.window + reader.fill == block_end) {
        if (!reader.stream) {
            return;
        }
        const auto history = static_cast<std::size_t>(reader.fill);
        std::memmove(reader.block.get(), reader.window, history);
        reader.window = reader.block.get();
        reader.block_fill = history + std::fread(reader.block.get() + history, 1, SOURCE_BLOCK,
                                                 reader.stream.get());
        if (reader.read_error == 0 && std::ferror(reader.stream.get()) != 0) {
            // Read as the end of the file; the failure it causes names it.
            reader.read_error = errno != 0 ? errno : EIO;
        }
        block_end = reader.block.get() + reader.block_fill;
    }
    const auto take = std::min(static_cast<std::ptrdiff_t>(WINDOW_CHUNK),
                               block_end - (reader.window + reader.fill));
    reader.fill += static_cast<int>(take);
}

// The number of bytes from p on, at most limit, before the first CR or LF:
// the bytes that reader_getc_nl would hand over unchanged.
std::size_t ordinary_run(const std::uint8_t* p, std::size_t limit) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8(static_cast<char>(LF));
    const __m128i cr = _mm_set1_epi8(static_cast<char>(CR));
    const auto line_ends = [&](const std::uint8_t* at) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, lf), _mm_cmpeq_epi8(bytes, cr))));
    };
    for (; i + 16 <= limit; i += 16) {
        if (const unsigned found = line_ends(p + i); found != 0) {
            return i + static_cast<std::size_t>(std::countr_zero(found));
        }
    }
    if (i < limit && limit >= 16) {
        // The last few bytes as the end of one more block of 16, whose
        // first bytes are known to hold no line end.
        const std::size_t start = limit - 16;
        const unsigned found = line_ends(p + start);
        return found != 0 ? start + static_cast<std::size_t>(std::countr_zero(found)) : limit;
    }
#endif
    for (; i < limit; ++i) {
        if (p[i] == LF || p[i] == CR) {
            return i;
        }
    }
    return limit;
}

// Reads up to and including the next line feed, or to the end of the file.
// A CR before it changes nothing (CR LF is one line end, a lone CR an
// ordinary byte), so this searches the window for the line feed itself and
// refills only where reader_getc would.
void skip_rest_of_line(line_reader& reader) {
    for (;;) {
        const auto* start = reader.window + reader.next;
        const auto* lf = static_cast<const std::uint8_t*>(
            std::memchr(start, LF, static_cast<std::size_t>(reader.fill - reader.next)));
        if (lf != nullptr) {
            reader.next = static_cast<int>(lf - reader.window) + 1;
            ++reader.line_no;
            return;
        }
        reader.next = reader.fill;
        const int c = reader_getc(reader);
        if (c == -1) {
            return;
        }
        if (c == LF) {
            ++reader.line_no;
            return;
        }
    }
}

}  // namespace

std::unique_ptr<line_reader> reader_open(const char* filename) {
    auto reader = std::make_unique<line_reader>();
    reader->file_name = filename;
    reader->stream.reset(std::fopen(filename, "rb"));
    if (!reader->stream) {
        return nullptr;
    }
    // The block is the only buffer: the stream hands each read straight to it.
    std::setvbuf(reader->stream.get(), nullptr, _IONBF, 0);
    // Left uninitialised: a small file fills a few bytes of it, and zeroing
    // the whole block would cost more than reading the file.
    reader->block = make_uninitialized_array<std::uint8_t>(WINDOW_HISTORY + SOURCE_BLOCK);
    reader->block_start = reader->block.get();
    reader->window = reader->block.get();
    return reader;
}

std::unique_ptr<line_reader> reader_of_bytes(std::span<const std::uint8_t> bytes,
                                             const char* name) {
    auto reader = std::make_unique<line_reader>();
    reader->file_name = name;
    reader->block_start = bytes.data();
    reader->block_fill = bytes.size();
    reader->window = bytes.data();
    return reader;
}

void reader_close(line_reader& reader) {
    reader.stream.reset();
}

int reader_getc(line_reader& reader) {
    if (reader.next >= reader.fill) {
        refill(reader);
        if (reader.next >= reader.fill) {
            return -1;
        }
    }
    return reader.window[reader.next++];
}

void reader_ungetc(line_reader& reader) {
    if (reader.next == 0) {
        fatal("too far backward");
    }
    --reader.next;
    if (reader.window[reader.next] == LF) {
        --reader.line_no;
    }
}

int reader_getc_nl(line_reader& reader) {
    const int c = reader_getc(reader);
    if (c == CR) {
        const int after = reader_getc(reader);
        if (after == LF) {
            ++reader.line_no;
            return LF;
        }
        if (after != -1) {
            reader_ungetc(reader);
        }
        return CR;
    }
    if (c == LF) {
        ++reader.line_no;
    }
    return c;
}

int reader_next_line(line_reader& reader, std::span<char> line_buf) {
    std::size_t length = 0;
    return reader_next_line(reader, line_buf, length);
}

int reader_next_line(line_reader& reader, std::span<char> line_buf, std::size_t& delivered) {
    const char* line = nullptr;
    if (reader_next_line_in_place(reader, line_buf, line, delivered) == 0) {
        return 0;
    }
    if (line != line_buf.data()) {
        std::memcpy(line_buf.data(), line, delivered);
        line_buf[delivered] = '\0';
    }
    return 1;
}

int reader_next_line_in_place(line_reader& reader, std::span<char> line_buf, const char*& line,
                              std::size_t& delivered) {
    const std::size_t cap = line_buf.size();
    for (;;) {
        // Most lines lie in the window whole, begin with neither a blank nor
        // "#", and fit. Such a line is delivered where it stands, and its
        // line end (LF or CR LF) is taken and counted as reader_getc_nl takes
        // it.
        if (const std::size_t available = static_cast<std::size_t>(reader.fill - reader.next);
            available > 0 && cap > 0) {
            const std::uint8_t* from = reader.window + reader.next;
            const std::uint8_t first = from[0];
            if (first != '#' && !is_blank(first) && first != LF && first != CR) {
                const std::size_t run = ordinary_run(from, std::min(available, cap));
                std::size_t line_end = 0;
                if (run < available && from[run] == LF) {
                    line_end = 1;
                } else if (run + 1 < available && from[run] == CR && from[run + 1] == LF) {
                    line_end = 2;
                }
                if (line_end != 0 && run < cap) {
                    reader.next += static_cast<int>(run + line_end);
                    ++reader.line_no;
                    std::size_t length = run;
                    while (is_blank(from[length - 1])) {
                        --length;
                    }
                    line = reinterpret_cast<const char*>(from);
                    delivered = length;
                    return 1;
                }
            }
        }
        int c = reader_getc_nl(reader);
        if (c == '#') {
            skip_rest_of_line(reader);
            continue;
        }
        while (is_blank(c)) {
            c = reader_getc_nl(reader);
        }
        std::size_t length = 0;
        bool too_long = false;
        while (c != LF && c != -1) {
            if (length + 1 >= cap) {
                warn("file %s, line %d too long\n", reader.file_name.c_str(), reader.line_no);
                skip_rest_of_line(reader);
                too_long = true;
                break;
            }
            line_buf[length++] = static_cast<char>(c);
            // The bytes that reader_getc_nl would hand over unchanged (neither
            // CR nor LF, already in the window) are copied straight from it
            // while they fit; the check for an overlong line stays below.
            const std::uint8_t* from = reader.window + reader.next;
            const std::size_t run = ordinary_run(
                from,
                std::min(static_cast<std::size_t>(reader.fill - reader.next), cap - 1 - length));
            std::memcpy(line_buf.data() + length, from, run);
            length += run;
            reader.next += static_cast<int>(run);
            c = reader_getc_nl(reader);
        }
        if (too_long) {
            continue;
        }
        if (length == 0) {
            delivered = 0;
            return 0;
        }
        while (length > 0 && is_blank(static_cast<unsigned char>(line_buf[length - 1]))) {
            --length;
        }
        line_buf[length] = '\0';
        line = line_buf.data();
        delivered = length;
        return 1;
    }
}

}  // namespace glyphmint
