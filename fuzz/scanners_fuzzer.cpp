// The line reader over the raw bytes, then every field scanner at every mark
// of every line it delivers, and of the whole input taken as one line. Lines
// live in buffers of their exact size, so a scanner that reads past the NUL
// or a line reader that writes past its capacity is caught by the sanitizer.
// Each scanner must either move its mark forward within the line and report
// success, or leave the mark where it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "field_scanners.h"
#include "fuzz_support.h"
#include "failure.h"
#include "line_reader.h"
#include "text_reader.h"

using namespace glyphmint;
using namespace glyphmint_fuzz;

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

void check_moved(int ok, const char* before, const char* after, const char* end, bool may_stay) {
    if (ok == 0) {
        expect(after == before, "a failing scanner moved its mark");
        return;
    }
    expect(after >= before && after <= end, "a scanner moved its mark out of the line");
    expect(may_stay || after > before, "a succeeding scanner consumed nothing");
}

void scan_everywhere(const char* line, std::size_t length) {
    const char* end = line + length;
    static const char* const keywords[] = {"char", "name", "font_id", "endchar", ""};
    std::vector<std::uint8_t> name(NAME_CAPACITY);
    for (const char* at = line; at <= end; ++at) {
        for (const char* keyword : keywords) {
            const char* mark = at;
            const int ok = scan_keyword(mark, keyword);
            check_moved(ok, at, mark, end, true);
            expect(ok == 0 || mark == at + std::strlen(keyword), "keyword length");
        }

        const char* mark = at;
        int ok = scan_blanks(mark);
        check_moved(ok, at, mark, end, false);
        expect(ok == 0 || !is_blank(*mark), "blanks left behind");

        mark = at;
        ok = scan_end(mark);
        expect(mark == at && ok == (*at == '\0' ? 1 : 0), "scan_end");

        // The scan comes before the check in a statement of its own: as
        // arguments of one call, the order of the scan and the copy of its
        // mark would be the compiler's choice.
        std::int32_t value = 0;
        mark = at;
        ok = scan_number(mark, value);
        check_moved(ok, at, mark, end, false);

        mark = at;
        ok = scan_escape(mark, value);
        check_moved(ok, at, mark, end, false);

        mark = at;
        ok = scan_string(mark, name);
        check_moved(ok, at, mark, end, false);
        if (ok != 0) {
            expect(mark[-1] == '"', "string not ended by its quote");
            expect(std::find(name.begin(), name.end(), 0) != name.end(), "string without NUL");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string input = scratch_path("lines", "txt");
    write_bytes(input, data, size);

    try {
        const auto reader = reader_open(input.c_str());
        expect(reader != nullptr, "cannot open the scratch file");
        int last_line_no = reader->line_no;
        bool ended = false;
        // Each call consumes at least one byte or reports the end of the
        // file, so the loop ends; the bound catches a reader that stops
        // moving.
        for (std::size_t calls = 0; calls <= size + 1 && !ended; ++calls) {
            std::vector<char> line(TEXT_LINE_CAPACITY);
            const int ok = reader_next_line(*reader, line);
            expect(reader->line_no >= last_line_no, "line number went backwards");
            last_line_no = reader->line_no;
            expect(reader->next >= 0 && reader->next <= reader->fill &&
                       reader->fill <= WINDOW_HISTORY + WINDOW_CHUNK,
                   "window positions out of order");
            if (ok == 0) {
                if (reader_getc(*reader) == -1) {
                    ended = true;
                    continue;
                }
                reader_ungetc(*reader);
                continue;
            }
            const std::size_t length = std::strlen(line.data());
            expect(length < TEXT_LINE_CAPACITY, "line longer than its buffer");
            expect(std::memchr(line.data(), '\n', length) == nullptr, "line feed in a line");
            expect(!is_blank(line[0]), "leading blank kept");
            std::vector<char> exact(line.begin(),
                                    line.begin() + static_cast<std::ptrdiff_t>(length) + 1);
            scan_everywhere(exact.data(), length);
        }
        expect(ended, "the line reader stopped moving before the end of the file");
        reader_close(*reader);
    } catch (const fatal_error&) {
    }

    std::vector<char> whole(data, data + size);
    whole.push_back('\0');
    scan_everywhere(whole.data(), std::strlen(whole.data()));
    return 0;
}
