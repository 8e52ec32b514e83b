#include "line_reader.h"

#include <algorithm>
#include <cstring>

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
        std::memmove(reader.window, reader.window + reader.fill - WINDOW_HISTORY, WINDOW_HISTORY);
        reader.fill = WINDOW_HISTORY;
        reader.next = WINDOW_HISTORY;
    }
    if (!reader.stream) {
        return;
    }
    const std::size_t got =
        std::fread(reader.window + reader.fill, 1, WINDOW_CHUNK, reader.stream.get());
    reader.fill += static_cast<int>(got);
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
    reader->file_name = dup_string(filename);
    reader->stream.reset(std::fopen(filename, "rb"));
    if (!reader->stream) {
        return nullptr;
    }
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
    const std::size_t cap = line_buf.size();
    for (;;) {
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
            std::size_t run =
                std::min(static_cast<std::size_t>(reader.fill - reader.next), cap - 1 - length);
            if (const void* lf = std::memchr(from, LF, run); lf != nullptr) {
                run = static_cast<std::size_t>(static_cast<const std::uint8_t*>(lf) - from);
            }
            if (const void* cr = std::memchr(from, CR, run); cr != nullptr) {
                run = static_cast<std::size_t>(static_cast<const std::uint8_t*>(cr) - from);
            }
            std::memcpy(line_buf.data() + length, from, run);
            length += run;
            reader.next += static_cast<int>(run);
            c = reader_getc_nl(reader);
        }
        if (too_long) {
            continue;
        }
        if (length == 0) {
            return 0;
        }
        while (length > 0 && is_blank(static_cast<unsigned char>(line_buf[length - 1]))) {
            --length;
        }
        line_buf[length] = '\0';
        return 1;
    }
}

}  // namespace glyphmint
