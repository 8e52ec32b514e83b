/*
 * Runs the glyphmint command line on small fonts built in memory and pins its exit status, its
 * exact messages on standard error and the files it leaves. The helpers turn a font into a
 * cli_case, three parameterised suites hand those cases to check_cli_case, and two plain tests
 * cover cut-off input and a full device. The suites split by subject: arguments and file types,
 * refusals of the binary reader, and successful binary conversions. Expected fonts are whole files
 * in the canonical layout, so a changed builder default also upsets the offsets and lengths
 * written as numbers in the tables.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

// Expected on standard error, with status 1, when there are not exactly three arguments or when -o
// is in neither the first nor the second place. The space after "Usage:" and the closing newline
// are part of the expected text.
const std::string USAGE =
    "Usage: \n"
    "  glyphmint <from> -o <to>\n"
    "  glyphmint -o <to> <from>\n"
    "    converts BDOS font between types C, TXT, FNT.\n"
    "    the file types are inferred from the file extensions.\n"
    "    (not all combinations are allowed.)\n";

// The default font's form on its own, four bytes wide and two rows high, for sources pieced
// together by hand with their tables in unusual places. It has to equal the form the builder puts
// in by default, because those sources are expected to convert to good_font().
const std::string FORM("\x18\x3c\x7e\xff\x81\x42\x24\x18", 8);

// The default font: codes 65..68, big-endian, canonical layout (106 bytes).
std::string good_font() {
    // The header takes 88 bytes, five two-byte offsets (four codes and the end entry) reach to 98,
    // and the 4 x 2 form reaches to 106. The cuts used below rely on these borders: 87 is one byte
    // short of the header, 95 falls inside the offset table and 105 lacks the form's last byte.
    return fnt_bytes().build();
}

// A case with its fields in order: name, arguments, inputs, status, standard
// error, outputs.
cli_case golden(const std::string& name, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& inputs, int status,
                const std::string& err,
                const std::map<std::string, std::optional<std::string>>& outputs) {
    // The values go to the fields of cli_case by position, so a reordering there has to be
    // followed here, in refused() and in converted(). An output of std::nullopt stands for a file
    // that must be absent after the run, which is not the same as an empty string, an empty file.
    return {name, args, inputs, status, err, outputs};
}

// in.fnt -o out.fnt with a source that must be refused before anything is
// written.
cli_case refused(const std::string& name, const std::string& source, const std::string& err) {
    // The err text is the whole of standard error, the "aborted." line included. Listing out.fnt
    // as absent catches a program that creates its destination before the source has passed the
    // checks.
    return {name, {"in.fnt", "-o", "out.fnt"}, {{"in.fnt", source}}, 1,
            err,  {{"out.fnt", std::nullopt}}};
}

// in.fnt -o out.fnt with a source that converts to the given bytes.
cli_case converted(const std::string& name, const std::string& source, const std::string& out) {
    // The out bytes are the complete expected file, so stray padding, trailing bytes or a table
    // offset carried over from the source make the case fail.
    return {name,      {"in.fnt", "-o", "out.fnt"}, {{"in.fnt", source}}, 0,
            "done.\n", {{"out.fnt", out}}};
}

// A canonical big-endian file, which converts to itself.
cli_case unchanged(const std::string& name, const std::string& font) {
    // This holds only for a source that already has what the writer sets itself: offset table at
    // 88, form right after it, hor_table 88 and next_font 0. A source that differs in one of these
    // needs converted() with its own expected bytes.
    return converted(name, font, font);
}

// The little-endian twin of font, which converts to font's big-endian bytes.
cli_case from_little_endian(const std::string& name, fnt_bytes font) {
    // The byte order is switched on a copy, so font.build() gives the expected bytes whichever
    // argument is evaluated first. The caller must pass a big-endian builder in canonical layout,
    // since its own bytes are the expected output.
    fnt_bytes twin = font;
    return converted(name, twin.little_endian().build(), font.build());
}

// The test name of a case, made from its readable name.
std::string case_name(const testing::TestParamInfo<cli_case>& row) {
    // GoogleTest takes only letters, digits and underscores in these names and wants them unique
    // within a suite. The readable names contain spaces and punctuation, so two of them should
    // differ in more than that.
    return test_name(row.param.name);
}

// Cases about the arguments, the file extensions and files that cannot be opened. The fixture has
// no state of its own; what varies is in the cli_case parameter.
class CommandLine : public testing::TestWithParam<cli_case> {};
TEST_P(CommandLine, Golden) {
    check_cli_case(GetParam());
}

// The cases fix an order: argument shape, source type, reading the source, destination type,
// opening the destination. A missing in.C therefore gives "cannot read C files", not "fopen".
// Extensions count in all lower or all upper case; "Fnt" and "Txt" are refused. With -o twice the
// first one is the option and the second the destination: a damaged x.fnt gives "short fread",
// which shows that x.fnt was read as the source. Converting a file onto itself works only if the
// source is read completely before the destination is replaced.
INSTANTIATE_TEST_SUITE_P(
    Cli, CommandLine,
    testing::Values(
        golden("no arguments", {}, {}, 1, USAGE, {}),
        golden("one argument", {"in.fnt"}, {{"in.fnt", good_font()}}, 1, USAGE, {}),
        golden("two arguments", {"in.fnt", "-o"}, {{"in.fnt", good_font()}}, 1, USAGE, {}),
        golden("four arguments", {"in.fnt", "-o", "out.fnt", "more.fnt"}, {{"in.fnt", good_font()}},
               1, USAGE, {{"out.fnt", std::nullopt}, {"more.fnt", std::nullopt}}),
        golden("-o in third place reads nothing", {"a.fnt", "b.txt", "-o"}, {}, 1, USAGE,
               {{"b.txt", std::nullopt}}),
        golden("no -o at all", {"in.fnt", "out.fnt", "x.fnt"}, {{"in.fnt", good_font()}}, 1, USAGE,
               {{"out.fnt", std::nullopt}}),
        golden("-O is not -o", {"in.fnt", "-O", "out.fnt"}, {{"in.fnt", good_font()}}, 1, USAGE,
               {{"out.fnt", std::nullopt}}),
        golden("-o with more letters", {"-oo", "out.fnt", "in.fnt"}, {{"in.fnt", good_font()}}, 1,
               USAGE, {{"out.fnt", std::nullopt}}),
        golden("usage leaves an existing destination alone", {"in.fnt", "out.fnt"},
               {{"in.fnt", good_font()}, {"out.fnt", "old"}}, 1, USAGE, {{"out.fnt", "old"}}),
        converted("-o second", good_font(), good_font()),
        golden("-o first", {"-o", "out.fnt", "in.fnt"}, {{"in.fnt", good_font()}}, 0, "done.\n",
               {{"out.fnt", good_font()}}),
        golden("-o twice: the source is read, then the destination -o is refused",
               {"-o", "-o", "x.fnt"}, {{"x.fnt", good_font()}}, 1, "wrong file type\naborted.\n",
               {{"-o", std::nullopt}}),
        golden("-o twice with a damaged source", {"-o", "-o", "x.fnt"},
               {{"x.fnt", good_font().substr(0, 87)}}, 1, "short fread\naborted.\n",
               {{"-o", std::nullopt}}),
        golden("empty source path", {"", "-o", "out.fnt"}, {}, 1, "wrong file type\naborted.\n",
               {{"out.fnt", std::nullopt}}),

        // Source types.
        golden("C source", {"in.c", "-o", "out.fnt"}, {{"in.c", good_font()}}, 1,
               "cannot read C files\naborted.\n", {{"out.fnt", std::nullopt}}),
        golden("upper-case C source, -o first", {"-o", "out.txt", "in.C"}, {}, 1,
               "cannot read C files\naborted.\n", {{"out.txt", std::nullopt}}),
        golden("C source before an unknown destination", {"in.c", "-o", "out.bin"}, {}, 1,
               "cannot read C files\naborted.\n", {{"out.bin", std::nullopt}}),
        golden("unknown source extension", {"in.bin", "-o", "out.fnt"}, {{"in.bin", good_font()}},
               1, "wrong file type\naborted.\n", {{"out.fnt", std::nullopt}}),
        golden("mixed-case source extension", {"in.Fnt", "-o", "out.fnt"},
               {{"in.Fnt", good_font()}}, 1, "wrong file type\naborted.\n",
               {{"out.fnt", std::nullopt}}),
        golden("unknown source type is not opened", {"missing.xyz", "-o", "out.fnt"}, {}, 1,
               "wrong file type\naborted.\n", {{"out.fnt", std::nullopt}}),
        golden("upper-case FNT source and destination", {"IN.FNT", "-o", "OUT.FNT"},
               {{"IN.FNT", fnt_bytes().little_endian().build()}}, 0, "done.\n",
               {{"OUT.FNT", good_font()}}),

        // The destination's type counts only once the source is read.
        golden("good source, unknown destination", {"in.fnt", "-o", "out.bin"},
               {{"in.fnt", good_font()}}, 1, "wrong file type\naborted.\n",
               {{"out.bin", std::nullopt}}),
        golden("damaged source, unknown destination", {"in.fnt", "-o", "out.bin"},
               {{"in.fnt", fnt_bytes().set("flags", 2).build()}}, 1,
               "horizontal offsets not handled\naborted.\n", {{"out.bin", std::nullopt}}),
        golden("missing source, unknown destination", {"in.fnt", "-o", "out.bin"}, {}, 1,
               "fopen\naborted.\n", {{"out.bin", std::nullopt}}),
        golden("mixed-case destination extension", {"in.fnt", "-o", "out.Txt"},
               {{"in.fnt", good_font()}}, 1, "wrong file type\naborted.\n",
               {{"out.Txt", std::nullopt}}),
        golden("damaged source leaves an existing destination alone", {"in.fnt", "-o", "out.fnt"},
               {{"in.fnt", good_font().substr(0, 100)}, {"out.fnt", "old"}}, 1,
               "short read\naborted.\n", {{"out.fnt", "old"}}),
        golden("binary font to text", {"in.fnt", "-o", "out.TXT"}, {{"in.fnt", good_font()}}, 0,
               "done.\n", {}),
        golden("binary font to C", {"-o", "out.C", "in.fnt"}, {{"in.fnt", good_font()}}, 0,
               "done.\n", {}),

        // Files that cannot be opened.
        golden("missing binary source", {"missing.fnt", "-o", "out.fnt"}, {}, 1,
               "fopen\naborted.\n", {{"out.fnt", std::nullopt}}),
        golden("missing text source", {"missing.txt", "-o", "out.fnt"}, {}, 1, "fopen\naborted.\n",
               {{"out.fnt", std::nullopt}}),
        golden("binary destination in a missing folder", {"in.fnt", "-o", "nowhere/out.fnt"},
               {{"in.fnt", good_font()}}, 1, "fopen\naborted.\n", {}),
        golden("text destination in a missing folder", {"in.fnt", "-o", "nowhere/out.txt"},
               {{"in.fnt", good_font()}}, 1, "fopen\naborted.\n", {}),
        golden("C destination in a missing folder", {"in.fnt", "-o", "nowhere/out.c"},
               {{"in.fnt", good_font()}}, 1, "fopen\naborted.\n", {}),
        golden("source and destination the same file", {"font.fnt", "-o", "font.fnt"},
               {{"font.fnt", fnt_bytes().little_endian().build()}}, 0, "done.\n",
               {{"font.fnt", good_font()}})),
    case_name);

// Every refusal of the binary reader, in the order its checks run.
class BinaryReaderRefuses : public testing::TestWithParam<cli_case> {};
// Status 1 alone does not pass a case; the message must match too. A check moved to another place
// in the reader therefore shows up here even if the file is still refused.
TEST_P(BinaryReaderRefuses, Golden) {
    check_cli_case(GetParam());
}

// The order is header, flags bit 2, character range, size, then seek and read for the offset
// table, then seek and read for the form. Files with several defects pin it, and bare 88-byte
// headers show that the first checks need no tables. The range needs first < last <= 255, and both
// sizes must be below 40. An offset of 0x7FFFFFFF still seeks and fails in the read, while
// 0x80000000 fails in the seek. In the 144 pt case the point value makes the reader swap bytes: 65
// is 0x0041 and becomes 0x4100, 16640, and 68 becomes 17408.
INSTANTIATE_TEST_SUITE_P(
    Cli, BinaryReaderRefuses,
    testing::Values(
        refused("empty file", "", "short fread\naborted.\n"),
        refused("87-byte header", good_font().substr(0, 87), "short fread\naborted.\n"),
        refused("horizontal offsets", fnt_bytes().set("flags", 0x0002).build(),
                "horizontal offsets not handled\naborted.\n"),
        refused("horizontal offsets, every flag", fnt_bytes().set("flags", 0xFFFF).build(),
                "horizontal offsets not handled\naborted.\n"),
        refused("horizontal offsets, little-endian",
                fnt_bytes().little_endian().set("flags", 0x000A).build(),
                "horizontal offsets not handled\naborted.\n"),
        refused("horizontal offsets before a bad range and size",
                fnt_bytes()
                    .set("flags", 2)
                    .set("first_ade", 70)
                    .set("last_ade", 300)
                    .set("max_cell_width", 40)
                    .build(),
                "horizontal offsets not handled\naborted.\n"),
        refused("horizontal offsets in a bare header",
                fnt_bytes().set("flags", 2).build().substr(0, 88),
                "horizontal offsets not handled\naborted.\n"),
        refused("first equals last",
                fnt_bytes().set("first_ade", 65).set("last_ade", 65).entries({0, 8}).build(),
                "wrong char range : first = 65, last = 65\naborted.\n"),
        refused("first and last zero", fnt_bytes().set("first_ade", 0).set("last_ade", 0).build(),
                "wrong char range : first = 0, last = 0\naborted.\n"),
        refused("last 256", fnt_bytes().set("last_ade", 256).build(),
                "wrong char range : first = 65, last = 256\naborted.\n"),
        refused("first after last", fnt_bytes().set("first_ade", 66).set("last_ade", 65).build(),
                "wrong char range : first = 66, last = 65\naborted.\n"),
        refused("last 0xFFFF", fnt_bytes().set("last_ade", 0xFFFF).build(),
                "wrong char range : first = 65, last = 65535\naborted.\n"),
        refused("first 0xFFFF", fnt_bytes().set("first_ade", 0xFFFF).set("last_ade", 255).build(),
                "wrong char range : first = 65535, last = 255\naborted.\n"),
        refused("range before size",
                fnt_bytes()
                    .set("first_ade", 66)
                    .set("last_ade", 65)
                    .set("max_cell_width", 40)
                    .set("form_height", 40)
                    .build(),
                "wrong char range : first = 66, last = 65\naborted.\n"),
        refused("range in a bare header", fnt_bytes().set("last_ade", 256).build().substr(0, 88),
                "wrong char range : first = 65, last = 256\naborted.\n"),
        refused("big-endian 144 pt read as little-endian", fnt_bytes().set("point", 144).build(),
                "wrong char range : first = 16640, last = 17408\naborted.\n"),
        refused("cell width 40", fnt_bytes().set("max_cell_width", 40).build(),
                "unreasonable font size 40x2\naborted.\n"),
        refused("form height 40", fnt_bytes().set("form_height", 40).build(),
                "unreasonable font size 8x40\naborted.\n"),
        refused("both sizes 0xFFFF",
                fnt_bytes().set("max_cell_width", 0xFFFF).set("form_height", 0xFFFF).build(),
                "unreasonable font size 65535x65535\naborted.\n"),
        refused("size before the tables",
                fnt_bytes()
                    .set("max_cell_width", 40)
                    .set("off_table", 0x80000000)
                    .build()
                    .substr(0, 88),
                "unreasonable font size 40x2\naborted.\n"),
        refused("offset table at 2^31", fnt_bytes().set("off_table", 0x80000000).build(),
                "seek\naborted.\n"),
        refused("offset table at 0xFFFFFFFF", fnt_bytes().set("off_table", 0xFFFFFFFF).build(),
                "seek\naborted.\n"),
        refused("offset table at 2^31, little-endian",
                fnt_bytes().little_endian().set("off_table", 0x80000000).build(),
                "seek\naborted.\n"),
        refused("form at 2^31", fnt_bytes().set("dat_table", 0x80000000).build(),
                "seek\naborted.\n"),
        refused("empty form at 0xFFFFFFFF",
                fnt_bytes().set("form_width", 0).form("").set("dat_table", 0xFFFFFFFF).build(),
                "seek\naborted.\n"),
        refused("offset table read before the form's seek",
                fnt_bytes().set("off_table", 5000).set("dat_table", 0x80000000).build(),
                "short read\naborted.\n"),
        refused("offset table past the end", fnt_bytes().set("off_table", 5000).build(),
                "short read\naborted.\n"),
        refused("offset table at 2^31 - 1", fnt_bytes().set("off_table", 0x7FFFFFFF).build(),
                "short read\naborted.\n"),
        refused("offset table at the end of the file", fnt_bytes().set("off_table", 106).build(),
                "short read\naborted.\n"),
        refused("file ends inside the offset table", good_font().substr(0, 95),
                "short read\naborted.\n"),
        refused("offset table runs past the end",
                fnt_bytes().entries({}).form("").set("off_table", 88).build() +
                    std::string(9, '\0'),
                "short read\naborted.\n"),
        refused("form past the end", fnt_bytes().set("dat_table", 5000).build(),
                "short read\naborted.\n"),
        refused("file ends inside the form", good_font().substr(0, 105), "short read\naborted.\n"),
        refused("form 65535 x 39 declared in a short file",
                fnt_bytes().set("form_width", 65535).set("form_height", 39).build(),
                "short read\naborted.\n"),
        refused("form runs into the end of a little-endian file",
                fnt_bytes().little_endian().set("form_height", 3).build(),
                "short read\naborted.\n")),
    case_name);

// Evenly spaced offsets for count characters, each step pixels wide, with the end entry added. For
// codes 32..126, steps(95, 4) gives 96 entries from 0 to 380, which fit the 48-byte rows of 384
// pixels; steps(256, 2) gives 257 entries ending at 512, exactly the width of a 64-byte row.
std::vector<std::uint16_t> steps(std::uint16_t count, std::uint16_t step) {
    std::vector<std::uint16_t> entries;
    // The bound is inclusive because the table has one entry more than it has characters. The
    // count must stay below 65535, since a 16-bit i can never exceed that value and the loop would
    // not end.
    for (std::uint16_t i = 0; i <= count; ++i) {
        // The product is computed as int and cut back to 16 bits, so count * step should stay
        // below 0xFFFF, the value that the conversion cases use for an absent code.
        entries.push_back(static_cast<std::uint16_t>(i * step));
    }
    return entries;
}

// Every header field given a value of its own; flags without the bit of value 2.
fnt_bytes every_field(fnt_bytes file) {
    // Neighbouring fields such as top, ascent, half, descent and bottom get different small
    // numbers, so a swap between two of them changes the output. The file must stay acceptable: 39
    // is the largest cell width that passes the size check, and flags 0x0008 avoids the refused
    // bit. The byte order is left as the caller chose it, which lets the same values serve for a
    // little-endian source and its big-endian result.
    return file.set("font_id", 0xFFFF)
        .set("point", 99)
        .set("top", 1)
        .set("ascent", 2)
        .set("half", 3)
        .set("descent", 4)
        .set("bottom", 5)
        .set("max_char_width", 0xFFFF)
        .set("max_cell_width", 39)
        .set("left_offset", 6)
        .set("right_offset", 7)
        .set("thicken", 8)
        .set("ul_size", 9)
        .set("lighten", 10)
        .set("skew", 0xAAAA)
        .set("flags", 0x0008);
}

// The output is always the canonical big-endian layout: header, offset table
// at 88, form right after it, hor_table 88 and next_font 0.
class BinaryConversion : public testing::TestWithParam<cli_case> {};
// The source may be in either byte order and have its tables anywhere; the comparison is with the
// one layout that the writer produces.
TEST_P(BinaryConversion, Golden) {
    check_cli_case(GetParam());
}

// Hand-built sources must have their bytes exactly where the header points. In the first, "--"
// fills 88..89, the form starts at 90, six filler bytes follow from 98 and the offset table starts
// at 104. In the little-endian one, 88 + 412 = 500 for the form and 508 + 492 = 1000 for the
// offsets. The offset strings carry an explicit length because they contain NUL bytes. Offsets are
// copied as they are, absent or out of order. An empty form may point to 100000, past the end,
// because no byte is read there.
INSTANTIATE_TEST_SUITE_P(
    Cli, BinaryConversion,
    testing::Values(
        converted("big-endian 10 pt", fnt_bytes().set("point", 10).build(), good_font()),
        converted("little-endian 10 pt", fnt_bytes().little_endian().set("point", 10).build(),
                  good_font()),
        from_little_endian("little-endian 144 pt", fnt_bytes().set("point", 144)),
        unchanged("big-endian 257 pt", fnt_bytes().set("point", 257).build()),
        converted("gap between the tables", fnt_bytes().gap("skipped").build(), good_font()),
        converted("form before the offset table, bytes around both",
                  fnt_bytes().set("off_table", 104).set("dat_table", 90).build().substr(0, 88) +
                      "--" + FORM + "~~~~~~" + std::string("\0\0\0\x08\0\x10\0\x18\0\x20", 10) +
                      "tail",
                  good_font()),
        converted("little-endian tables far from the header",
                  fnt_bytes()
                          .little_endian()
                          .set("off_table", 1000)
                          .set("dat_table", 500)
                          .build()
                          .substr(0, 88) +
                      std::string(412, '\xAA') + FORM + std::string(492, '\x55') +
                      std::string("\0\0\x08\0\x10\0\x18\0\x20\0", 10),
                  good_font()),
        converted("hor_table and next_font of the source ignored",
                  fnt_bytes().set("hor_table", 0xDEADBEEF).set("next_font", 0x12345678).build(),
                  good_font()),
        converted("every header field copied",
                  every_field(fnt_bytes().little_endian())
                      .set("hor_table", 1)
                      .set("next_font", 2)
                      .build(),
                  every_field(fnt_bytes()).build()),
        unchanged("flags without the bit of value 2 kept",
                  fnt_bytes().set("flags", 0xFFFD).build()),
        unchanged("32-byte name without NUL",
                  fnt_bytes().name("0123456789abcdef0123456789ABCDEF").build()),
        unchanged("name bytes after the NUL kept",
                  fnt_bytes().name(std::string("ab\0cd\xff", 6)).build()),
        unchanged("form height 39",
                  fnt_bytes().set("form_height", 39).form(std::string(156, 'x')).build()),
        unchanged("wide form, no limit on form_width", fnt_bytes()
                                                           .set("form_width", 3000)
                                                           .set("form_height", 1)
                                                           .form(std::string(3000, 'w'))
                                                           .build()),
        unchanged("form_width 0", fnt_bytes().set("form_width", 0).form("").build()),
        from_little_endian("form_height 0", fnt_bytes().set("form_height", 0).form("")),
        converted("empty form far past the end",
                  fnt_bytes().set("form_width", 0).form("").set("dat_table", 100000).build(),
                  fnt_bytes().set("form_width", 0).form("").build()),
        converted("trailing bytes dropped", good_font() + "trailing", good_font()),
        from_little_endian("absent codes kept in place",
                           fnt_bytes().entries({0, 8, 0xFFFF, 16, 24})),
        unchanged("absent end entry", fnt_bytes().entries({0, 8, 16, 24, 0xFFFF}).build()),
        unchanged("entries out of order", fnt_bytes().entries({24, 0, 16, 8, 2}).build()),
        from_little_endian("codes 32..126", fnt_bytes()
                                                .set("first_ade", 32)
                                                .set("last_ade", 126)
                                                .entries(steps(95, 4))
                                                .set("form_width", 48)
                                                .form(std::string(96, '\x0f'))),
        unchanged("codes 0..255", fnt_bytes()
                                      .set("first_ade", 0)
                                      .set("last_ade", 255)
                                      .entries(steps(256, 2))
                                      .set("form_width", 64)
                                      .form(std::string(128, '\x3c'))
                                      .build()),
        unchanged(
            "codes 254..255",
            fnt_bytes().set("first_ade", 254).set("last_ade", 255).entries({0, 8, 16}).build())),
    case_name);

// Every prefix of a valid file is refused with the message for where it ends,
// and never crashes.
TEST(CliHostile, EveryTruncation) {
    // The full font has 106 bytes, so the loop tries the lengths 0 to 105 and leaves the complete
    // file for the end.
    const std::string font = good_font();
    // One folder serves all the runs: in.fnt is overwritten each time, and out.fnt must not appear
    // until the last conversion. An out.fnt left by one prefix would also fail the checks of the
    // prefixes after it.
    const temp_dir dir;
    for (std::size_t length = 0; length < font.size(); ++length) {
        SCOPED_TRACE("prefix of " + std::to_string(length) + " bytes");
        write_file(dir / "in.fnt", font.substr(0, length));
        const run_result result = run_glyphmint({"in.fnt", "-o", "out.fnt"}, dir.path());
        // Asking for exactly 1 tells an orderly refusal from a crash, since a run ended by a
        // signal reports 128 plus the signal's number.
        EXPECT_EQ(result.status, 1);
        // At length 88 the header is whole and the first offset is missing, so the message changes
        // from the header's "short fread" to the tables' "short read". The same text covers a cut
        // in the offset table (88 to 97) and one in the form (98 to 105).
        EXPECT_EQ(result.err, length < 88 ? "short fread\naborted.\n" : "short read\naborted.\n");
        EXPECT_FALSE(std::filesystem::exists(dir / "out.fnt"));
    }
    // The complete file in the same folder must convert, which shows that the refusals above came
    // from the missing bytes and not from the folder or the arguments.
    write_file(dir / "in.fnt", font);
    EXPECT_EQ(run_glyphmint({"in.fnt", "-o", "out.fnt"}, dir.path()).err, "done.\n");
}

// A destination that takes no bytes: the stdio buffer holds a small font
// until the close, a large form fails while it is written.
TEST(CliHostile, DestinationDeviceFull) {
    // On Linux, writes to /dev/full fail with ENOSPC, as on a disk without room. Systems without
    // the device skip the test instead of failing it.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full here";
    }
    // The program infers the type from the extension, and /dev/full has none. A link named
    // full.fnt in the case's folder gives the device a name that is accepted as a binary font.
    const auto full_device = [](const std::filesystem::path& folder) {
        std::filesystem::create_symlink("/dev/full", folder / "full.fnt");
    };
    // The form is 2000 x 39 = 78000 bytes, with 39 the largest height the reader accepts. Its size
    // has to stay well above the stdio buffer, or the failure would come at the close as it does
    // for the small font.
    const std::string large = fnt_bytes()
                                  .set("form_width", 2000)
                                  .set("form_height", 39)
                                  .form(std::string(78000, 'f'))
                                  .build();
    // The two messages tell which call noticed the error: "fclose" for the 106 bytes still waiting
    // in the buffer, "write" for the large form. The program must therefore check the result of
    // the close as well, or the small font would end with "done." and nothing stored. No outputs
    // are listed, because the destination is a device and not a file with bytes to compare.
    for (const cli_case& c : {golden("small font", {"in.fnt", "-o", "full.fnt"},
                                     {{"in.fnt", good_font()}}, 1, "fclose\naborted.\n", {}),
                              golden("large form", {"in.fnt", "-o", "full.fnt"},
                                     {{"in.fnt", large}}, 1, "write\naborted.\n", {})}) {
        check_cli_case(c, full_device);
    }
}

}  // namespace
}  // namespace glyphmint_test
