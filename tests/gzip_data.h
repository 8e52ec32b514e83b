#pragma once
// Data as gzip writes it, one member, for the tests of the readers that
// inflate their files.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glyphmint_test {

// size bytes at data as one gzip member.
inline std::vector<std::uint8_t> gzip_bytes(const void* data, std::size_t size) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::vector<std::uint8_t> out(deflateBound(&s, static_cast<uLong>(size)) + 32);
    s.next_in = static_cast<Bytef*>(const_cast<void*>(data));
    s.avail_in = static_cast<uInt>(size);
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

inline std::vector<std::uint8_t> gzip(const std::vector<std::uint8_t>& data) {
    return gzip_bytes(data.data(), data.size());
}

inline std::string gzip(const std::string& data) {
    const std::vector<std::uint8_t> out = gzip_bytes(data.data(), data.size());
    return {out.begin(), out.end()};
}

}  // namespace glyphmint_test
