/*
 * Runs the line reader over small texts and compares what each call returns, which bytes it
 * delivers, where the line counter stands and what it prints to standard error. Table rows go
 * through check_lines, which writes the text to a temporary file, opens a reader on it, collects
 * the deliveries and compares them, then repeats this on the same bytes in memory. The remaining
 * tests use the single-byte calls directly to fix the end of the file, stepping back and its
 * limit, and a file that cannot be opened.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "failure.h"
#include "line_reader.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

// One call of reader_next_line: its result, the bytes it delivered and the
// line counter right after it.
struct delivery {
    // 1 for a delivered line, 0 for an empty or blank line and also for the end of the file, so
    // the result alone does not tell those two apart.
    int result;
    std::string line;
    // Starts at 1 and rises with each line feed read, so after "ab\n" it is already 2, while a
    // last line without a line feed leaves it unchanged.
    int line_no;
};

bool operator==(const delivery& a, const delivery& b) {
    return a.result == b.result && a.line == b.line && a.line_no == b.line_no;
}

// Used in failure messages; the byte count reveals a trailing CR or an embedded NUL that the
// quoted text would hide.
std::ostream& operator<<(std::ostream& os, const delivery& d) {
    return os << "{" << d.result << ", \"" << d.line << "\" (" << d.line.size() << " bytes), "
              << d.line_no << "}";
}

struct lines_case {
    std::string name;
    std::string input;
    std::vector<delivery> expected;  // then the end of the file
    std::string warnings;            // "@" stands for the file's path
};

// The buffer is filled with a byte that no input uses before each call, so
// that the terminator the reader stores can be told from a NUL byte that is
// part of the line: the line is everything before the last NUL.
constexpr char UNTOUCHED = '\x01';

delivery next_delivery(line_reader& reader) {
    // Room for 79 bytes and the terminator, which is why the table has lines of 79 and 80 bytes.
    std::array<char, 80> buf;
    buf.fill(UNTOUCHED);
    const int result = reader_next_line(reader, buf);
    std::string line;
    if (result == 1) {
        std::size_t end = buf.size();
        // Searching from the back keeps embedded NULs: "a", NUL, "b", NUL stops with end at 4 and
        // gives a line of 3 bytes. If no NUL is found, end reaches 0 and the line stays empty.
        while (end > 0 && buf[end - 1] != '\0') {
            --end;
        }
        line.assign(buf.data(), end == 0 ? 0 : end - 1);
    }
    return {result, line, reader.line_no};
}

// The temporary folder's path is known only at run time, so the tables write "@" where a warning
// names the file.
std::string with_path(const std::string& text, const std::string& path) {
    std::string out;
    for (const char c : text) {
        if (c == '@') {
            out += path;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string repeated(char c, std::size_t n) {
    return std::string(n, c);
}

// The span only points into text and owns nothing, so the string must outlive every use of it.
std::span<const std::uint8_t> bytes_of(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A reader of the file at path, which holds text: the file itself, or its
// bytes in memory, which deliver the same.
std::unique_ptr<line_reader> open_as(bool in_memory, const std::string& path,
                                     const std::string& text) {
    // The path is passed for the bytes in memory too, since the warnings are expected to name the
    // same file either way.
    return in_memory ? reader_of_bytes(bytes_of(text), path.c_str()) : reader_open(path.c_str());
}

void check_lines(const lines_case& c) {
    SCOPED_TRACE(c.name);
    const temp_dir dir;
    const std::string path = (dir / "font.txt").string();
    write_file(path, c.input);
    for (const bool in_memory : {false, true}) {
        SCOPED_TRACE(in_memory ? "in memory" : "from the file");
        auto reader = open_as(in_memory, path, c.input);
        ASSERT_TRUE(reader);
        // Capturing starts after the assertion above, whose early return would otherwise leave
        // standard error captured.
        testing::internal::CaptureStderr();
        std::vector<delivery> got;
        // The number of calls comes from the table, not from a result of 0, because an empty line
        // in the middle also answers 0.
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            got.push_back(next_delivery(*reader));
        }
        // The end of the file answers 0 at every further call.
        const delivery end1 = next_delivery(*reader);
        const delivery end2 = next_delivery(*reader);
        // Taken after the calls at the end, because an overlong last line is read, and warned
        // about, only by the call that then answers 0.
        const std::string warnings = testing::internal::GetCapturedStderr();
        EXPECT_EQ(got, c.expected);
        EXPECT_EQ(end1.result, 0);
        EXPECT_EQ(end2.result, 0);
        EXPECT_EQ(warnings, with_path(c.warnings, path));
        reader_close(*reader);
    }
}

TEST(LineReader, DeliversSignificantLines) {
    const std::string l79 = repeated('a', 79);
    // Inputs holding a NUL are built with an explicit length, as a plain literal would be cut off
    // there. The byte 0xFF is included because it must not be mistaken for the end.
    const lines_case cases[] = {
        {"lf", "ab\ncd\n", {{1, "ab", 2}, {1, "cd", 3}}, ""},
        {"cr lf reads as lf", "ab\r\ncd\r\n", {{1, "ab", 2}, {1, "cd", 3}}, ""},
        {"cr cr lf keeps one cr", "ab\r\r\ncd\n", {{1, "ab\r", 2}, {1, "cd", 3}}, ""},
        {"lone cr at the end", "ab\ncd\r", {{1, "ab", 2}, {1, "cd\r", 2}}, ""},
        {"cr alone ends no line", "ab\rcd\ref\r", {{1, "ab\rcd\ref\r", 1}}, ""},
        {"cr before a letter", "a\rb\n", {{1, "a\rb", 2}}, ""},
        {"79 bytes fit", l79 + "\nnext\n", {{1, l79, 2}, {1, "next", 3}}, ""},
        {"80 bytes are dropped with their own number",
         "first\n" + repeated('a', 80) + "\nnext\n",
         {{1, "first", 2}, {1, "next", 4}},
         "file @, line 2 too long\n"},
        {"80 bytes with cr lf",
         "first\r\n" + repeated('a', 80) + "\r\nnext\r\n",
         {{1, "first", 2}, {1, "next", 4}},
         "file @, line 2 too long\n"},
        {"78 bytes and the cr of cr cr lf fit",
         repeated('a', 78) + "\r\r\nx\n",
         {{1, repeated('a', 78) + "\r", 2}, {1, "x", 3}},
         ""},
        {"leading blanks do not count", "   " + l79 + "\n", {{1, l79, 2}}, ""},
        {"a trailing blank counts", l79 + " \nok\n", {{1, "ok", 3}}, "file @, line 1 too long\n"},
        {"overlong last line without lf",
         "ok\n" + repeated('b', 90),
         {{1, "ok", 2}},
         "file @, line 2 too long\n"},
        {"two overlong lines in a row",
         repeated('a', 81) + "\n" + repeated('b', 100) + "\nc\n",
         {{1, "c", 4}},
         "file @, line 1 too long\nfile @, line 2 too long\n"},
        {"long comment is silent", "#" + repeated('c', 199) + "\nab\n", {{1, "ab", 3}}, ""},
        {"hash only in the first byte", "#skip me\n #kept\n", {{1, "#kept", 3}}, ""},
        {"hash inside a line", "a # b\n", {{1, "a # b", 2}}, ""},
        {"blanks trimmed at both ends", "  GDOSFONT \t\n", {{1, "GDOSFONT", 2}}, ""},
        {"inner blanks kept", "version \t 1.0\n", {{1, "version \t 1.0", 2}}, ""},
        {"empty line in the middle", "ab\n\ncd\n", {{1, "ab", 2}, {0, "", 3}, {1, "cd", 4}}, ""},
        {"blank line in the middle", "ab\n \t\ncd\n", {{1, "ab", 2}, {0, "", 3}, {1, "cd", 4}}, ""},
        {"empty first line", "\nab\n", {{0, "", 2}, {1, "ab", 3}}, ""},
        {"comment then empty line", "#c\n\nab\n", {{0, "", 3}, {1, "ab", 4}}, ""},
        {"last line without lf", "a\nb\nc", {{1, "a", 2}, {1, "b", 3}, {1, "c", 3}}, ""},
        {"lf of line 3 read",
         "a\nb\nc\nd",
         {{1, "a", 2}, {1, "b", 3}, {1, "c", 4}, {1, "d", 4}},
         ""},
        {"last line a comment without lf", "ab\n#c", {{1, "ab", 2}}, ""},
        {"last line blanks without lf", "ab\n  ", {{1, "ab", 2}}, ""},
        {"empty file", "", {}, ""},
        {"byte ff", "a\377b\nc\n", {{1, "a\377b", 2}, {1, "c", 3}}, ""},
        {"nul byte stored", std::string("a\0b\n", 4), {{1, std::string("a\0b", 3), 2}}, ""},
        {"nul then blanks", std::string("a\0 \n", 4), {{1, std::string("a\0", 2), 2}}, ""},
    };
    for (const lines_case& c : cases) {
        check_lines(c);
    }
}

// Input longer than one 512-byte chunk: the window is refilled, and the bytes
// kept as history let a CR at the end of one chunk look at the next.
TEST(LineReader, RefillsAcrossChunks) {
    // 51 lines of 10 bytes put the next line's "a" at 510 and its CR at 511.
    std::string prefix;
    std::vector<delivery> first_lines;
    for (int i = 0; i < 51; ++i) {
        prefix += "abcdefgh\r\n";
        first_lines.push_back({1, "abcdefgh", i + 2});
    }
    // Guards the arithmetic the cases rest on: with another prefix length the tails would no
    // longer straddle the chunk boundary.
    ASSERT_EQ(prefix.size(), 510u);

    struct boundary_case {
        std::string name;
        std::string tail;  // from byte 510 on
        std::vector<delivery> expected;
        std::string warnings = "";
    };
    // The lone CR is byte 511, so the file ends exactly with the chunk and looking ahead finds the
    // end. The comment runs from byte 510 to its line feed at 1111, crossing the boundaries at 512
    // and 1024.
    const boundary_case cases[] = {
        {"cr lf split", "a\r\nzz\r\n", {{1, "a", 53}, {1, "zz", 54}}},
        {"cr then a letter split", "a\rX\nzz\n", {{1, "a\rX", 53}, {1, "zz", 54}}},
        {"cr cr lf split", "a\r\r\nzz\n", {{1, "a\r", 53}, {1, "zz", 54}}},
        {"lone cr is the last byte", "a\r", {{1, "a\r", 52}}},
        {"comment across the boundary", "#" + repeated('c', 600) + "\nzz\n", {{1, "zz", 54}}},
        {"overlong line across the boundary",
         "q" + repeated('x', 100) + "\r\nzz\r\n",
         {{1, "zz", 54}},
         "file @, line 52 too long\n"},
    };
    for (const boundary_case& bc : cases) {
        lines_case c{bc.name, prefix + bc.tail, first_lines, bc.warnings};
        // The row lists only the tail's deliveries; those of the 51 prefix lines are already in
        // place and must come first.
        c.expected.insert(c.expected.end(), bc.expected.begin(), bc.expected.end());
        check_lines(c);
    }
}

TEST(LineReader, RawBytesAndSteppingBack) {
    const temp_dir dir;
    const std::string path = (dir / "raw.txt").string();
    write_file(path, "a\n\xff");
    auto reader = reader_open(path.c_str());
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->line_no, 1);

    EXPECT_EQ(reader_getc_nl(*reader), 'a');
    EXPECT_EQ(reader_getc_nl(*reader), '\n');
    EXPECT_EQ(reader->line_no, 2);
    // Stepping back over a line feed takes back its count.
    reader_ungetc(*reader);
    EXPECT_EQ(reader->line_no, 1);
    EXPECT_EQ(reader_getc_nl(*reader), '\n');
    EXPECT_EQ(reader->line_no, 2);
    // A byte of 0xFF reads as 255, distinct from the -1 that marks the end.
    EXPECT_EQ(reader_getc(*reader), 255);
    EXPECT_EQ(reader_getc(*reader), -1);
    EXPECT_EQ(reader_getc(*reader), -1);
    EXPECT_EQ(reader_getc_nl(*reader), -1);
    // The last bytes stay in the window after the end of the file.
    reader_ungetc(*reader);
    // The three reads that answered -1 did not move the position, so a single step back reaches
    // the last byte again.
    EXPECT_EQ(reader_getc(*reader), 255);
    reader_close(*reader);
}

// At the end of the file the window keeps the last 10 bytes read, and no
// more, to step back into.
TEST(LineReader, TenBytesOfHistoryAfterTheEnd) {
    const temp_dir dir;
    const std::string path = (dir / "long.txt").string();
    std::string bytes;
    for (int i = 0; i < 600; ++i) {
        // The letters repeat only every 26 bytes, so the ten from 590 on, "stuvwxyzab", show a
        // window that is off by a few bytes. 600 bytes also need more than one chunk.
        bytes.push_back(static_cast<char>('a' + i % 26));
    }
    write_file(path, bytes);
    for (const bool in_memory : {false, true}) {
        SCOPED_TRACE(in_memory ? "in memory" : "from the file");
        auto reader = open_as(in_memory, path, bytes);
        ASSERT_TRUE(reader);
        std::string read;
        // c is an int so that -1 stays apart from every byte value.
        for (int c = reader_getc(*reader); c != -1; c = reader_getc(*reader)) {
            read.push_back(static_cast<char>(c));
        }
        EXPECT_EQ(read, bytes);
        for (int i = 0; i < 10; ++i) {
            reader_ungetc(*reader);
        }
        std::string again;
        for (int c = reader_getc(*reader); c != -1; c = reader_getc(*reader)) {
            again.push_back(static_cast<char>(c));
        }
        EXPECT_EQ(again, bytes.substr(590));
        // Reading the ten bytes again does not lengthen the history: ten steps back still work and
        // the eleventh throws.
        for (int i = 0; i < 10; ++i) {
            reader_ungetc(*reader);
        }
        EXPECT_THROW(reader_ungetc(*reader), fatal_error);
    }
}

TEST(LineReader, StepBackAtTheStartIsFatal) {
    const temp_dir dir;
    const std::string path = (dir / "f.txt").string();
    write_file(path, "abc\n");
    auto reader = reader_open(path.c_str());
    ASSERT_TRUE(reader);
    // Caught by hand instead of with EXPECT_THROW, as the message is checked too. The file has
    // content, but nothing has been read yet, so there is nothing to step back over.
    try {
        reader_ungetc(*reader);
        ADD_FAILURE() << "no failure";
    } catch (const fatal_error& failure) {
        EXPECT_STREQ(failure.what(), "too far backward");
    }
}

TEST(LineReader, MissingFileGivesNoReaderAndNoMessage) {
    const temp_dir dir;
    testing::internal::CaptureStderr();
    const auto reader = reader_open((dir / "missing.txt").string().c_str());
    // A file that cannot be opened is reported only by the null pointer; any message is left to
    // the caller.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_FALSE(reader);
}

}  // namespace
}  // namespace glyphmint
