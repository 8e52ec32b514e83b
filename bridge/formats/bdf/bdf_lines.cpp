#include "formats/bdf/bdf_lines.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace glyphmint::bdf {

bdf_lines::bdf_lines(std::span<const std::uint8_t> bytes, const char* name)
    : bytes_(bytes),
      name_(name),
      // Zeroed by calloc, which for a block this large takes fresh pages
      // without touching them; past the bytes a block delivered lie those of
      // earlier blocks or zeros, looked at only where a result does not
      // depend on them.
      buffer_(static_cast<char*>(std::calloc(READ_BLOCK + LINE_LIMIT + SLACK, 1))) {
    if (!buffer_) {
        release_reserve();
        throw std::bad_alloc();
    }
}

std::size_t bdf_lines::read_block(char* block) {
    const std::size_t got = std::min(READ_BLOCK, bytes_.size());
    std::copy_n(bytes_.begin(), got, block);
    bytes_ = bytes_.subspan(got);
    return got;
}

void bdf_lines::free_block::operator()(char* block) const noexcept {
    std::free(block);
}

void bdf_lines::fail(const char* format, ...) const {
    char what[256];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(what, sizeof what, format, args);
    va_end(args);
    if (line_no_ == 0) {
        fatal("%s: %s", name_.c_str(), what);
    }
    fatal("%s line %s: %s", name_.c_str(), std::to_string(line_no_).c_str(), what);
}

void bdf_lines::fail_long_line() const {
    fail("line longer than %d bytes", static_cast<int>(LINE_LIMIT));
}

void bdf_lines::fail_nul() const {
    fail("a NUL byte in column %s", std::to_string(nul_ - start_ + 1).c_str());
}

void bdf_lines::refill() {
    const std::size_t rest = filled_ - start_;
    if (rest >= LINE_LIMIT) {
        ++line_no_;
        fail_long_line();
    }
    std::memmove(buffer_.get(), buffer_.get() + start_, rest);
    if (nul_ != NO_NUL) {
        nul_ -= start_;
    }
    start_ = 0;
    filled_ = rest;
    const std::size_t got = read_block(buffer_.get() + filled_);
    if (nul_ == NO_NUL) {
        // The first NUL byte of the file is found a block at a time; the
        // line that holds it fails.
        const void* found = std::memchr(buffer_.get() + filled_, '\0', got);
        if (found != nullptr) {
            nul_ = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.get());
        }
    }
    if (filled_ == 0 && !bom_checked_) {
        // A UTF-8 byte-order mark before the first line is passed over.
        bom_checked_ = true;
        if (got >= 3 && std::memcmp(buffer_.get(), "\xEF\xBB\xBF", 3) == 0) {
            start_ = 3;
        }
    }
    filled_ += got;
    if (got < READ_BLOCK) {
        at_end_ = true;
    }
}

}  // namespace glyphmint::bdf
