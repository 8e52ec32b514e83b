/*
 * Runs the scanners over tables of short inputs and checks what each call returns, what it stores
 * and how far it moves the mark. Numbers and escapes share check_values, which takes the scanner
 * as a function pointer. Strings have their own loop because they also fill a buffer and may print
 * a warning, and keyword, blanks and end share a third table. A successful scan returns 1 and
 * leaves the mark on the first character it did not take; a failed one returns 0 with the mark
 * where it was. The inputs are NUL-terminated, so the scanners can tell the end of the text
 * without a length.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "field_scanners.h"

namespace glyphmint {
namespace {

// A number or escape scan: what it gives and where the mark stops. A failed
// scan must leave the mark and the value alone.
struct value_case {
    std::string input;
    bool ok;
    std::int32_t value;
    std::string rest;  // the text from the mark on, after the scan
};

using scanner = int (*)(const char*&, std::int32_t&);

// Runs one scanner over its table. Both outcomes are checked in full: a success by value and
// remaining text, a failure by showing that neither output was touched.
void check_values(scanner scan, const std::vector<value_case>& cases) {
    for (const value_case& c : cases) {
        SCOPED_TRACE("input \"" + c.input + "\"");
        const char* mark = c.input.c_str();
        // A preset that no row expects as a result, so a failed scan that writes to value, even a
        // 0, is noticed.
        std::int32_t value = 12345;
        const int result = scan(mark, value);
        EXPECT_EQ(result, c.ok ? 1 : 0);
        if (c.ok) {
            EXPECT_EQ(value, c.value);
            EXPECT_EQ(std::string(mark), c.rest);
        } else {
            EXPECT_EQ(value, 12345);
            // Compares addresses, not text: the mark must still point at the first byte of this
            // very input.
            EXPECT_EQ(mark, c.input.c_str());
        }
    }
}

// The prefix picks the base: 0x for hex, a leading 0 for octal, else decimal. Digits are taken
// while they fit the base, so "0178" gives 1 * 8 + 7 = 15 and leaves "8", and "09" gives 0 and
// leaves "9". Only a lower-case x counts, so "0X41" is the number 0 followed by "X41". "0x" with
// nothing after it fails, while "0xg" gives 0 and leaves "g". Signs and leading blanks are
// refused.
TEST(FieldScanners, NumberForms) {
    const std::vector<value_case> cases = {
        {"65", true, 65, ""},         {"0x41", true, 65, ""},   {"033", true, 27, ""},
        {"0xAb", true, 171, ""},      {"0xfF", true, 255, ""},  {"0", true, 0, ""},
        {"7 rest", true, 7, " rest"}, {"0X41", true, 0, "X41"}, {"0x", false, 0, ""},
        {"0xg", true, 0, "g"},        {"0x 1", true, 0, " 1"},  {"12ab", true, 12, "ab"},
        {"09", true, 0, "9"},         {"08", true, 0, "8"},     {"0178", true, 15, "8"},
        {"+1", false, 0, ""},         {"-1", false, 0, ""},     {"", false, 0, ""},
        {" 1", false, 0, ""},         {"x1", false, 0, ""},
    };
    check_values(scan_number, cases);
}

// Only the low 32 bits are kept, then taken as signed. 4294967361 is 2^32 + 65 and gives 65;
// 0x123456789 loses its top digit; octal 040000000101 is 4 * 8^10 + 65, again 2^32 + 65. 65601 is
// 65536 + 65 and stays whole, which shows that nothing is cut to 16 bits.
TEST(FieldScanners, NumbersWrapAt32Bits) {
    const std::vector<value_case> cases = {
        {"4294967295", true, -1, ""},        {"4294967296", true, 0, ""},
        {"4294967361", true, 65, ""},        {"2147483647", true, 2147483647, ""},
        {"2147483648", true, INT32_MIN, ""}, {"65601", true, 65601, ""},
        {"0xFFFFFFFF", true, -1, ""},        {"0x123456789", true, 0x23456789, ""},
        {"0x100000041", true, 65, ""},       {"037777777777", true, -1, ""},
        {"040000000101", true, 65, ""},
    };
    check_values(scan_number, cases);
}

// scan_number also takes a quoted character. Unescaped, it must be one byte from blank to '~';
// after a backslash the escape rules apply, and a closing quote must follow at once. So '\x41'
// fails because \x is just the letter x and 4 is not a quote, '\1012' fails after three octal
// digits, and '\' fails because the escape uses up the quote.
TEST(FieldScanners, CharacterLiterals) {
    const std::vector<value_case> cases = {
        {"'A'", true, 65, ""},      {"' '", true, 32, ""},      {"'~'", true, 126, ""},
        {"'\"'", true, 34, ""},     {"'A' x", true, 65, " x"},  {"'\\n'", true, 10, ""},
        {"'\\101'", true, 65, ""},  {"'\\777'", true, 511, ""}, {"'\\0'", true, 0, ""},
        {"'\\''", true, 39, ""},    {"'\\\\'", true, 92, ""},   {"'\\\xe9'", true, -23, ""},
        {"'\\x'", true, 'x', ""},   {"''", false, 0, ""},       {"'A", false, 0, ""},
        {"'AB'", false, 0, ""},     {"'\\'", false, 0, ""},     {"'\\x41'", false, 0, ""},
        {"'\\1012'", false, 0, ""}, {"'\xe9'", false, 0, ""},   {"'\x7f'", false, 0, ""},
        {"'\x1f'", false, 0, ""},   {"'\t'", false, 0, ""},     {"'", false, 0, ""},
    };
    check_values(scan_number, cases);
}

// Octal escapes take at most three digits and are not cut to a byte: \1234 gives 64 + 16 + 3 = 83
// and leaves "4", \400 gives 256. Any other character after the backslash that has no special
// meaning stands for itself, x and 8 included. High bytes come out as signed characters, so 0xE9
// gives 233 - 256 = -23.
TEST(FieldScanners, Escapes) {
    const std::vector<value_case> cases = {
        {"\\a", true, 7, ""},        {"\\b", true, 8, ""},       {"\\f", true, 12, ""},
        {"\\n", true, 10, ""},       {"\\r", true, 13, ""},      {"\\t", true, 9, ""},
        {"\\v", true, 11, ""},       {"\\\\", true, 92, ""},     {"\\'", true, 39, ""},
        {"\\\"", true, 34, ""},      {"\\0", true, 0, ""},       {"\\7x", true, 7, "x"},
        {"\\12", true, 10, ""},      {"\\123", true, 83, ""},    {"\\1234", true, 83, "4"},
        {"\\400", true, 256, ""},    {"\\777", true, 511, ""},   {"\\8", true, '8', ""},
        {"\\x41", true, 'x', "41"},  {"\\q", true, 'q', ""},     {"\\ ", true, ' ', ""},
        {"\\\x7f", true, 127, ""},   {"\\\x80", true, -128, ""}, {"\\\xff", true, -1, ""},
        {"\\\xe9z", true, -23, "z"}, {"\\", false, 0, ""},       {"n", false, 0, ""},
        {"", false, 0, ""},
    };
    check_values(scan_escape, cases);
}

struct string_case {
    std::string name;
    std::string input;
    // Size of the destination, terminating NUL included: 32 holds 31 bytes of text.
    std::size_t cap;
    bool ok;
    std::string stored;  // on success: the bytes before the terminating NUL
    std::string rest;    // on success: the text after the closing quote
    // The exact stderr output, empty when the scan must stay silent. On a failure it shows the
    // character at which the scan gave up.
    std::string warning;
};

// Covers the capacity limit, escapes inside strings and the warning for each kind of failure. The
// limit counts stored bytes, not source characters, so four characters of \101 use up one place.
TEST(FieldScanners, Strings) {
    const std::string s31 = "abcdefghijklmnopqrstuvwxyz01234";
    // Thirty bytes, so that one escape more makes exactly the 31 that fit.
    const std::string s30 = s31.substr(1);
    // The length is given because the text holds a NUL, at which a plain C string would end. This
    // is the warning for input that runs out, also right after a backslash.
    const std::string nul_warning("c='\0'\n", 6);
    const string_case cases[] = {
        {"plain", "\"abc\"", 32, true, "abc", "", ""},
        {"empty", "\"\"", 32, true, "", "", ""},
        {"what follows is not examined", "\"ab\"xyz", 32, true, "ab", "xyz", ""},
        {"31 bytes fit", "\"" + s31 + "\"", 32, true, s31, "", ""},
        {"32 bytes do not", "\"" + s31 + "Z\"", 32, false, "", "", "c='Z'\n"},
        {"escape counts as one byte", "\"" + s30 + "\\101\"", 32, true, s30 + "A", "", ""},
        {"too long at an escape shows the backslash", "\"" + s31 + "\\n\"", 32, false, "", "",
         "c='\\'\n"},
        {"octal quote", "\"A\\042B\"", 32, true, "A\"B", "", ""},
        {"backslash before quote", "\"A\\\"B\"", 32, true, "A\"B", "", ""},
        {"backslash escape", "\"A\\\\B\"", 32, true, "A\\B", "", ""},
        {"embedded nul", "\"A\\0B\"", 32, true, std::string("A\0B", 3), "", ""},
        {"octal 256 is a nul", "\"\\400\"", 32, true, std::string(1, '\0'), "", ""},
        {"blanks and high bytes kept", "\"a b\t\xe9\"", 32, true, "a b\t\xe9", "", ""},
        {"unterminated", "\"abc", 32, false, "", "", nul_warning},
        {"backslash at the end", "\"ab\\", 32, false, "", "", nul_warning},
        {"no opening quote", "abc", 32, false, "", "", "c='a'\n"},
        {"nothing at all", "", 32, false, "", "", nul_warning},
        {"capacity one holds the empty string", "\"\"", 1, true, "", "", ""},
        {"capacity one refuses a byte", "\"a\"", 1, false, "", "", "c='a'\n"},
    };
    for (const string_case& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled with a nonzero byte, so the terminator found below must have been written by the
        // scan.
        std::vector<std::uint8_t> dest(c.cap, 0xAA);
        const char* mark = c.input.c_str();
        // Capture has to start just before the scan and be collected right after it, before the
        // next row starts another capture.
        testing::internal::CaptureStderr();
        const int result = scan_string(mark, dest);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ(result, c.ok ? 1 : 0);
        if (c.ok) {
            // ASSERT, not EXPECT: it leaves the test before the range and the index below could
            // run past dest.
            ASSERT_LT(c.stored.size(), dest.size());
            // Built from a range rather than a C string, so an embedded NUL does not cut the
            // comparison short.
            EXPECT_EQ(std::string(dest.begin(), dest.begin() + static_cast<long>(c.stored.size())),
                      c.stored);
            EXPECT_EQ(dest[c.stored.size()], 0);
            EXPECT_EQ(std::string(mark), c.rest);
        } else {
            EXPECT_EQ(mark, c.input.c_str());
        }
    }
}

struct mark_case {
    std::string name;
    std::string input;
    // The scanners that yield no value have this shared signature, which lets one loop call them
    // all.
    int (*scan)(const char*&);
    bool ok;
    // The text from the mark on; for a failure it is the whole input.
    std::string rest;
};

// Binds the keyword so that scan_keyword, which takes two arguments, fits the one-argument pointer
// in mark_case.
int keyword_top(const char*& mark) {
    return scan_keyword(mark, "top");
}

// A keyword is matched by its letters alone, with no check of what follows; scan_blanks needs at
// least one blank or tab, and scan_end succeeds only at the NUL without moving the mark.
TEST(FieldScanners, KeywordsBlanksAndEnd) {
    const mark_case cases[] = {
        {"keyword then a blank", "top 2", keyword_top, true, " 2"},
        {"keyword needs nothing after it", "topx", keyword_top, true, "x"},
        {"keyword alone", "top", keyword_top, true, ""},
        {"keyword case matters", "Top 2", keyword_top, false, "Top 2"},
        {"keyword longer than the text", "to", keyword_top, false, "to"},
        {"keyword not at the mark", " top", keyword_top, false, " top"},
        {"blanks", " \t x", scan_blanks, true, "x"},
        {"blanks to the end", "  ", scan_blanks, true, ""},
        {"blanks need one", "x", scan_blanks, false, "x"},
        {"blanks on nothing", "", scan_blanks, false, ""},
        {"end", "", scan_end, true, ""},
        {"end on a blank", " ", scan_end, false, " "},
    };
    for (const mark_case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* mark = c.input.c_str();
        EXPECT_EQ(c.scan(mark), c.ok ? 1 : 0);
        EXPECT_EQ(std::string(mark), c.rest);
    }

    // The header's keyword, blanks, value sequence: "topx" is no "top" line.
    const std::string text = "topx 1";
    const char* mark = text.c_str();
    EXPECT_EQ(scan_keyword(mark, "top"), 1);
    EXPECT_EQ(scan_blanks(mark), 0);
    // The failed scan_blanks restores nothing of the keyword before it: the mark stays after
    // "top", so a sequence that fails halfway does not go back to its start.
    EXPECT_EQ(std::string(mark), "x 1");
}

}  // namespace
}  // namespace glyphmint
