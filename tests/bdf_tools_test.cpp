// The bridge against fonts and programs no one here made: every X11
// misc-fixed font of Debian's xfonts-base (public domain, see
// examples/ORIGIN.md), taken to BDF by pcf2bdf, converts when its cell fits
// and gives each glyph of codes 0 to 255 exactly as the BDF draws it; the BDF
// the bridge writes goes through bdftopcf without complaint and back through
// pcf2bdf to the same font; FontForge opens what the bridge writes. Each test
// skips, saying why, where those packages are not installed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge.h"
#include "failure.h"
#include "fnt_file.h"
#include "font_record.h"
#include "test_support.h"
#include "text_reader.h"

namespace glyphmint {
namespace {

namespace fs = std::filesystem;
using glyphmint_test::read_file;
using glyphmint_test::temp_dir;

const fs::path MISC_FONTS = "/usr/share/fonts/X11/misc";

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command; its standard error is returned through err.
int shell(const std::string& command, const fs::path& err_file, std::string& err) {
    const int status = std::system((command + " 2>'" + err_file.string() + "'").c_str());
    err = read_file(err_file).value_or("");
    return status;
}

// The whole file in one read (the fonts run to megabytes).
std::string whole_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::vector<std::string> misc_fonts() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(MISC_FONTS, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(".pcf.gz")) {
            names.push_back(name.substr(0, name.size() - 7));
        }
    }
    std::sort(names.begin(), names.end());
    if (names.empty()) {
        names.push_back("");  // one test that says why nothing ran
    }
    return names;
}

// A glyph as the BDF gives it, read here independently of the bridge: its
// advance and its inked pixels as (x, y) from the origin, y upwards.
struct bdf_picture {
    long advance = 0;
    std::set<std::pair<long, long>> ink;
};

std::map<int, bdf_picture> bdf_pictures(std::string_view text) {
    std::map<int, bdf_picture> glyphs;
    const auto next_line = [&text](std::string_view& line) {
        if (text.empty()) {
            return false;
        }
        const std::size_t end = std::min(text.find('\n'), text.size());
        line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        return true;
    };
    const auto number = [](std::string_view words, int index) {
        std::istringstream in{std::string(words)};
        long v = 0;
        for (int i = 0; i <= index; ++i) {
            in >> v;
        }
        return v;
    };
    std::string_view line;
    long code = -1, advance = 0;
    std::string_view box;
    while (next_line(line)) {
        if (line.starts_with("ENCODING ")) {
            code = number(line.substr(9), 0);
        } else if (line.starts_with("DWIDTH ")) {
            advance = number(line.substr(7), 0);
        } else if (line.starts_with("BBX ")) {
            box = line.substr(4);
        } else if (line == "BITMAP" && code >= 0 && code <= long{HIGHEST_CODE}) {
            const long w = number(box, 0), h = number(box, 1), x = number(box, 2),
                       y = number(box, 3);
            bdf_picture picture{advance, {}};
            for (long r = 0; r < h && next_line(line); ++r) {
                for (long k = 0; k < w; ++k) {
                    const char c = line[static_cast<std::size_t>(k / 4)];
                    const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                    if ((digit & (8 >> (k % 4))) != 0) {
                        picture.ink.insert({x + k, y + h - 1 - r});
                    }
                }
            }
            glyphs[static_cast<int>(code)] = picture;
        }
    }
    return glyphs;
}

// The font as FNT bytes, for comparing two records whole.
std::string fnt_of(const font_record& font, const fs::path& path) {
    write_fnt_font(font, path.string().c_str());
    return read_file(path).value_or("");
}

class MiscFixedFont : public testing::TestWithParam<std::string> {};

TEST_P(MiscFixedFont, ConvertsGlyphForGlyphAndThroughBdftopcf) {
    if (GetParam().empty()) {
        GTEST_SKIP() << "no fonts in " << MISC_FONTS << " (Debian package xfonts-base)";
    }
    if (!have_program("pcf2bdf") || !have_program("bdftopcf")) {
        GTEST_SKIP() << "needs pcf2bdf and bdftopcf (Debian packages pcf2bdf, xfonts-utils)";
    }
    const temp_dir dir;
    const fs::path bdf = dir / "font.bdf";
    std::string err;
    ASSERT_EQ(shell("zcat '" + (MISC_FONTS / (GetParam() + ".pcf.gz")).string() +
                        "' | pcf2bdf -o '" + bdf.string() + "'",
                    dir / "err", err),
              0)
        << err;
    const std::string text = whole_file(bdf);
    const std::map<int, bdf_picture> expected = bdf_pictures(text);

    // Whether the cell fits, judged from the BDF alone: the widest cell of
    // codes 0 to 255 (advance widened to the ink) and the rows from the
    // highest ink to the lowest, with the font's own ascent and descent.
    long widest = 0, top = 0, bottom = 0;
    for (const auto& [code, picture] : expected) {
        long left = 0, right = picture.advance;
        for (const auto& [px, py] : picture.ink) {
            left = std::min(left, px);
            right = std::max(right, px + 1);
            top = std::max(top, py + 1);
            bottom = std::min(bottom, py);
        }
        widest = std::max(widest, std::max(1L, right - left));
    }
    for (const auto& [word, sign] : {std::pair<std::string, long>{"\nFONT_ASCENT ", 1},
                                     std::pair<std::string, long>{"\nFONT_DESCENT ", -1}}) {
        const auto at = text.find(word);
        if (at != std::string::npos) {
            const long v = std::stol(text.substr(at + word.size()));
            top = sign > 0 ? std::max(top, v) : top;
            bottom = sign < 0 ? std::min(bottom, -v) : bottom;
        }
    }
    const bool fits =
        !expected.empty() && widest < long{SIZE_LIMIT} && top - bottom < long{SIZE_LIMIT};

    font_record font;
    testing::internal::CaptureStderr();
    try {
        font = read_bdf_record(bdf.string().c_str());
    } catch (const fatal_error& failure) {
        (void)testing::internal::GetCapturedStderr();
        EXPECT_FALSE(fits) << "refused: " << failure.what();
        return;
    }
    (void)testing::internal::GetCapturedStderr();
    ASSERT_TRUE(fits) << "accepted a font whose cell does not fit";

    const long above = long{font.top} + 1;
    EXPECT_EQ(font.form_height, top - bottom);
    for (int c = 0; c <= int{HIGHEST_CODE}; ++c) {
        const auto code = static_cast<std::size_t>(c);
        const auto found = expected.find(c);
        const bool in_range = c >= font.first_ade && c <= font.last_ade;
        if (found == expected.end()) {
            EXPECT_TRUE(!in_range || font.off_table[code] == OFF_ABSENT) << "code " << c;
            continue;
        }
        ASSERT_TRUE(in_range) << "code " << c;
        ASSERT_NE(font.off_table[code], OFF_ABSENT) << "code " << c;
        const bdf_picture& want = found->second;
        long left = 0, right = want.advance;
        for (const auto& [px, py] : want.ink) {
            left = std::min(left, px);
            right = std::max(right, px + 1);
        }
        EXPECT_EQ(font.width_table[code], std::max(1L, right - left)) << "code " << c;
        std::set<std::pair<long, long>> got;
        for (unsigned r = 0; r < font.form_height; ++r) {
            for (unsigned j = 0; j < font.width_table[code]; ++j) {
                if (get_bit(font.dat_table.data() + std::size_t{r} * font.form_width,
                            font.off_table[code] + j) != 0) {
                    got.insert({long{j} + left, above - 1 - long{r}});
                }
            }
        }
        EXPECT_TRUE(got == want.ink) << "code " << c << " is drawn differently";
    }

    // What the bridge writes, through the X11 tools and back.
    const fs::path written = dir / "written.bdf";
    write_bdf_record(font, written.string().c_str());
    ASSERT_EQ(shell("bdftopcf -o '" + (dir / "w.pcf").string() + "' '" + written.string() + "'",
                    dir / "err", err),
              0);
    EXPECT_EQ(err, "") << "bdftopcf complained";
    ASSERT_EQ(
        shell("pcf2bdf -o '" + (dir / "back.bdf").string() + "' '" + (dir / "w.pcf").string() + "'",
              dir / "err", err),
        0)
        << err;
    const font_record back = read_bdf_record((dir / "back.bdf").string().c_str());
    EXPECT_TRUE(fnt_of(back, dir / "a.fnt") == fnt_of(font, dir / "b.fnt"))
        << "the font changed through bdftopcf and pcf2bdf";
}

INSTANTIATE_TEST_SUITE_P(XfontsBase, MiscFixedFont, testing::ValuesIn(misc_fonts()),
                         [](const testing::TestParamInfo<std::string>& row) {
                             std::string name = row.param.empty() ? "none" : row.param;
                             for (char& ch : name) {
                                 if (std::isalnum(static_cast<unsigned char>(ch)) == 0) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// FontForge opens every BDF the bridge writes here: the examples, the
// whole-file fixture and fonts with absent, empty and one-column characters,
// a 32-byte name and no rows at all; each shows as many glyphs as it has.
TEST(FontForge, OpensWhatTheBridgeWrites) {
    if (!have_program("fontforge")) {
        GTEST_SKIP() << "needs fontforge (Debian package fontforge-nox)";
    }
    const temp_dir dir;
    std::vector<std::pair<fs::path, int>> files;  // BDF and its glyph count
    const auto add = [&](const font_record& font, const std::string& name) {
        const fs::path path = dir / (name + ".bdf");
        testing::internal::CaptureStderr();
        write_bdf_record(font, path.string().c_str());
        (void)testing::internal::GetCapturedStderr();
        int count = 0;
        for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
            count += font.off_table[c] != OFF_ABSENT &&
                     font.off_table[c] + font.width_table[c] <= 8u * font.form_width;
        }
        files.push_back({path, count});
    };
    for (const char* example : {"fixed8x13", "prop9x15"}) {
        const fs::path source =
            fs::path(GLYPHMINT_SOURCE_DIR) / "examples" / (std::string(example) + ".txt");
        add(read_text_font(source.string().c_str()), example);
    }
    glyphmint_test::write_file(dir / "tiny.fnt", glyphmint_test::tiny_5x5_font());
    font_record tiny = read_fnt_font((dir / "tiny.fnt").string().c_str());
    add(tiny, "tiny");
    tiny.name.fill('n');
    tiny.width_table[72] = 0;  // an empty character
    add(tiny, "odd");
    tiny.form_height = 0;
    tiny.dat_table.clear();
    add(tiny, "no-rows");

    const std::string script =
        "i = 1; while (i < $argc); Open($argv[i]); SelectWorthOutputting(); "
        "n = 0; foreach; n++; endloop; Print(n); Close(); i++; endloop";
    std::string command = "fontforge -lang=ff -c '" + script + "'";
    for (const auto& [path, count] : files) {
        command += " '" + path.string() + "'";
    }
    std::string err;
    const fs::path out = dir / "out";
    ASSERT_EQ(shell(command + " >'" + out.string() + "'", dir / "err", err), 0) << err;
    // FontForge's banner aside, nothing may be said about the files but one
    // note: FontForge takes a font's pixel size for FONT_ASCENT +
    // FONT_DESCENT, which X11's PIXEL_SIZE is not (it says the same of X11's
    // own fonts, as of helvB14 at 100 dpi, 20 pixels and 21 rows), while the
    // bridge's PIXEL_SIZE agrees with POINT_SIZE and the resolution.
    std::istringstream lines(err);
    std::string line;
    while (std::getline(lines, line)) {
        const bool banner = line.find("Copyright") != std::string::npos ||
                            line.find("License") != std::string::npos ||
                            line.find("Version") != std::string::npos ||
                            line.find("Based on") != std::string::npos ||
                            line.find("with many parts") != std::string::npos ||
                            line.find("Program root") != std::string::npos || line.empty() ||
                            line.starts_with("Various specifications of PIXEL_SIZE do not match");
        EXPECT_TRUE(banner) << "FontForge said: " << line;
    }
    std::istringstream counts(read_file(out).value_or(""));
    for (const auto& [path, count] : files) {
        int shown = -1;
        counts >> shown;
        EXPECT_EQ(shown, count) << path;
    }
}

}  // namespace
}  // namespace glyphmint
