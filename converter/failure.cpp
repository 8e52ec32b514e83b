#include "failure.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace glyphmint {

namespace {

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

// Memory set aside for the whole run. Reporting a failure needs memory only
// for the exception object, but an exhausted heap can't give even that, and
// a throw that finds none ends the program in std::terminate. So the run
// starts only with this much in hand, and gives it back just before it
// throws: the exception then has memory that was free a moment ago.
constexpr std::size_t RESERVE_SIZE = 64 * 1024;
void* reserve = nullptr;

}  // namespace

fatal_error::fatal_error(const char* message) {
    if (std::strlen(message) < SHORT_MESSAGE) {
        std::snprintf(short_message_, SHORT_MESSAGE, "%s", message);
    } else {
        short_message_[0] = '\0';
        long_message_ = std::make_shared<const std::string>(message);
    }
}

fatal_error::fatal_error(const char* message, std::string detail, bool placed)
    : fatal_error(message) {
    detail_ = std::make_shared<const std::string>(std::move(detail));
    placed_ = placed;
}

syntax_error::syntax_error(const std::string& text, std::string read_failure)
    : std::runtime_error(text),
      read_failure_(std::make_shared<const std::string>(std::move(read_failure))) {}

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

void fatal_detailed(const char* message, const char* format, ...) {
    release_reserve();
    std::string detail;
    std::va_list args;
    va_start(args, format);
    append_vformat(detail, format, args);
    va_end(args);
    throw fatal_error(message, std::move(detail), false);
}

void fatal_in_file(const char* format, ...) {
    release_reserve();
    std::string message;
    std::va_list args;
    va_start(args, format);
    append_vformat(message, format, args);
    va_end(args);
    throw fatal_error(message.c_str(), message, false);
}

std::string system_failure(const char* action, const char* path, int error) {
    std::string text = "cannot ";
    text += action;
    text += ' ';
    text += path;
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    return text;
}

void fatal_system(const char* message, const char* action, const char* path, int error) {
    release_reserve();
    throw fatal_error(message, system_failure(action, path, error), true);
}

void warn(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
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

std::vector<std::uint8_t> alloc_zeroed(std::size_t nbytes) {
    try {
        std::vector<std::uint8_t> block;
        block.reserve(nbytes);
        prefault(block.data(), nbytes);
        block.resize(nbytes);
        return block;
    } catch (const std::bad_alloc&) {
        fatal("%s", OUT_OF_MEMORY);
    }
}

bool take_reserve() noexcept {
    if (reserve == nullptr) {
        reserve = std::malloc(RESERVE_SIZE);
    }
    return reserve != nullptr;
}

void release_reserve() noexcept {
    std::free(reserve);
    reserve = nullptr;
}

}  // namespace glyphmint
