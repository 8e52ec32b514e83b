// The bridge's options: taken from anywhere on the command line, each once.
#include "bridge_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glyphmint {
namespace {

// A row with taken false leaves rest and options empty, because the test compares them only after
// a successful parse.
struct options_case {
    const char* name;
    // Laid out like argv: the first word is the program name, so options can start at index 1 at
    // the earliest.
    std::vector<const char*> args;
    bool taken;
    std::vector<std::string> rest;  // when taken
    bridge_options options;         // when taken
};

// Values are kept as the text given, so the scale here is the string "3" and not a number.
bridge_options with_charset_and_scale() {
    bridge_options o;
    o.charset = "desktop";
    o.scale = "3";
    return o;
}

bridge_options little_endian() {
    bridge_options o;
    o.little_endian = true;
    return o;
}

// The word after --sample is its value even when it is spelled like an option: "--scale" lands in
// sample, scale keeps its default, and neither word shows up in rest.
bridge_options sample_of_option_name() {
    bridge_options o;
    o.sample = "--scale";
    return o;
}

// In before_between_after, eight words go in and the two options take four, leaving b a.bdf -o
// a.txt in their original order. In more_arguments_than_a_command_line, taking --scale 2 still
// leaves five words, one more than the accepted rows have, so the parse is refused.
const options_case OPTION_CASES[] = {
    {"none", {"b", "a.bdf", "-o", "a.txt"}, true, {"b", "a.bdf", "-o", "a.txt"}, {}},
    {"before_between_after",
     {"b", "--charset", "desktop", "a.bdf", "-o", "a.txt", "--scale", "3"},
     true,
     {"b", "a.bdf", "-o", "a.txt"},
     with_charset_and_scale()},
    {"flag",
     {"b", "-o", "a.fnt", "--little-endian", "a.bdf"},
     true,
     {"b", "-o", "a.fnt", "a.bdf"},
     little_endian()},
    {"value_looks_like_an_option",
     {"b", "--sample", "--scale", "a.bdf", "-o", "a.png"},
     true,
     {"b", "a.bdf", "-o", "a.png"},
     sample_of_option_name()},
    {"program_name_is_no_option",
     {"--scale", "a", "-o", "b"},
     true,
     {"--scale", "a", "-o", "b"},
     {}},
    {"value_missing", {"b", "a.bdf", "-o", "a.png", "--scale"}, false, {}, {}},
    {"value_given_twice",
     {"b", "--size", "8", "a.ttf", "-o", "a.txt", "--size", "9"},
     false,
     {},
     {}},
    {"more_arguments_than_a_command_line",
     {"b", "--scale", "2", "a", "-o", "b", "c"},
     false,
     {},
     {}},
    {"an_unknown_option",
     {"b", "--sacle", "2", "a", "-o", "b"},
     false,
     {},
     {}},
    {"flag_given_twice",
     {"b", "--little-endian", "--little-endian", "a", "-o", "b"},
     false,
     {},
     {}},
};

class BridgeOptions : public testing::TestWithParam<options_case> {};

TEST_P(BridgeOptions, TakenFromAnywhereOnce) {
    const options_case& c = GetParam();
    bridge_options options;
    bridge_arguments rest;
    ASSERT_EQ(take_bridge_options(static_cast<int>(c.args.size()), c.args.data(), options, rest),
              c.taken);
    // The size check comes first so that args[1] exists. Only the an_unknown_option row gets in
    // here, and it shows that a refused parse still reports the word it did not know.
    if (c.args.size() > 1 && std::string_view(c.args[1]) == "--sacle") {
        EXPECT_EQ(options.unknown, "--sacle");
    }
    if (c.taken) {
        // Only the first argc entries of argv are compared, and they are copied into strings so
        // that text is compared and not pointers.
        EXPECT_EQ(std::vector<std::string>(rest.argv.begin(), rest.argv.begin() + rest.argc),
                  c.rest);
        EXPECT_EQ(options, c.options);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BridgeOptions, testing::ValuesIn(OPTION_CASES),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace glyphmint
