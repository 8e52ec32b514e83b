/*
 * Converts the default binary font to a second FNT file and expects identical bytes, with "done."
 * reported.
 */
#include <gtest/gtest.h>

#include "test_support.h"

namespace glyphmint_test {
namespace {

TEST(CliSmoke, BinaryFontCopiesItself) {
    const std::string font = fnt_bytes().build();
    check_cli_case({"fnt to fnt", {"in.fnt", "-o", "out.fnt"}, {{"in.fnt", font}}, 0, "done.\n",
                    {{"out.fnt", font}}});
}

}  // namespace
}  // namespace glyphmint_test
