// Hostile inputs kept in tests/regressions/, each named after the fault it
// provokes, replayed through the built binary: exact standard error and exit
// status.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

struct regression {
    std::string file;         // in tests/regressions/
    std::string destination;  // its extension picks the writer
    int status;
    std::string err;
    bool writes_itself = false;  // the destination holds the input's bytes
};

TEST(Regressions, HostileInputsEndWithTheirMessage) {
    const std::vector<regression> cases{
        {"later_row_longer_than_slot.txt", "out.fnt", 1,
         "bitmap lines of different lengths\n"
         "fatal error file later_row_longer_than_slot.txt line 62\n"},
        {"second_picture_wider_than_slot.txt", "out.fnt", 0, "done.\n"},
        {"full_rows_in_last_slot.txt", "out.txt", 0, "done.\n", true},
        {"cr_at_window_edges.txt", "out.fnt", 0, "done.\n"},
        {"tables_inside_header.fnt", "out.txt", 0,
         "char 66: offset 10 + width 26725 out of range (64)\n"
         "char 67: offset 26735 + width 2821 out of range (64)\n"
         "char 68: offset 29556 + width 62968 out of range (64)\n"
         "done.\n"},
        {"widths_wrap_around.fnt", "out.txt", 0,
         "char 65: offset 0 + width 65520 out of range (32)\n"
         "char 66: offset 65520 + width 24 out of range (32)\n"
         "char 67: offset 8 + width 65526 out of range (32)\n"
         "char 68: offset 65534 + width 18 out of range (32)\n"
         "done.\n"},
    };
    for (const regression& r : cases) {
        const std::string input = source_file("tests/regressions/" + r.file);
        std::map<std::string, std::optional<std::string>> outputs;
        if (r.writes_itself) {
            outputs[r.destination] = input;
        }
        check_cli_case(
            {r.file, {r.file, "-o", r.destination}, {{r.file, input}}, r.status, r.err, outputs});
    }
}

}  // namespace
}  // namespace glyphmint_test
