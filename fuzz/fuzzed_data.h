#pragma once
// Takes typed values from a fuzz input the way libFuzzer's data provider
// does (integers from the input's end, most significant byte last taken;
// byte blocks from its front), so a harness needs no clang header and the
// committed corpus means the same in every build. Once the input is used up
// every value is the smallest of its range and every block is empty.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <type_traits>
#include <vector>

namespace glyphmint_fuzz {

class fuzzed_data {
  public:
    fuzzed_data(const std::uint8_t* data, std::size_t size) : data_(data), remaining_(size) {}

    // A value in [min, max]; aborts when min > max (a harness fault).
    template <typename T>
    T consume_integral_in_range(T min, T max) {
        static_assert(std::is_integral_v<T> && sizeof(T) <= sizeof(std::uint64_t));
        if (min > max) {
            std::abort();
        }
        const std::uint64_t range =
            static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
        std::uint64_t result = 0;
        for (std::size_t taken = 0;
             taken < sizeof(T) * CHAR_BIT && (range >> taken) > 0 && remaining_ != 0;
             taken += CHAR_BIT) {
            --remaining_;
            result = (result << CHAR_BIT) | data_[remaining_];
        }
        if (range != std::numeric_limits<std::uint64_t>::max()) {
            result %= range + 1;
        }
        return static_cast<T>(static_cast<std::uint64_t>(min) + result);
    }

    template <typename T>
    T consume_integral() {
        return consume_integral_in_range(std::numeric_limits<T>::min(),
                                         std::numeric_limits<T>::max());
    }

    bool consume_bool() { return (consume_integral<std::uint8_t>() & 1u) != 0; }

    // The next count bytes, or all that are left if fewer.
    std::vector<std::uint8_t> consume_bytes(std::size_t count) {
        count = count < remaining_ ? count : remaining_;
        std::vector<std::uint8_t> bytes(data_, data_ + count);
        data_ += count;
        remaining_ -= count;
        return bytes;
    }

  private:
    const std::uint8_t* data_;
    std::size_t remaining_;
};

}  // namespace glyphmint_fuzz
