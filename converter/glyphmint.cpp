#include "glyphmint.h"

#include <cstdarg>
#include <cstring>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "c_writer.h"
#include "fnt_file.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {

namespace {

const char USAGE[] =
    "Usage: \n"
    "  glyphmint <from> -o <to>\n"
    "  glyphmint -o <to> <from>\n"
    "    converts BDOS font between types C, TXT, FNT.\n"
    "    the file types are inferred from the file extensions.\n"
    "    (not all combinations are allowed.)\n";

font_record read_source(const char* source) {
    switch (file_type_of(source)) {
        case FT_C:
            fatal("cannot read C files");
        case FT_TXT:
            return read_text_font(source);
        case FT_FNT:
            return read_fnt_font(source);
        case FT_NONE:
            break;
    }
    fatal("wrong file type");
}

void write_destination(const font_record& font, const char* destination) {
    switch (file_type_of(destination)) {
        case FT_C:
            write_c_font(font, destination);
            return;
        case FT_TXT:
            write_text_font(font, destination);
            return;
        case FT_FNT:
            write_fnt_font(font, destination);
            return;
        case FT_NONE:
            break;
    }
    fatal("wrong file type");
}

// A large block comes from the kernel one page at a time, each on its first
// touch; a form of a few megabytes costs more in those faults than in
// reading it. Where the system can map all its pages in one call, ask for
// that before the block is zeroed; anywhere else this does nothing.
void prefault([[maybe_unused]] void* data, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    constexpr std::size_t LARGE_BLOCK = 256 * 1024;
    if (size < LARGE_BLOCK) {
        return;
    }
    const long page_size = sysconf(_SC_PAGESIZE);
    if (page_size <= 0) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(page_size);
    const auto first = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t start = first & ~(page - 1);
    // A failure (an older kernel) leaves the faults to happen as before.
    (void)madvise(reinterpret_cast<void*>(start), first + size - start, MADV_POPULATE_WRITE);
#endif
}

void print_raw(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace

void append_vformat(std::string& out, const char* format, std::va_list args) {
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length <= 0) {
        return;
    }
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(length) + 1);
    std::vsnprintf(out.data() + at, static_cast<std::size_t>(length) + 1, format, args);
    out.resize(at + static_cast<std::size_t>(length));
}

void append_format(std::string& out, const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    append_vformat(out, format, args);
    va_end(args);
}

void fatal(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string message;
    append_vformat(message, format, args);
    va_end(args);
    throw fatal_error(message);
}

void warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
}

std::vector<std::uint8_t> alloc_zeroed(std::size_t nbytes) {
    try {
        std::vector<std::uint8_t> block;
        block.reserve(nbytes);
        prefault(block.data(), nbytes);
        block.resize(nbytes);
        return block;
    } catch (const std::bad_alloc&) {
        fatal("memory");
    }
}

std::string dup_string(const char* text) {
    return std::string(text);
}

file_type file_type_of(std::string_view filename) {
    const std::size_t length = filename.size();
    if (length >= 3 && filename[length - 2] == '.' &&
        (filename[length - 1] == 'c' || filename[length - 1] == 'C')) {
        return FT_C;
    }
    if (length < 5 || filename[length - 4] != '.') {
        return FT_NONE;
    }
    const std::string_view ext = filename.substr(length - 3);
    if (ext == "txt" || ext == "TXT") {
        return FT_TXT;
    }
    if (ext == "fnt" || ext == "FNT") {
        return FT_FNT;
    }
    return FT_NONE;
}

output_file::output_file(const char* filename, const char* mode)
    : stream_(std::fopen(filename, mode)) {
    if (!stream_) {
        fatal("fopen");
    }
}

void output_file::write(const void* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, stream_.get()) != size) {
        fatal("write");
    }
}

void output_file::close() {
    if (std::fclose(stream_.release()) != 0) {
        fatal("fclose");
    }
}

int run(int argc, const char* const* argv) {
    if (argc != 4) {
        print_raw(USAGE);
        return 1;
    }
    const char* source = nullptr;
    const char* destination = nullptr;
    if (std::strcmp(argv[1], "-o") == 0) {
        destination = argv[2];
        source = argv[3];
    } else if (std::strcmp(argv[2], "-o") == 0) {
        source = argv[1];
        destination = argv[3];
    } else {
        print_raw(USAGE);
        return 1;
    }
    try {
        const font_record font = read_source(source);
        write_destination(font, destination);
    } catch (const syntax_error& failure) {
        print_raw(failure.what());
        return 1;
    } catch (const fatal_error& failure) {
        print_raw(failure.what());
        print_raw("\naborted.\n");
        return 1;
    } catch (const std::bad_alloc&) {
        print_raw("memory\naborted.\n");
        return 1;
    }
    print_raw("done.\n");
    return 0;
}

}  // namespace glyphmint
