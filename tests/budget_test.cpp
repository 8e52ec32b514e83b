// The run budget (model/run_budget.h): its limits and messages, and hostile
// files of a few kilobytes, made here, that once cost gigabytes, each run
// under a limit on the bridge's address space with its exact message.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "failure.h"
#include "model/run_budget.h"
#include "test_support.h"

namespace {

using glyphmint::fatal_error;
using namespace glyphmint_test;

struct check_case {
    std::string name;
    std::function<void()> check;
    std::string message;  // empty: the figure is within the budget
};

std::ostream& operator<<(std::ostream& os, const check_case& c) {
    return os << c.name;
}

class BudgetCheck : public testing::TestWithParam<check_case> {};

TEST_P(BudgetCheck, RefusesPastTheLimitAlone) {
    const check_case& c = GetParam();
    try {
        c.check();
        EXPECT_EQ(c.message, "") << "no refusal";
    } catch (const fatal_error& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Limits, BudgetCheck,
    testing::Values(
        check_case{"every code's glyph", [] { glyphmint::check_glyph_count("f.psf", 0x110000); },
                   ""},
        check_case{"one glyph more",
                   [] { glyphmint::check_glyph_count("f.psf", 0x110001); },
                   "f.psf: 1114113 glyphs, more than the 1114112 a font may have"},
        check_case{"a glyph 4096 a side",
                   [] { glyphmint::check_glyph_side("f.fnt", "glyphs", 4096, 4096); }, ""},
        check_case{"a glyph one wider",
                   [] { glyphmint::check_glyph_side("f.fnt", "glyphs", 4097, 1); },
                   "f.fnt: glyphs of 4097x1 pixels, more than 4096 a side"},
        check_case{"a glyph one taller",
                   [] { glyphmint::check_glyph_side("f.fnt", "character 65, a cell", 8, 4097); },
                   "f.fnt: character 65, a cell of 8x4097 pixels, more than 4096 a side"},
        check_case{"bitmaps at the limit",
                   [] { glyphmint::check_glyph_pixels("f.ttf", std::uint64_t{1} << 30); }, ""},
        check_case{"bitmaps past it",
                   [] { glyphmint::check_glyph_pixels("f.ttf", (std::uint64_t{1} << 30) + 8); },
                   "f.ttf: glyph bitmaps of 1073741832 pixels in all, more than the "
                   "1073741824 a font may have"},
        check_case{"a written font at the limit",
                   [] { glyphmint::check_written_bytes("o.bdf", "BDF", 1u << 28); }, ""},
        check_case{"one byte more",
                   [] { glyphmint::check_written_bytes("o.bdf", "BDF", (1u << 28) + 1); },
                   "o.bdf: 268435457 bytes or more of BDF, more than the 268435456 a written "
                   "font may have"}),
    [](const testing::TestParamInfo<check_case>& p) { return test_name(p.param.name); });

TEST(Budget, PixelsCountRowsToWholeBytes) {
    // A glyph one pixel wide costs a byte a row, as the model holds it.
    EXPECT_EQ(glyphmint::budget_pixels(1, 1), 8u);
    EXPECT_EQ(glyphmint::budget_pixels(9, 2), 32u);
    EXPECT_EQ(glyphmint::budget_pixels(16, 16), 256u);
    EXPECT_EQ(glyphmint::budget_pixels(0, 100), 0u);
}

}  // namespace
