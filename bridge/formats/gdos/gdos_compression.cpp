#include "formats/gdos/gdos_compression.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace glyphmint {

namespace {

// The stream's bits, most significant first, each pair of bytes swapped in a
// little-endian file.
class stream_bits {
  public:
    stream_bits(std::span<const std::uint8_t> stream, bool little_endian)
        : stream_(stream),
          little_endian_(little_endian),
          size_(little_endian ? stream.size() / 2 * 16 : stream.size() * 8) {}

    bool more() const { return at_ < size_; }
    std::size_t left() const { return size_ - at_; }

    // The next bit; more() must hold.
    unsigned next() {
        assert(more());
        std::size_t byte = at_ / 8;
        if (little_endian_) {
            byte ^= 1;
        }
        const unsigned bit = (unsigned{stream_[byte]} >> (7 - at_ % 8)) & 1u;
        ++at_;
        return bit;
    }

    // The next n bits as a number, first bit most significant; left() >= n.
    std::uint64_t take(unsigned n) {
        std::uint64_t value = 0;
        for (unsigned i = 0; i < n; ++i) {
            value = value << 1 | next();
        }
        return value;
    }

  private:
    std::span<const std::uint8_t> stream_;
    bool little_endian_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Sets count bits of form from bit from on (most significant first).
void set_bits(std::span<std::uint8_t> form, std::size_t from, std::size_t count) {
    while (count > 0 && from % 8 != 0) {
        form[from / 8] = static_cast<std::uint8_t>(form[from / 8] | (0x80u >> (from % 8)));
        ++from;
        --count;
    }
    const std::size_t whole = count / 8;
    std::memset(form.data() + from / 8, 0xFF, whole);
    from += 8 * whole;
    count -= 8 * whole;
    for (; count > 0; ++from, --count) {
        form[from / 8] = static_cast<std::uint8_t>(form[from / 8] | (0x80u >> (from % 8)));
    }
}

// Clears every bit of form from bit from on.
void clear_from(std::span<std::uint8_t> form, std::size_t from) {
    std::size_t byte = from / 8;
    if (from % 8 != 0) {
        form[byte] = static_cast<std::uint8_t>(form[byte] & (0xFF00u >> (from % 8)));
        ++byte;
    }
    std::fill(form.begin() + static_cast<std::ptrdiff_t>(byte), form.end(), std::uint8_t{0});
}

// A zero run coded as 65,536 stands for 65,535 zeros with no run of ones
// after it: that is how longer runs are broken up.
constexpr std::uint64_t BROKEN_RUN = 65536;

// Past this many leading zeros a run's length exceeds any form the 16-bit
// sizes can describe.
constexpr unsigned LONGEST_PREFIX = 36;

// Decodes the runs into form, without restoring the rows.
gdos_stream_result decode_runs(stream_bits& in, std::span<std::uint8_t> form) {
    // The first bit decoded is an extra 0 ahead of the form's first bit.
    const std::uint64_t total = std::uint64_t{form.size()} * 8 + 1;
    std::uint64_t made = 0;
    const auto short_result = [&] {
        const std::size_t bits = made == 0 ? 0 : static_cast<std::size_t>(made - 1);
        return gdos_stream_result{gdos_stream_end::STREAM_SHORT, bits};
    };

    while (made < total) {
        // A run of zeros: k zero bits up to a 1, then its length less one in
        // 3 bits (k = 0) or as 2^(k+2) plus k + 2 bits.
        unsigned k = 0;
        for (;;) {
            if (!in.more()) {
                return short_result();
            }
            if (in.next() != 0) {
                break;
            }
            if (++k > LONGEST_PREFIX) {
                return {gdos_stream_end::RUN_PAST_FORM, 0};
            }
        }
        const unsigned digits = k == 0 ? 3 : k + 2;
        if (in.left() < digits) {
            return short_result();
        }
        const std::uint64_t n = (k == 0 ? 0 : std::uint64_t{1} << (k + 2)) + in.take(digits) + 1;
        const std::uint64_t zeros = n == BROKEN_RUN ? n - 1 : n;
        if (zeros > total - made) {
            return {gdos_stream_end::RUN_PAST_FORM, 0};
        }
        made += zeros;
        if (n == BROKEN_RUN || made == total) {
            continue;
        }

        // A run of m ones: m - 1 one bits and a terminating 0.
        std::uint64_t m = 1;
        for (;;) {
            if (!in.more()) {
                return short_result();
            }
            if (in.next() == 0) {
                break;
            }
            if (++m > total - made) {
                return {gdos_stream_end::RUN_PAST_FORM, 0};
            }
        }
        set_bits(form, static_cast<std::size_t>(made - 1), static_cast<std::size_t>(m));
        made += m;
    }
    return {gdos_stream_end::COMPLETE, form.size() * 8};
}

}  // namespace

gdos_stream_result decompress_gdos_form(std::span<const std::uint8_t> stream, bool little_endian,
                                        std::size_t row_bytes, std::size_t rows,
                                        std::span<std::uint8_t> form) {
    assert(form.size() == row_bytes * rows);
    stream_bits in(stream, little_endian);
    const gdos_stream_result result = decode_runs(in, form);
    if (result.end == gdos_stream_end::RUN_PAST_FORM) {
        return result;
    }
    // Each row was coded as its difference from the row above.
    for (std::size_t r = 1; r < rows; ++r) {
        std::uint8_t* row = form.data() + r * row_bytes;
        const std::uint8_t* above = row - row_bytes;
        for (std::size_t i = 0; i < row_bytes; ++i) {
            row[i] = static_cast<std::uint8_t>(row[i] ^ above[i]);
        }
    }
    if (result.end == gdos_stream_end::STREAM_SHORT) {
        clear_from(form, result.bits);
    }
    return result;
}

}  // namespace glyphmint
