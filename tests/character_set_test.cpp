// Character sets: the built-in sets against the tables they were made from,
// a user's table and the exact message of each fault, the way from a
// character back to its code, and the characters a font is written with.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "characters/character_set.h"
#include "failure.h"
#include "test_support.h"

namespace glyphmint {
namespace {

using glyphmint_test::temp_dir;
using glyphmint_test::test_name;
using glyphmint_test::write_file;

// The directory comes from a macro set at build time and lies beside the source directory, not in
// it, so it may be absent. The test that reads it checks for that first.
const std::filesystem::path SHARED_TABLES =
    std::filesystem::path(GLYPHMINT_SOURCE_DIR) / ".." / "shared" / "charsets";

// EXPECT_TRUE records a failure but lets the test run on, so an unknown name yields an empty set
// called "none" instead of dereferencing an empty optional.
character_set builtin(std::string_view name) {
    std::optional<character_set> set = builtin_character_set(name);
    EXPECT_TRUE(set) << name;
    return set ? std::move(*set) : character_set("none", {});
}

// What parse_character_table() throws for text, or "" when it takes it.
std::string parse_failure(const std::string& text) {
    // Only fatal_error is turned into text; an exception of another type passes through and fails
    // the test. The parsed set is thrown away, since only the message matters here.
    try {
        parse_character_table(text, "my.txt");
    } catch (const fatal_error& e) {
        return e.what();
    }
    // No row of the fault table expects an empty message, so a table that is wrongly accepted
    // fails its comparison.
    return "";
}

// Copies the points out because std::span has no operator==, while a vector can be compared whole,
// order included, and printed by a failed expectation.
std::vector<char32_t> points_of(const character_set& set, unsigned code) {
    const std::span<const char32_t> points = set.code_points(code);
    return {points.begin(), points.end()};
}

// One faulty table: name becomes the test's name through test_name(), text is the whole table, and
// message is the complete expected error, file name and line number included.
struct table_fault {
    const char* name;
    std::string text;
    std::string message;
};

// GoogleTest prints a parameter through this operator, so a failure shows the row's name and not
// the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const table_fault& c) {
    return os << c.name;
}

class character_table_faults : public testing::TestWithParam<table_fault> {};

TEST_P(character_table_faults, name_the_file_and_line) {
    EXPECT_EQ(parse_failure(GetParam().text), GetParam().message);
}

const std::string LINE_1 = "# my set\n0x41\tU+0041\n";  // line 3 comes next

INSTANTIATE_TEST_SUITE_P(
    all, character_table_faults,
    testing::Values(
        table_fault{"bad code point", LINE_1 + "0x42\tU+12G4\n",
                    "my.txt line 3: bad code point \"U+12G4\""},
        table_fault{"code point without U+", LINE_1 + "0x42\t0042\n",
                    "my.txt line 3: bad code point \"0042\""},
        table_fault{"U+ without digits", LINE_1 + "0x42\tU+\n",
                    "my.txt line 3: bad code point \"U+\""},
        table_fault{"bad code", LINE_1 + "x42\tU+0042\n", "my.txt line 3: bad code \"x42\""},
        table_fault{"decimal code", LINE_1 + "66\tU+0042\n", "my.txt line 3: bad code \"66\""},
        table_fault{"code without digits", LINE_1 + "0x\tU+0042\n",
                    "my.txt line 3: bad code \"0x\""},
        table_fault{"code out of range", LINE_1 + "0x100\tU+0100\n",
                    "my.txt line 3: code 0x100 is not from 0x00 to 0xFF"},
        table_fault{"code far out of range", LINE_1 + "0x1000000000000041\tU+0041\n",
                    "my.txt line 3: code 0x1000000000000041 is not from 0x00 to 0xFF"},
        table_fault{"space for the tab", LINE_1 + "0x42 U+0042\n",
                    "my.txt line 3: tab expected after the code"},
        table_fault{"code alone", LINE_1 + "0x42\n", "my.txt line 3: code point or \"-\" expected"},
        table_fault{"nothing after the tab", LINE_1 + "0x42\t # none\n",
                    "my.txt line 3: code point or \"-\" expected"},
        table_fault{"duplicate code", LINE_1 + "\n0X41\tU+0391\n",
                    "my.txt line 4: code 0x41 given twice (first on line 2)"},
        table_fault{"dash and more", LINE_1 + "0x42\t- U+0042\n",
                    "my.txt line 3: \"-\" stands alone"},
        table_fault{"dash after a code point", LINE_1 + "0x42\tU+0042 -\n",
                    "my.txt line 3: bad code point \"-\""},
        table_fault{"past Unicode", LINE_1 + "0x42\tU+110000\n",
                    "my.txt line 3: code point U+110000 is past U+10FFFF"},
        table_fault{"far past Unicode", LINE_1 + "0x42\tU+FFFFFFFFFF\n",
                    "my.txt line 3: code point U+FFFFFFFFFF is past U+10FFFF"},
        table_fault{"surrogate", LINE_1 + "0x42\tU+0042 U+DC00\n",
                    "my.txt line 3: code point U+DC00 is a surrogate"},
        table_fault{"code point twice", LINE_1 + "0x42\tU+0042 U+0391 U+42\n",
                    "my.txt line 3: U+0042 given twice for code 0x42"},
        table_fault{"comment without a blank", LINE_1 + "0x42\tU+0042#B\n",
                    "my.txt line 3: bad code point \"U+0042#B\""},
        table_fault{"long and unprintable token",
                    LINE_1 + "0x42\tU+00\"\\\x01\xC3\xA9" + "0123456789ABCDE...FGH\n",
                    "my.txt line 3: bad code point "
                    "\"U+00\\x22\\x5C\\x01\\xC3\\xA90123456789ABCDE...\""},
        table_fault{"byte-order mark after the first line",
                    LINE_1 + "\xEF\xBB\xBF" + "0x42\tU+0042\n",
                    "my.txt line 3: bad code \"\\xEF\\xBB\\xBF0x42\""},
        table_fault{"byte-order mark alone", "\xEF\xBB\xBF", "my.txt: the table has no code"},
        table_fault{"no code", "# nothing\n\n  \n", "my.txt: the table has no code"},
        table_fault{"empty", "", "my.txt: the table has no code"}),
    [](const testing::TestParamInfo<table_fault>& row) { return test_name(row.param.name); });

TEST(character_table, takes_comments_blanks_line_ends_and_either_case) {
    // The input mixes CRLF and LF ends, leading and trailing blanks, 0X and u+ prefixes, and a
    // code with extra leading zeros that still means 0x42. The last line has no line end and must
    // be read all the same.
    const character_set set = parse_character_table(
        "# a set\r\n"
        "\n"
        "  0x41\tU+0041 U+0391\t# A, and Greek Alpha on the way in\r\n"
        "0Xe9\tu+00e9   \n"
        "0x0000042\t-\n"
        "0xFF\tU+10FFFF",
        "my.txt");
    EXPECT_EQ(set.name(), "my.txt");
    EXPECT_FALSE(set.built_in());
    // Both points are kept in the order given. The first is the character of the code, the rest
    // are alternates used on the way back.
    EXPECT_EQ(points_of(set, 0x41), (std::vector<char32_t>{0x41, 0x391}));
    EXPECT_EQ(set.character(0xE9), char32_t{0xE9});
    EXPECT_EQ(set.character(0x42), std::nullopt);  // "-"
    EXPECT_EQ(set.character(0x43), std::nullopt);  // not listed
    EXPECT_EQ(set.character(0xFF), char32_t{0x10FFFF});
}

TEST(character_table, passes_over_a_byte_order_mark_and_blanks_after_the_tab) {
    // The mark is skipped only at the very start of the text; the fault table shows it rejected on
    // a later line. Its literal stands apart so that \xBF does not take in the 0 of 0x41.
    const character_set set =
        parse_character_table("\xEF\xBB\xBF" "0x41\tU+0041\n0x42\t \tU+0042\n", "my.txt");
    EXPECT_EQ(set.character(0x41), char32_t{0x41});
    EXPECT_EQ(set.character(0x42), char32_t{0x42});
}

TEST(character_table, the_way_back_prefers_a_character_to_an_alternate) {
    // U+00C0 is an alternate at the lower code 0x41 and the character of 0xC0, so a search that
    // stopped at the first code listing the point would answer 0x41 and fail.
    const character_set set = parse_character_table(
        "0x41\tU+0041 U+00C0 U+0391\n0xC0\tU+00C0\n0xC1\tU+0391 U+0041\n", "my.txt");
    EXPECT_EQ(set.code_of(0xC0), 0xC0u);   // a character at 0xC0, an alternate at 0x41
    EXPECT_EQ(set.code_of(0x391), 0xC1u);  // the same, the other way round in code order
    EXPECT_EQ(set.code_of(0x41), 0x41u);
    code_mask skip;
    skip.set(0xC0);
    EXPECT_EQ(set.code_of(0xC0, skip), 0x41u);  // the alternate when the character's code is out
    // The mask now holds both 0xC0 and 0x41, the only codes that list U+00C0, so nothing is left
    // to return.
    skip.set(0x41);
    EXPECT_EQ(set.code_of(0xC0, skip), std::nullopt);
    EXPECT_EQ(set.code_of(0x42), std::nullopt);
}

TEST(builtin_character_sets, hold_what_their_tables_say) {
    const character_set desktop = builtin("desktop");
    EXPECT_TRUE(desktop.built_in());
    // These six codes have neither a character nor alternates, so both ways of asking must come
    // back empty.
    for (unsigned code = 0xDA; code <= 0xDF; ++code) {
        EXPECT_EQ(desktop.character(code), std::nullopt) << code;
        EXPECT_TRUE(desktop.code_points(code).empty()) << code;
    }
    // Three characters stand at two codes each; the way back gives the lower
    // one unless it is skipped.
    EXPECT_EQ(desktop.codes_of(0xA7), (std::vector<unsigned>{0x15, 0xB9}));
    EXPECT_EQ(desktop.codes_of(0xB0), (std::vector<unsigned>{0xC6, 0xF8}));
    EXPECT_EQ(desktop.codes_of(0xB6), (std::vector<unsigned>{0x14, 0xBC}));
    EXPECT_EQ(desktop.code_of(0xA7), 0x15u);
    code_mask skip;
    skip.set(0x15);
    EXPECT_EQ(desktop.code_of(0xA7, skip), 0xB9u);
    // This character lies past U+FFFF, so the lookup has to keep more than 16 bits of the code
    // point.
    EXPECT_EQ(desktop.code_of(0x1F552), 0x09u);
    EXPECT_EQ(desktop.code_of(0x2500), std::nullopt);  // box drawing: cp437's, not desktop's

    // 0x82 is e acute in all three tables, a control code in ISO 8859-1.
    for (const char* name : {"system", "desktop", "cp437"}) {
        EXPECT_EQ(builtin(name).character(0x82), char32_t{0xE9}) << name;
        EXPECT_EQ(builtin(name).code_of(0xE9), 0x82u) << name;
    }
    EXPECT_EQ(builtin("system").character(0x0E), char32_t{0xF82A});
    EXPECT_EQ(builtin("cp437").character(0xC4), char32_t{0x2500});

    const character_set latin1 = builtin("latin1");
    for (unsigned code = 0; code < 256; ++code) {
        EXPECT_EQ(points_of(latin1, code), std::vector<char32_t>{code}) << code;
        EXPECT_EQ(latin1.code_of(code), code);
    }
    // With latin1 each code is its own code point, so a lookup that kept only the low byte would
    // wrongly return code 0 here.
    EXPECT_EQ(latin1.code_of(0x100), std::nullopt);
    // Built-in names are matched with their case: "System" is not "system".
    EXPECT_EQ(builtin_character_set("System"), std::nullopt);
}

TEST(builtin_character_sets, are_what_the_table_reader_reads_from_their_tables) {
    if (!std::filesystem::is_directory(SHARED_TABLES)) {
        GTEST_SKIP() << "no tables in " << SHARED_TABLES;
    }
    // latin1 is not compared with a file; the test above checks it against the rule that each code
    // equals its code point.
    for (const char* name : {"system", "desktop", "cp437"}) {
        const std::string path = (SHARED_TABLES / (std::string(name) + ".txt")).string();
        const character_set read = read_character_table(path.c_str());
        const character_set made = builtin(name);
        EXPECT_EQ(read.name(), path);
        for (unsigned code = 0; code < 256; ++code) {
            // Compares the full list for each code, so a missing, extra or reordered alternate
            // fails too, not just a wrong character.
            EXPECT_EQ(points_of(read, code), points_of(made, code)) << name << " code " << code;
        }
    }
}

TEST(resolve_character_set, takes_a_name_or_a_path) {
    const temp_dir dir;
    const std::string path = (dir.path() / "my.txt").string();
    write_file(path, "0x41\tU+0391\n0x42\tU+0392 U+0062\n");
    EXPECT_EQ(resolve_character_set("cp437").name(), "cp437");
    const character_set mine = resolve_character_set(path);
    EXPECT_EQ(mine.name(), path);
    // U+0062 is only an alternate of 0x42, which shows that alternates survive the way through a
    // file.
    EXPECT_EQ(mine.code_of(0x62), 0x42u);

    const auto failure = [](const std::string& argument) -> std::string {
        try {
            resolve_character_set(argument);
        } catch (const fatal_error& e) {
            return e.what();
        }
        return "";
    };
    // Nothing was written under this name, so it is neither a built-in set nor a file. The message
    // must repeat the argument whole, directory included.
    const std::string missing = (dir.path() / "sytem").string();
    EXPECT_EQ(failure(missing), "character set " + missing +
                                    " is not system, desktop, cp437 or latin1, nor a file that "
                                    "can be opened");
    write_file(path, "0x41\tU+0391\n0x41\tU+0392\n");
    EXPECT_EQ(failure(path), path + " line 2: code 0x41 given twice (first on line 1)");
    write_file(path, std::string(CHARACTER_TABLE_LIMIT - 10, '#') + "\n0x41\tU+0041\n");
    EXPECT_EQ(failure(path), path + ": the table is longer than 1048576 bytes");
}

TEST(code_point_text, has_at_least_four_digits) {
    EXPECT_EQ(code_point_text(0), "U+0000");
    EXPECT_EQ(code_point_text(0xE9), "U+00E9");
    EXPECT_EQ(code_point_text(0x1F552), "U+1F552");
    EXPECT_EQ(code_point_text(0x10FFFF), "U+10FFFF");
}

TEST(unicode_characters, write_a_character_held_twice_once) {
    const character_set desktop = builtin("desktop");
    code_mask drawn;
    // Without an argument set() marks all the codes as drawn, so 0x15 and 0xB9 compete for U+00A7
    // and the lower one wins.
    drawn.set();
    auto written = unicode_characters(desktop, drawn);
    EXPECT_EQ(written[0x15], char32_t{0xA7});
    EXPECT_EQ(written[0xB9], std::nullopt);  // taken by 0x15
    EXPECT_EQ(written[0xDA], std::nullopt);  // no character
    EXPECT_EQ(written[0x82], char32_t{0xE9});
    // A font drawn from 32 on: the upper code is the one that says U+00A7.
    drawn.reset(0x15);
    written = unicode_characters(desktop, drawn);
    EXPECT_EQ(written[0x15], std::nullopt);
    EXPECT_EQ(written[0xB9], char32_t{0xA7});
}

// Whatever codes a font draws, the characters it is written with take each
// drawn code back to itself when the codes written without one are skipped.
TEST(unicode_characters, lead_back_to_their_codes) {
    // A fixed seed repeats the same masks from run to run, so a failure can be reproduced with the
    // same standard library.
    std::mt19937 rng(19);
    for (const std::string_view name : BUILTIN_CHARACTER_SETS) {
        const character_set set = builtin(name);
        for (int round = 0; round < 200; ++round) {
            code_mask drawn;
            // Each code is drawn with a chance of density in 5: 0 gives a font that draws nothing,
            // 4 draws about 80 percent of the codes.
            const int density = std::uniform_int_distribution<int>(0, 4)(rng);
            for (unsigned code = 0; code < 256; ++code) {
                drawn[code] = std::uniform_int_distribution<int>(0, 4)(rng) < density;
            }
            const auto written = unicode_characters(set, drawn);
            code_mask skip;
            for (unsigned code = 0; code < 256; ++code) {
                // Skips the codes that are not drawn as well as the drawn ones left without a
                // character. The mask must be complete before the next loop, since code_of() may
                // look at any code.
                skip[code] = !written[code];
            }
            for (unsigned code = 0; code < 256; ++code) {
                if (written[code]) {
                    ASSERT_TRUE(drawn[code]);
                    ASSERT_EQ(set.code_of(*written[code], skip), code) << name << " " << code;
                } else if (drawn[code] && set.character(code)) {
                    // Left without one only when a lower drawn code holds it.
                    const std::optional<unsigned> holder = set.code_of(*set.character(code), skip);
                    // With 0x15 and 0xB9 of the desktop set both drawn, 0xB9 gets no character and
                    // the lookup of U+00A7 gives 0x15, which is lower. An empty holder would mean
                    // that the character was lost altogether. Drawn codes for which the set has no
                    // character are not checked here.
                    ASSERT_TRUE(holder && *holder < code) << name << " " << code;
                }
            }
        }
    }
}

}  // namespace
}  // namespace glyphmint
