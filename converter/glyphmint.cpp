#include "glyphmint.h"

#include <csignal>
#include <cstdarg>
#include <cstdlib>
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

// Memory set aside for the whole run. Reporting a failure needs memory only
// for the exception object, but an exhausted heap can't give even that, and
// a throw that finds none ends the program in std::terminate. So the run
// starts only with this much in hand, and gives it back just before it
// throws: the exception then has memory that was free a moment ago.
constexpr std::size_t RESERVE_SIZE = 64 * 1024;
void* reserve = nullptr;

// The new-handler of a run: called by operator new when an allocation fails,
// it turns the failure into std::bad_alloc with the reserve given back.
void out_of_memory() {
    release_reserve();
    throw std::bad_alloc();
}

int convert(conversion* how, const char* source, const char* destination) {
    try {
        how(source, destination);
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

// glyphmint's own conversion: any of its readable types to any of its types.
void convert_font_file(const char* source, const char* destination) {
    const font_record font = read_source(source);
    write_destination(font, destination);
}

}  // namespace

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

fatal_error::fatal_error(const char* message) {
    if (std::strlen(message) < SHORT_MESSAGE) {
        std::snprintf(short_message_, SHORT_MESSAGE, "%s", message);
    } else {
        short_message_[0] = '\0';
        long_message_ = std::make_shared<const std::string>(message);
    }
}

void fatal(const char* format, ...) {
    char message[fatal_error::SHORT_MESSAGE];
    std::va_list args;
    va_start(args, format);
    std::va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(message, sizeof message, format, copy);
    va_end(copy);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof message) {
        va_end(args);
        release_reserve();
        throw fatal_error(message);
    }
    std::string whole;
    append_vformat(whole, format, args);
    va_end(args);
    release_reserve();
    throw fatal_error(whole.c_str());
}

void release_reserve() noexcept {
    std::free(reserve);
    reserve = nullptr;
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

int run(int argc, const char* const* argv) {
    return run_converter(argc, argv, USAGE, convert_font_file);
}

int run_converter(int argc, const char* const* argv, std::string_view usage, conversion* how) {
    if (argc != 4) {
        print_raw(usage);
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
        print_raw(usage);
        return 1;
    }
    reserve = std::malloc(RESERVE_SIZE);
    if (reserve == nullptr) {
        print_raw("memory\naborted.\n");
        return 1;
    }
    const std::new_handler previous_handler = std::set_new_handler(out_of_memory);
#if defined(SIGXFSZ)
    // Past a file-size limit a write fails like any other instead of ending
    // the process, so the failure is reported and no temporary file is left.
    const auto previous_action = std::signal(SIGXFSZ, SIG_IGN);
#endif
    const int status = convert(how, source, destination);
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, previous_action);
#endif
    std::set_new_handler(previous_handler);
    release_reserve();
    return status;
}

}  // namespace glyphmint
