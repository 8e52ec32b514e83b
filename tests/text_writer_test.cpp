// Golden cases for text font output: binary fonts converted to TXT by the
// built program, compared by exit status, standard error and every byte of
// the file written.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

// The text form of fnt_bytes() as it comes without changes: header and blocks.
const std::string DEFAULT_HEADER =
    "GDOSFONT\n"
    "version 1.0\n"
    "font_id 0\n"
    "point 10\n"
    "name \"Test\"\n"
    "first_ade 65\n"
    "last_ade 68\n"
    "top 0\n"
    "ascent 0\n"
    "half 0\n"
    "descent 0\n"
    "bottom 0\n"
    "max_char_width 8\n"
    "max_cell_width 8\n"
    "left_offset 0\n"
    "right_offset 0\n"
    "thicken 0\n"
    "ul_size 0\n"
    "lighten 0x0000\n"
    "skew 0x0000\n"
    "flags 0x00\n"
    "form_height 2\n";

// A block lists its rows from the top, X for a set bit and a dot for a clear one. The form is 32
// columns wide and holds the characters side by side: 'A' is columns 0 to 7, 'B' columns 8 to 15.
// Cases that move the entries cut the same two rows at other columns.
const std::string DEFAULT_BLOCKS =
    "char 'A'\n...XX...\nX......X\nendchar\n"
    "char 'B'\n..XXXX..\n.X....X.\nendchar\n"
    "char 'C'\n.XXXXXX.\n..X..X..\nendchar\n"
    "char 'D'\nXXXXXXXX\n...XX...\nendchar\n";

// DEFAULT_HEADER with each given line in place of the line that starts with
// the same keyword.
std::string header_with(const std::vector<std::string>& lines) {
    std::string header = DEFAULT_HEADER;
    for (const std::string& line : lines) {
        // The first space ends the keyword, so a quoted name may hold more of them. A given line
        // needs at least one: without it npos + 1 wraps to 0, the keyword is empty and the search
        // below stops at the first newline.
        const std::string keyword = line.substr(0, line.find(' ') + 1);
        // The newline in front ties the match to the start of a line, and the space kept in the
        // keyword to a whole word. GDOSFONT has no newline before it, so that line cannot be
        // replaced.
        const std::size_t at = header.find("\n" + keyword);
        if (at == std::string::npos) {
            // This records the failure and lets the loop go on. The fatal gtest macros return
            // without a value and so cannot be used in a function that returns a string.
            ADD_FAILURE() << "no header line " << keyword;
            continue;
        }
        // The newlines at both ends stay in place. For "top 32768" the five characters of "top 0"
        // are taken out, and the new line may have any length.
        const std::size_t end = header.find('\n', at + 1);
        header.replace(at + 1, end - at - 1, line);
    }
    return header;
}

// The expected text is written out in full, without header_with, so the order of the header lines
// is checked apart from that helper. J is code 74: it counts in last_ade but gets no block.
TEST(TextWriter, WholeFileLayout) {
    // H and I drawn in a 1 x 5 form, J absent; every header field distinct.
    const std::string font = tiny_5x5_font();
    const std::string text =
        "GDOSFONT\n"
        "version 1.0\n"
        "font_id 3\n"
        "point 9\n"
        "name \"Tiny 5x5\"\n"
        "first_ade 72\n"
        "last_ade 74\n"
        "top 6\n"
        "ascent 5\n"
        "half 3\n"
        "descent 1\n"
        "bottom 2\n"
        "max_char_width 5\n"
        "max_cell_width 7\n"
        "left_offset 11\n"
        "right_offset 12\n"
        "thicken 13\n"
        "ul_size 14\n"
        "lighten 0xabcd\n"
        "skew 0x00f0\n"
        "flags 0x0c\n"
        "form_height 5\n"
        "char 'H'\n"
        "X...X\n"
        "X...X\n"
        "XXXXX\n"
        "X...X\n"
        "X...X\n"
        "endchar\n"
        "char 'I'\n"
        "XXX\n"
        ".X.\n"
        ".X.\n"
        ".X.\n"
        "XXX\n"
        "endchar\n"
        "endfont\n";
    // After the case name come the arguments, the input files, the exit status, standard error and
    // the files expected afterwards. "done." is expected on standard error even when there are no
    // warnings.
    check_cli_case({"whole file",
                    {"in.fnt", "-o", "out.txt"},
                    {{"in.fnt", font}},
                    0,
                    "done.\n",
                    {{"out.txt", text}}});
}

// One row of GoldenCases. The arguments and exit status are the same for all rows, so they are not
// kept here; warnings has a default so that rows without any can leave it out.
struct text_case {
    std::string name;
    std::string font;                 // the binary source
    std::vector<std::string> header;  // lines that differ from DEFAULT_HEADER
    std::string blocks;               // every character block, in order
    std::string warnings = {};        // on standard error before "done."
};

// Makes the offset table for codes first to last: one entry for each code and a final one for the
// end, hence the + 2. For 65 to 68 with {65, 67} present the result is {0, 0xFFFF, 1, 0xFFFF, 2}.
// The codes in present must lie within the range, as the index is not checked, and must ascend, or
// the offsets would run backwards.
std::vector<std::uint16_t> entries_for(std::uint16_t first, std::uint16_t last,
                                       const std::vector<std::uint16_t>& present) {
    // Codes in present get one column each, in order; all others are absent.
    std::vector<std::uint16_t> entries(std::size_t{last} - first + 2, 0xFFFF);
    std::uint16_t column = 0;
    for (const std::uint16_t code : present) {
        entries[code - first] = column++;
    }
    // The end entry is the column after the last one used, which gives the last present character
    // its width of one.
    entries.back() = column;
    return entries;
}

// Every row must exit with 0, also those with warnings: a character outside the form loses its
// block and the rest are still written. A character fits if offset + width is at most the form's
// columns, so with 8 columns 4 + 4 passes and 4 + 5 is reported. Widths are 16-bit differences:
// from entry 16 to entry 8 gives 65528.
TEST(TextWriter, GoldenCases) {
    // The 32 bytes become 128 characters, and with the keyword and quotes the name line has 135.
    // It is expected whole, on one line.
    std::string e9_escapes;  // 32 bytes of 0xE9 in the name, each as \351
    for (int i = 0; i < 32; ++i) {
        e9_escapes += "\\351";
    }
    // Some expected values need working out. In the boundary codes case the bits 1010101010 of
    // 0xAA 0x80 make the ten one-column characters alternate between X and a dot. A font_id of
    // 0x8000 is sign-extended to 0xFFFF8000 and printed unsigned as 4294934528, while top with the
    // same bits stays 32768. A zero-width character still has one empty line per row, but
    // form_height 0 leaves no row lines at all. An absent entry is passed over when the width
    // before it is found, so 'A' in {0, 0xFFFF, 8, 16, 24} is 8 wide.
    const text_case cases[] = {
        {"default fixture", fnt_bytes().build(), {}, DEFAULT_BLOCKS},
        {"headings of special and boundary codes",
         fnt_bytes()
             .set("first_ade", 0)
             .set("last_ade", 255)
             .entries(
                 entries_for(0, 255, {0x00, 0x0A, 0x1F, 0x20, 0x27, 0x5C, 0x7E, 0x7F, 0x80, 0xFF}))
             .set("form_width", 2)
             .set("form_height", 1)
             .form("\xAA\x80")
             .build(),
         {"first_ade 0", "last_ade 255", "form_height 1"},
         "char 0x00\nX\nendchar\n"
         "char 0x0a\n.\nendchar\n"
         "char 0x1f\nX\nendchar\n"
         "char ' '\n.\nendchar\n"
         "char '\\''\nX\nendchar\n"
         "char '\\\\'\n.\nendchar\n"
         "char '~'\nX\nendchar\n"
         "char 0x7f\n.\nendchar\n"
         "char 0x80\nX\nendchar\n"
         "char 0xff\n.\nendchar\n"},
        {"name with a double quote",
         fnt_bytes().name("A\"B").build(),
         {"name \"A\\042B\""},
         DEFAULT_BLOCKS},
        {"name of 32 bytes without NUL",
         fnt_bytes().name("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345").build(),
         {"name \"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\""},
         DEFAULT_BLOCKS},
        {"name bytes outside printable ASCII",
         fnt_bytes()
             .name("\x01"
                   "caf\xE9\\ ~\x7F\x80\xFF")
             .build(),
         {"name \"\\001caf\\351\\134 ~\\177\\200\\377\""},
         DEFAULT_BLOCKS},
        {"name stops at its first NUL",
         fnt_bytes().name(std::string("ab\0cd", 5)).build(),
         {"name \"ab\""},
         DEFAULT_BLOCKS},
        {"name line longer than a text line may be",
         fnt_bytes().name(std::string(32, '\xE9')).build(),
         {"name \"" + e9_escapes + "\""},
         DEFAULT_BLOCKS},
        {"hex fields",
         fnt_bytes().set("flags", 8).set("lighten", 0xFFFF).set("skew", 0x00AB).build(),
         {"flags 0x08", "lighten 0xffff", "skew 0x00ab"},
         DEFAULT_BLOCKS},
        {"flags wider than two digits",
         fnt_bytes().set("flags", 0x1234).build(),
         {"flags 0x1234"},
         DEFAULT_BLOCKS},
        {"signed fields with the top bit set",
         fnt_bytes().set("font_id", 0xFFFF).set("point", 0x8001).build(),
         {"font_id 4294967295", "point 4294934529"},
         DEFAULT_BLOCKS},
        {"font_id of 0x8000",
         fnt_bytes().set("font_id", 0x8000).build(),
         {"font_id 4294934528"},
         DEFAULT_BLOCKS},
        {"unsigned fields keep the top bit without sign",
         fnt_bytes().set("top", 0x8000).set("max_char_width", 0xFFFF).build(),
         {"top 32768", "max_char_width 65535"},
         DEFAULT_BLOCKS},
        {"character ending at the form's last column",
         fnt_bytes()
             .set("last_ade", 66)
             .entries({0, 4, 8})
             .set("form_width", 1)
             .form("\x0F\xF1")
             .build(),
         {"last_ade 66"},
         "char 'A'\n....\nXXXX\nendchar\nchar 'B'\nXXXX\n...X\nendchar\n"},
        {"character one column past the form",
         fnt_bytes()
             .set("last_ade", 66)
             .entries({0, 4, 9})
             .set("form_width", 1)
             .form("\x0F\xF1")
             .build(),
         {"last_ade 66"},
         "char 'A'\n....\nXXXX\nendchar\n",
         "char 66: offset 4 + width 5 out of range (8)\n"},
        {"characters past the form in code order",
         fnt_bytes().entries({0, 8, 40, 48, 56}).build(),
         {},
         "char 'A'\n...XX...\nX......X\nendchar\n",
         "char 66: offset 8 + width 32 out of range (32)\n"
         "char 67: offset 40 + width 8 out of range (32)\n"
         "char 68: offset 48 + width 8 out of range (32)\n"},
        {"width wrapped below zero",
         fnt_bytes().entries({0, 16, 8, 24, 32}).build(),
         {},
         "char 'A'\n...XX.....XXXX..\nX......X.X....X.\nendchar\n"
         "char 'C'\n..XXXX...XXXXXX.\n.X....X...X..X..\nendchar\n"
         "char 'D'\nXXXXXXXX\n...XX...\nendchar\n",
         "char 66: offset 16 + width 65528 out of range (32)\n"},
        {"form_height 0",
         fnt_bytes().set("form_height", 0).form("").build(),
         {"form_height 0"},
         "char 'A'\nendchar\nchar 'B'\nendchar\nchar 'C'\nendchar\nchar 'D'\nendchar\n"},
        {"zero-width character",
         fnt_bytes().entries({0, 0, 8, 16, 24}).build(),
         {},
         "char 'A'\n\n\nendchar\n"
         "char 'B'\n...XX...\nX......X\nendchar\n"
         "char 'C'\n..XXXX..\n.X....X.\nendchar\n"
         "char 'D'\n.XXXXXX.\n..X..X..\nendchar\n"},
        {"absent code has no block",
         fnt_bytes().entries({0, 0xFFFF, 8, 16, 24}).build(),
         {},
         "char 'A'\n...XX...\nX......X\nendchar\n"
         "char 'C'\n..XXXX..\n.X....X.\nendchar\n"
         "char 'D'\n.XXXXXX.\n..X..X..\nendchar\n"},
        {"absent end entry leaves the last character empty",
         fnt_bytes().entries({0, 8, 16, 24, 0xFFFF}).build(),
         {},
         "char 'A'\n...XX...\nX......X\nendchar\n"
         "char 'B'\n..XXXX..\n.X....X.\nendchar\n"
         "char 'C'\n.XXXXXX.\n..X..X..\nendchar\n"
         "char 'D'\n\n\nendchar\n"},
    };
    for (const text_case& c : cases) {
        // The header and endfont are added here, so a row gives just its changed lines and its
        // blocks. Warnings are compared in order and must come before "done.".
        check_cli_case({c.name,
                        {"in.fnt", "-o", "out.txt"},
                        {{"in.fnt", c.font}},
                        0,
                        c.warnings + "done.\n",
                        {{"out.txt", header_with(c.header) + c.blocks + "endfont\n"}}});
    }
}

// 256 characters of 8 columns, 4 rows: about 14 KiB of text, far more than a
// stream buffer holds. Code 0 starts past the form, and so does code 255's
// last column.
std::string large_font() {
    std::vector<std::uint16_t> entries;
    // This makes 257 entries, one more than there are codes. The last is 8 * 256 = 2048, the
    // number of columns in a form 256 bytes wide.
    for (std::uint16_t c = 0; c <= 256; ++c) {
        entries.push_back(static_cast<std::uint16_t>(8 * c));
    }
    // Offset 65520 is far past column 2048, so a warning is due before the first block is written.
    entries.front() = 0xFFF0;
    // Code 255 starts at column 2040 and would now end at 2140. A run that reached it would warn,
    // so the absence of that warning shows that the writer stopped at the failed write.
    entries.back() = 8 * 255 + 100;
    return fnt_bytes()
        .set("first_ade", 0)
        .set("last_ade", 255)
        .entries(entries)
        .set("form_width", 256)
        .set("form_height", 4)
        .form(std::string(256 * 4, '\x5A'))
        .build();
}

// A destination that takes no bytes. A small file stays in the stream buffer
// until the close fails; a large one fails on a write, and nothing after that
// point is written or warned about.
TEST(TextWriter, DestinationWriteFailure) {
    // /dev/full is a device, known from Linux, on which writes fail for lack of space. Systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // The word before "aborted." tells which step failed: fclose for the small fonts, write for
    // the large one. In the second row 24 + 16 = 40 passes the 32 columns, and that warning still
    // comes out ahead of the close error.
    const cli_case cases[] = {
        {"small font",
         {"in.fnt", "-o", "x.txt"},
         {{"in.fnt", fnt_bytes().build()}},
         1,
         "fclose\naborted.\n",
         {}},
        {"small font with a warning first",
         {"in.fnt", "-o", "x.txt"},
         {{"in.fnt", fnt_bytes().entries({0, 8, 16, 24, 40}).build()}},
         1,
         "char 68: offset 24 + width 16 out of range (32)\nfclose\naborted.\n",
         {}},
        {"large font",
         {"-o", "x.txt", "in.fnt"},
         {{"in.fnt", large_font()}},
         1,
         "char 0: offset 65520 + width 8 out of range (2048)\nwrite\naborted.\n",
         {}},
    };
    for (const cli_case& c : cases) {
        // The link has to be in place before the program opens x.txt; otherwise an ordinary file
        // would be created there and the writes would succeed.
        check_cli_case(c, [](const std::filesystem::path& dir) {
            std::filesystem::create_symlink("/dev/full", dir / "x.txt");
        });
    }
}

}  // namespace
}  // namespace glyphmint_test
