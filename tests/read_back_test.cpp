// `done.` means the file reads back: every font the bridge converts to a
// format it also reads is read again as the same glyphs (as the destination
// holds them), and FNT and TXT with glyphmint where the README says they
// do; what a destination cannot hold is refused with the reason, by the
// writer of that format alone. Small hostile fonts, made here, once wrote
// files that no reader took.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bridge_options.h"
#include "failure.h"
#include "font_record.h"
#include "formats/format_table.h"
#include "formats/psf/psf_file.h"
#include "gdos_fixture.h"
#include "test_support.h"

namespace {

using namespace glyphmint_test;
namespace fs = std::filesystem;

constexpr std::uint64_t RUN_SPACE = std::uint64_t{512} << 20;

run_result bridge(const std::vector<std::string>& args, const fs::path& cwd) {
    run_setting setting;
    setting.address_space = address_space_limits_work() ? RUN_SPACE : 0;
    return run_program_with(GLYPHMINT_BRIDGE_BINARY, args, cwd, setting);
}

bool ends_with(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Every inked pixel of each code's glyph, as (x right of the pen, y up from
// the baseline). Glyphs without ink are left out.
using font_ink = std::map<std::int32_t, std::set<std::pair<std::int64_t, std::int64_t>>>;

font_ink raw_ink(const glyphmint::bitmap_font& font) {
    font_ink ink;
    for (const glyphmint::bitmap_glyph& g : font.glyphs) {
        const std::size_t row_bytes = (static_cast<std::size_t>(g.width) + 7) / 8;
        for (std::int32_t r = 0; r < g.height; ++r) {
            for (std::int32_t c = 0; c < g.width; ++c) {
                const std::uint8_t byte =
                    g.bits[static_cast<std::size_t>(r) * row_bytes + static_cast<std::size_t>(c) / 8];
                if ((byte >> (7 - c % 8) & 1) != 0) {
                    ink[g.code].insert({std::int64_t{g.x} + c, std::int64_t{g.y} + g.height - 1 - r});
                }
            }
        }
    }
    return ink;
}

// The ink of the codes within holds (all when it is null), the whole moved
// so that its leftmost and lowest ink lie at 0: what a destination that
// places the font's cells its own way (PSF, hex) still keeps. With
// own_pens, each glyph is moved so that its own leftmost ink lies at 0, for
// a destination that moved pens (a text form, which holds no ink left of
// the pen, says so in a warning).
font_ink moved_ink(const font_ink& ink, const std::set<std::int32_t>* within, bool own_pens) {
    const auto taken = [&](std::int32_t code) { return within == nullptr || within->count(code) > 0; };
    std::int64_t least_x = INT64_MAX;
    std::int64_t least_y = INT64_MAX;
    for (const auto& [code, pixels] : ink) {
        if (taken(code)) {
            for (const auto& [x, y] : pixels) {
                least_x = std::min(least_x, x);
                least_y = std::min(least_y, y);
            }
        }
    }
    font_ink moved;
    for (const auto& [code, pixels] : ink) {
        if (!taken(code)) {
            continue;
        }
        const std::int64_t left = own_pens ? pixels.begin()->first : least_x;
        for (const auto& [x, y] : pixels) {
            moved[code].insert({x - left, y - least_y});
        }
    }
    return moved;
}

glyphmint::bitmap_font font_of_file(const fs::path& path) {
    return glyphmint::read_font(glyphmint::font_formats(), path.c_str(), {});
}

font_ink ink_of_file(const fs::path& path) {
    return moved_ink(raw_ink(font_of_file(path)), nullptr, false);
}

// The big-endian 16-bit word at at of a file's bytes.
unsigned word_at(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[at])) << 8 |
           static_cast<unsigned char>(bytes[at + 1]);
}

// Whether glyphmint reads an FNT file the bridge wrote: one without a
// horizontal offset table or the extended header, of cells and forms under
// 40 pixels, as the README says.
bool glyphmint_reads_fnt(const std::string& bytes) {
    const auto word = [&](const char* name) {
        return word_at(bytes, glyphmint::find_header_field(name)->offset);
    };
    if (word("max_cell_width") >= glyphmint::SIZE_LIMIT ||
        word("form_height") >= glyphmint::SIZE_LIMIT) {
        return false;
    }
    const glyphmint::header_field* flags = glyphmint::find_header_field("flags");
    const glyphmint::header_field* off_table = glyphmint::find_header_field("off_table");
    const std::size_t off_at = word_at(bytes, off_table->offset) << 16 |
                               word_at(bytes, off_table->offset + 2);
    return (word_at(bytes, flags->offset) & glyphmint::FLAG_HORIZONTAL_OFFSETS) == 0 &&
           off_at == glyphmint::HEADER_SIZE;
}

// One extension of every row whose writer writes files the bridge reads.
std::vector<std::string> read_back_extensions() {
    std::vector<std::string> out;
    for (const glyphmint::format_driver* row : glyphmint::font_formats()) {
        if (row->read == nullptr || row->write == nullptr) {
            continue;
        }
        for (const glyphmint::format_extension& e : row->extensions) {
            if (e.written) {
                out.emplace_back(e.lower);
                break;
            }
        }
    }
    return out;
}

// Converts source to every such format; each `done.` reads back with the
// bridge as the glyphs source has, and FNT and TXT with glyphmint; each
// refusal names a file and ends in `aborted.`.
void check_reads_back(const fs::path& source) {
    const temp_dir dir;
    const fs::path reference = dir / "reference.bdf";
    const run_result read = bridge({source.string(), "-o", reference.string()}, dir.path());
    ASSERT_EQ(read.status, 0) << read.err;
    const glyphmint::bitmap_font reference_font = font_of_file(reference);
    const font_ink expected = raw_ink(reference_font);
    // A font drawn from outlines is read back at its pixel size.
    const glyphmint::font_property* pixel_size = glyphmint::find_property(reference_font, "PIXEL_SIZE");
    const std::string size = std::to_string(
        pixel_size != nullptr && !pixel_size->is_text
            ? pixel_size->number
            : std::int64_t{reference_font.metrics.ascent} + reference_font.metrics.descent);
    for (const std::string& extension : read_back_extensions()) {
        SCOPED_TRACE(source.filename().string() + " to " + extension);
        const fs::path written = dir / ("written" + extension);
        const run_result to = bridge({source.string(), "-o", written.string()}, dir.path());
        if (to.status != 0) {
            EXPECT_TRUE(ends_with(to.err, "\naborted.\n")) << to.err;
            EXPECT_NE(to.err.find(": "), std::string::npos) << to.err;
            EXPECT_FALSE(fs::exists(written));
            continue;
        }
        ASSERT_TRUE(ends_with(to.err, "done.\n")) << to.err;
        const fs::path back = dir / ("back" + extension + ".bdf");
        run_result again = bridge({written.string(), "-o", back.string()}, dir.path());
        if (again.err.find("give --size PIXELS") != std::string::npos) {
            again = bridge({"--size", size, written.string(), "-o", back.string()}, dir.path());
        }
        ASSERT_EQ(again.status, 0) << again.err;
        const font_ink got = raw_ink(font_of_file(back));
        // Glyphs the destination keeps without a character come back under
        // no code of the source's: the glyphs of the codes both have are
        // compared then; else every glyph.
        std::set<std::int32_t> both;
        for (const auto& entry : got) {
            if (expected.count(entry.first) > 0) {
                both.insert(entry.first);
            }
        }
        const bool kept_apart = to.err.find("without a character") != std::string::npos;
        const bool own_pens = to.err.find("the spacing of ") != std::string::npos;
        EXPECT_FALSE(both.empty());
        EXPECT_EQ(moved_ink(got, kept_apart ? &both : nullptr, own_pens),
                  moved_ink(expected, kept_apart ? &both : nullptr, own_pens));
        const std::string bytes = *read_file(written);
        if (extension == ".txt" || (extension == ".fnt" && glyphmint_reads_fnt(bytes))) {
            const fs::path other = dir / (extension == ".txt" ? "glyphmint.fnt" : "glyphmint.txt");
            const run_result by_glyphmint =
                run_glyphmint({written.string(), "-o", other.string()}, dir.path());
            EXPECT_EQ(by_glyphmint.status, 0) << by_glyphmint.err;
            EXPECT_EQ(by_glyphmint.err, "done.\n");
        }
    }
}

TEST(ReadBack, EveryExampleInEveryFormat) {
    const fs::path examples = fs::path(GLYPHMINT_SOURCE_DIR) / "examples";
    int checked = 0;
    for (const fs::directory_entry& e : fs::directory_iterator(examples)) {
        if (e.path().extension() == ".txt") {
            check_reads_back(e.path());
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(ReadBack, EverySharedFontInEveryFormat) {
    const fs::path fonts = GLYPHMINT_SHARED_FONTS;
    if (!fs::is_directory(fonts)) {
        GTEST_SKIP() << "no " << fonts;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(fonts)) {
        if (glyphmint::driver_of(glyphmint::font_formats(), e.path().filename().string())) {
            check_reads_back(e.path());
        }
    }
}

// A BDF font of glyph 'A', width x height pixels all ink, at the pen.
std::string bdf_of(int width, int height, int y = 0) {
    std::string row((static_cast<std::size_t>(width) + 7) / 8 * 2, 'F');
    std::string text = "STARTFONT 2.1\nFONT hostile\nSIZE 8 75 75\nFONTBOUNDINGBOX " +
                       std::to_string(width) + " " + std::to_string(height) +
                       " 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 1\nFONT_DESCENT 0\n"
                       "ENDPROPERTIES\nCHARS 2\nSTARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH " +
                       std::to_string(width) + " 0\nBBX " + std::to_string(width) + " " +
                       std::to_string(height) + " 0 0\nBITMAP\n";
    for (int r = 0; r < height; ++r) {
        text += row + "\n";
    }
    text += "ENDCHAR\nSTARTCHAR B\nENCODING 66\nSWIDTH 500 0\nDWIDTH " +
            std::to_string(width) + " 0\nBBX 8 1 0 " + std::to_string(y) + "\nBITMAP\n81\nENDCHAR\nENDFONT\n";
    return text;
}

// An FNT file of codes 65 and 66 whose header says cells of 8.
std::string fnt_of(gdos_fixture::section s) {
    s.fields["max_cell_width"] = 8;
    s.fields["max_char_width"] = 8;
    return gdos_fixture::font_file({s}, false);
}

std::string wide_fnt() {
    gdos_fixture::section s;
    s.form_width = 14;
    s.offsets = {0, 100, 108};
    s.form = std::string(28, '\x55');
    return fnt_of(s);
}

std::string ink_before_the_pen_fnt() {
    gdos_fixture::section s;
    s.pre_post = {{-128, 0}, {0, 0}};
    return fnt_of(s);
}

std::string high_name_fnt() {
    std::string file = fnt_of({});
    for (std::size_t i = 0; i < 32; ++i) {
        file[4 + i] = static_cast<char>(0xC0 + i);
    }
    return file;
}

std::string compressed_fnt() {
    gdos_fixture::section s;
    s.compressed = true;
    s.pre_post = {{1, 0}, {0, 0}};
    return fnt_of(s);
}

// What the hostile fonts give: refused with the reason by the destination's
// writer, nothing written, or written as a file that reads back.
struct hostile_case {
    std::string name;
    std::string input;  // in.EXT
    std::string bytes;
    std::string output;  // out.EXT
    int status;
    std::string err;
};

std::ostream& operator<<(std::ostream& os, const hostile_case& c) {
    return os << c.name;
}

class Hostile : public testing::TestWithParam<hostile_case> {};

TEST_P(Hostile, RefusedWithTheReasonOrReadsBack) {
    const hostile_case& c = GetParam();
    const temp_dir dir;
    write_file(dir / c.input, c.bytes);
    const run_result to = bridge({c.input, "-o", c.output}, dir.path());
    EXPECT_EQ(to.status, c.status);
    EXPECT_EQ(to.err, c.err);
    if (c.status != 0) {
        EXPECT_FALSE(fs::exists(dir / c.output));
        return;
    }
    const std::string ext = fs::path(c.output).extension().string();
    if (ext == ".c") {
        return;  // written only
    }
    const run_result back = bridge({c.output, "-o", "back.bdf"}, dir.path());
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "done.\n");
    EXPECT_EQ(ink_of_file(dir / "back.bdf"), ink_of_file(dir / c.input));
    if (ext == ".txt") {
        const run_result by_glyphmint = run_glyphmint({c.output, "-o", "again.fnt"}, dir.path());
        EXPECT_EQ(by_glyphmint.err, "done.\n");
    }
    if (ext == ".fnt") {
        // The form is never written compressed, and the flag never says it is.
        const std::string bytes = *read_file(dir / c.output);
        EXPECT_EQ(word_at(bytes, glyphmint::find_header_field("flags")->offset) & 0x0020u, 0u);
    }
}

const std::string GDOS_CELL = "; the largest a GDOS font holds is 255 x 255\naborted.\n";
const std::string TEXT_ROWS =
    " pixels wide; the text form holds rows of at most 79 columns; convert it to BDF or FNT\n"
    "aborted.\n";

INSTANTIATE_TEST_SUITE_P(
    Fonts, Hostile,
    testing::Values(
        hostile_case{"a glyph 100 wide under a header of 8", "in.fnt", wide_fnt(), "out.txt", 1,
                     "in.fnt: a glyph's cell is 100" + TEXT_ROWS},
        hostile_case{"a glyph 100 wide under a header of 8 to C", "in.fnt", wide_fnt(), "out.c",
                     0, "done.\n"},
        hostile_case{"ink 128 columns before the pen", "in.fnt", ink_before_the_pen_fnt(),
                     "out.txt", 1, "in.fnt: a glyph's cell is 136" + TEXT_ROWS},
        hostile_case{"a name of 32 bytes above 0x7F", "in.fnt", high_name_fnt(), "out.txt", 0,
                     "name cut to its first 18 bytes, \"\\300\\301\\302\\303\\304\\305\\306\\307"
                     "\\310\\311\\312\\313\\314\\315\\316\\317\\320\\321\": the text form holds "
                     "lines of at most 79 bytes\ndone.\n"},
        hostile_case{"a compressed form with offsets", "in.fnt", compressed_fnt(), "out.fnt", 0,
                     "out.fnt: written with a horizontal offset table for 1 glyph, which GDOS "
                     "systems read and glyphmint does not\ndone.\n"},
        hostile_case{"a compressed form to a device type", "in.fnt", compressed_fnt(),
                     "out.vga", 0,
                     "out.vga: written with a horizontal offset table for 1 glyph, which GDOS "
                     "systems read and glyphmint does not\ndone.\n"},
        hostile_case{"a glyph 300 a side to BDF", "in.bdf", bdf_of(300, 300), "out.bdf", 0,
                     "done.\n"},
        hostile_case{"a glyph 300 a side to PSF", "in.bdf", bdf_of(300, 300), "out.psf", 0,
                     "out.psf: 256 glyphs of 300x300 pixels, which the Linux console does not "
                     "load (it loads at most 512 of at most 64x128)\ndone.\n"},
        hostile_case{"a glyph 300 a side to FNT", "in.bdf", bdf_of(300, 300), "out.fnt", 1,
                     "in.bdf: glyph 'A' is 300 x 300 pixels" + GDOS_CELL},
        hostile_case{"a glyph 300 a side to TXT", "in.bdf", bdf_of(300, 300), "out.txt", 1,
                     "in.bdf: glyph 'A' is 300 x 300 pixels" + GDOS_CELL},
        hostile_case{"a glyph 300 high to C", "in.bdf", bdf_of(8, 300), "out.c", 1,
                     "in.bdf: glyph 'A' is 8 x 300 pixels" + GDOS_CELL},
        hostile_case{"a glyph 300 high to a device type", "in.bdf", bdf_of(8, 300), "out.b30", 1,
                     "in.bdf: glyph 'A' is 8 x 300 pixels" + GDOS_CELL},
        hostile_case{"a cell 65001 rows high to PSF", "in.bdf", bdf_of(8, 1, 65000), "out.psf",
                     1, "out.psf: glyphs of 8x65001 pixels, more than 4096 a side\naborted.\n"},
        hostile_case{"a cell 129 rows high to PSF", "in.bdf", bdf_of(8, 129), "out.psf", 0,
                     "out.psf: 256 glyphs of 8x129 pixels, which the Linux console does not "
                     "load (it loads at most 512 of at most 64x128)\ndone.\n"},
        hostile_case{"a cell 128 rows high to PSF", "in.bdf", bdf_of(8, 128), "out.psf", 0,
                     "done.\n"}),
    [](const testing::TestParamInfo<hostile_case>& param) { return test_name(param.param.name); });

TEST(ReadBack, TheCompressionFlagIsNeverWritten) {
    // The flag in front of the extended header says nothing to a reader; a
    // written file does not carry it on.
    const temp_dir dir;
    std::string text = *read_file(fs::path(GLYPHMINT_SOURCE_DIR) / "examples" / "fixed8x13.txt");
    const std::size_t at = text.find("\nflags ");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, text.find('\n', at + 1) - at, "\nflags 0x28");
    write_file(dir / "in.txt", text);
    const run_result to = bridge({"in.txt", "-o", "out.fnt"}, dir.path());
    ASSERT_EQ(to.err, "done.\n");
    const std::string bytes = *read_file(dir / "out.fnt");
    EXPECT_EQ(word_at(bytes, glyphmint::find_header_field("flags")->offset), 0x0008u);
}

TEST(ReadBack, PsfPastWhatItsReaderTakesIsRefused) {
    // 256 glyphs 8 wide, each with a sequence of 32,800 characters: version
    // 1's 16-bit words make a file past the 16 MiB the reader takes.
    glyphmint::psf_font font;
    font.width = 8;
    font.height = 8;
    font.bitmaps.assign(256 * 8, 0x18);
    font.table.resize(256);
    for (std::size_t g = 0; g < font.table.size(); ++g) {
        font.table[g].singles = std::u32string(1, static_cast<char32_t>(0x100 + g));
        font.table[g].sequences = {std::u32string(32800, U'a')};
    }
    try {
        (void)glyphmint::psf_bytes(font, 1, "out.psf");
        ADD_FAILURE() << "no refusal";
    } catch (const glyphmint::fatal_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "out.psf: 16797188 bytes of PSF1, more than the 16777216 a font file may have");
    }
    // Version 2's UTF-8 holds the same in half the bytes, and reads back.
    const std::vector<std::uint8_t> bytes = glyphmint::psf_bytes(font, 2, "out.psf");
    EXPECT_EQ(glyphmint::parse_psf(bytes, "out.psf"), font);
}

}  // namespace
