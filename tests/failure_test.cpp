// The failure services: the formatter behind fatal() and the writers.

#include <gtest/gtest.h>

#include <string>

#include "failure.h"

namespace glyphmint {
namespace {

// Results of any length come out whole; a sanitizer build also catches a copy
// from past a fixed buffer.
TEST(Formatter, AppendsResultsOfAnyLength) {
    const std::string long_word(300, 'w');
    std::string out = "start ";
    append_format(out, "%s %u|%s", long_word.c_str(), 4294967295u, "");
    EXPECT_EQ(out, "start " + long_word + " 4294967295|");
    append_format(out, "%s", "");
    EXPECT_EQ(out, "start " + long_word + " 4294967295|");
}

TEST(Formatter, FatalCarriesTheWholeMessage) {
    const std::string long_word(200, 'f');
    try {
        fatal("%s = %d", long_word.c_str(), -5);
        FAIL() << "fatal returned";
    } catch (const fatal_error& failure) {
        EXPECT_EQ(std::string(failure.what()), long_word + " = -5");
    }
}

}  // namespace
}  // namespace glyphmint
