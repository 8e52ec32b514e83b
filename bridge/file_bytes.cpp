#include "file_bytes.h"

#if GLYPHMINT_ZLIB
#include <zlib.h>
#endif

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>

#include "failure.h"

namespace glyphmint {

namespace {

constexpr std::size_t READ_BLOCK = 64 * 1024;

#if GLYPHMINT_ZLIB
// A zlib stream set up for gzip members, ended when it goes out of scope.
class inflater {
  public:
    explicit inflater(const char* name) : name_(name) {
        // 16 + MAX_WBITS: a gzip header and trailer around the deflate data.
        if (inflateInit2(&stream_, 16 + MAX_WBITS) != Z_OK) {
            fatal("%s", OUT_OF_MEMORY);
        }
    }
    ~inflater() { inflateEnd(&stream_); }
    inflater(const inflater&) = delete;
    inflater& operator=(const inflater&) = delete;

    z_stream& stream() { return stream_; }

    [[noreturn]] void fail(int code) const {
        if (code == Z_MEM_ERROR) {
            fatal("%s", OUT_OF_MEMORY);
        }
        fatal("%s: damaged gzip data (%s)", name_,
              stream_.msg != nullptr ? stream_.msg : zError(code));
    }

  private:
    z_stream stream_{};
    const char* name_;
};

#endif

// Grows out by up to READ_BLOCK bytes without passing limit; false when out
// already holds limit bytes.
bool grow(std::vector<std::uint8_t>& out, std::size_t limit) {
    if (out.size() >= limit) {
        return false;
    }
    try {
        out.resize(out.size() + std::min(READ_BLOCK, limit - out.size()));
    } catch (const std::bad_alloc&) {
        fatal("%s", OUT_OF_MEMORY);
    }
    return true;
}

// The length of the open file when it is a regular one, else 0.
std::uintmax_t regular_file_size([[maybe_unused]] std::FILE* file) {
#if defined(_WIN32)
    return 0;
#else
    struct stat status {};
    if (fstat(fileno(file), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0) {
        return 0;
    }
    return static_cast<std::uintmax_t>(status.st_size);
#endif
}

}  // namespace

bool is_gzip(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
}

std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> bytes, const char* name,
                                 std::size_t limit) {
#if GLYPHMINT_ZLIB
    inflater z(name);
    z_stream& s = z.stream();
    std::vector<std::uint8_t> out;
    // zlib counts in 32 bits.
    if (bytes.size() > std::numeric_limits<uInt>::max() ||
        limit > std::numeric_limits<uInt>::max()) {
        fatal("%s: too large", name);
    }
    std::size_t used = 0;  // input bytes consumed by finished members
    std::size_t filled = 0;
    for (;;) {
        const uInt chunk = static_cast<uInt>(bytes.size() - used);
        s.next_in = const_cast<Bytef*>(bytes.data() + used);
        s.avail_in = chunk;
        int code = Z_OK;
        while (code != Z_STREAM_END) {
            if (filled == out.size() && !grow(out, limit)) {
                fatal("%s: larger than %s bytes when inflated", name,
                      std::to_string(limit).c_str());
            }
            s.next_out = out.data() + filled;
            s.avail_out = static_cast<uInt>(out.size() - filled);
            const uInt before_out = s.avail_out;
            code = inflate(&s, Z_NO_FLUSH);
            filled += before_out - s.avail_out;
            if (code == Z_BUF_ERROR && s.avail_in == 0) {
                fatal("%s: truncated gzip data", name);
            }
            if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
                z.fail(code);
            }
        }
        used += chunk - s.avail_in;
        // Another member may follow; anything else after the first is
        // padding that gzip itself ignores too.
        if (!is_gzip(bytes.subspan(used))) {
            break;
        }
        if (inflateReset(&s) != Z_OK) {
            z.fail(Z_STREAM_ERROR);
        }
    }
    out.resize(filled);
    return out;
#else
    static_cast<void>(bytes);
    static_cast<void>(limit);
    fatal("%s: gzip data, which this build does not inflate", name);
#endif
}

std::vector<std::uint8_t> read_raw_file_bytes(const char* filename, std::size_t limit) {
    const file_ptr file(std::fopen(filename, "rb"));
    if (!file) {
        fatal_system(CANNOT_OPEN, "open", filename, errno);
    }
    // Read limit + 1 bytes at most, to tell a file of limit bytes from a
    // longer one.
    const std::size_t cap = limit == NO_FILE_LIMIT ? limit : limit + 1;
    std::vector<std::uint8_t> bytes;
    std::size_t filled = 0;
    // Room for all of a regular file and one byte more (which finds its
    // end) is made at once, not a block at a time.
    if (const std::uintmax_t size = regular_file_size(file.get()); size != 0) {
        try {
            bytes.resize(size < cap ? static_cast<std::size_t>(size) + 1 : cap);
        } catch (const std::bad_alloc&) {
            fatal("%s", OUT_OF_MEMORY);
        } catch (const std::length_error&) {
            fatal("%s", OUT_OF_MEMORY);
        }
    }
    for (;;) {
        if (filled == bytes.size() && !grow(bytes, cap)) {
            break;
        }
        const std::size_t got =
            std::fread(bytes.data() + filled, 1, bytes.size() - filled, file.get());
        filled += got;
        if (got == 0) {
            if (std::ferror(file.get()) != 0) {
                fatal_system("read", "read", filename, errno);
            }
            break;
        }
    }
    bytes.resize(filled);
    check_file_size(bytes, filename, limit);
    return bytes;
}

void check_file_size(std::span<const std::uint8_t> bytes, const char* name, std::size_t limit) {
    if (bytes.size() > limit) {
        fatal("%s: larger than %s bytes", name, std::to_string(limit).c_str());
    }
}

std::vector<std::uint8_t> file_content(std::vector<std::uint8_t> bytes, const char* name,
                                       std::size_t limit) {
    check_file_size(bytes, name, limit);
    if (is_gzip(bytes)) {
        return gunzip(bytes, name, limit);
    }
    return bytes;
}

std::vector<std::uint8_t> read_file_bytes(const char* filename, std::size_t limit) {
    return file_content(read_raw_file_bytes(filename, limit), filename, limit);
}

}  // namespace glyphmint
