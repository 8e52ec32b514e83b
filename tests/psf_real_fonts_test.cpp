// The PSF reader and writers against fonts no one here made: every console
// font of Debian's console-setup-linux and console-data packages (GPL and
// other free licences, read where they are installed, never copied) reads,
// each glyph as a small parser here reads it, and its Unicode table as kbd's
// psfgettable lists it; the PSF2 and PSF1 the writer makes of it list the
// same table in psfgettable. Skips, saying why, where these are not installed.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "failure.h"
#include "formats/psf/psf_file.h"
#include "test_support.h"

namespace glyphmint {
namespace {

namespace fs = std::filesystem;
using glyphmint_test::read_file;
using glyphmint_test::temp_dir;
using glyphmint_test::write_file;

const fs::path CONSOLE_FONTS = "/usr/share/consolefonts";

std::vector<fs::path> console_fonts() {
    std::vector<fs::path> fonts;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(CONSOLE_FONTS, ec)) {
        const std::string name = entry.path().filename().string();
        for (const char* ending : {".psf", ".psfu", ".psf.gz", ".psfu.gz"}) {
            if (name.ends_with(ending)) {
                fonts.push_back(entry.path());
            }
        }
    }
    std::sort(fonts.begin(), fonts.end());
    return fonts;
}

// The file's bytes through zlib's own file interface, which passes plain
// files through as they are.
std::string inflated(const fs::path& path) {
    std::string bytes;
    gzFile in = gzopen(path.c_str(), "rb");
    if (in == nullptr) {
        return bytes;
    }
    char block[65536];
    int got = 0;
    while ((got = gzread(in, block, sizeof block)) > 0) {
        bytes.append(block, static_cast<std::size_t>(got));
    }
    gzclose(in);
    return bytes;
}

unsigned le(const std::string& b, std::size_t at, int n) {
    unsigned v = 0;
    for (int i = n - 1; i >= 0; --i) {
        v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

// What the glyphs of a PSF file are, from its header alone: where the
// bitmaps start, how many, and their size; then each pixel by position.
struct plain_psf {
    std::size_t start = 0, count = 0, width = 0, height = 0;
    const std::string* bytes = nullptr;

    explicit plain_psf(const std::string& b) : bytes(&b) {
        if (b.size() >= 4 && le(b, 0, 2) == 0x0436) {
            start = 4;
            count = (b[2] & 1) != 0 ? 512 : 256;
            width = 8;
            height = static_cast<unsigned char>(b[3]);
        } else if (b.size() >= 32 && le(b, 0, 4) == 0x864AB572) {
            start = le(b, 8, 4);
            count = le(b, 16, 4);
            height = le(b, 24, 4);
            width = le(b, 28, 4);
        }
    }
    bool ink(std::size_t g, std::size_t x, std::size_t y) const {
        const std::size_t row = (width + 7) / 8;
        const auto byte =
            static_cast<unsigned char>((*bytes)[start + (g * height + y) * row + x / 8]);
        return (byte & (0x80 >> (x % 8))) != 0;
    }
};

// The table as psfgettable lists it: a glyph a line, its single code points,
// then its sequences, each with its code points joined by ", ".
std::string table_listing(const psf_font& font) {
    std::string out = "#\n# Character table extracted from font\n#\n";
    char text[32];
    for (std::size_t g = 0; g < font.glyph_count(); ++g) {
        std::snprintf(text, sizeof text, "0x%03zx\t", g);
        out += text;
        if (!font.has_table()) {
            out += "\n";
            continue;
        }
        std::string items;
        const auto add = [&items, &text](char32_t c, const char* before) {
            std::snprintf(text, sizeof text, "%sU+%04x", before, static_cast<unsigned>(c));
            items += text;
        };
        for (const char32_t c : font.table[g].singles) {
            add(c, items.empty() ? "" : " ");
        }
        for (const std::u32string& sequence : font.table[g].sequences) {
            for (std::size_t i = 0; i < sequence.size(); ++i) {
                add(sequence[i], i == 0 ? (items.empty() ? "" : " ") : ", ");
            }
        }
        out += items + "\n";
    }
    return out;
}

bool have_psfgettable() {
    return std::system("command -v psfgettable >/dev/null 2>&1") == 0;
}

// psfgettable's listing of the file, or what went wrong.
std::string listed(const fs::path& font, const temp_dir& dir) {
    const fs::path out = dir / "table.txt";
    fs::remove(out);
    const std::string command = "psfgettable '" + font.string() + "' '" + out.string() + "' 2>'" +
                                (dir / "err.txt").string() + "'";
    if (std::system(command.c_str()) != 0) {
        return "psfgettable failed: " + read_file(dir / "err.txt").value_or("");
    }
    return read_file(out).value_or("(no listing)");
}

TEST(PsfRealFonts, EveryConsoleFontReadsAndWritesWithItsTable) {
    const std::vector<fs::path> fonts = console_fonts();
    if (fonts.empty()) {
        GTEST_SKIP() << "no PSF fonts in " << CONSOLE_FONTS
                     << " (Debian: console-setup-linux, console-data)";
    }
    const bool kbd = have_psfgettable();
    const temp_dir dir;
    std::size_t tables = 0, as_psf1 = 0;
    for (const fs::path& path : fonts) {
        SCOPED_TRACE(path.string());
        psf_font font;
        testing::internal::CaptureStderr();
        try {
            font = read_psf_file(path.c_str());
        } catch (const fatal_error& e) {
            testing::internal::GetCapturedStderr();
            ADD_FAILURE() << e.what();
            continue;
        }
        const std::string warnings = testing::internal::GetCapturedStderr();
        const std::string bytes = inflated(path);
        const plain_psf plain(bytes);
        ASSERT_EQ(font.glyph_count(), plain.count);
        ASSERT_EQ(font.width, plain.width);
        ASSERT_EQ(font.height, plain.height);
        bool same = true;
        for (std::size_t g = 0; g < plain.count; ++g) {
            for (std::size_t y = 0; y < plain.height; ++y) {
                for (std::size_t x = 0; x < plain.width; ++x) {
                    same = same && font.pixel(g, static_cast<std::uint32_t>(x),
                                              static_cast<std::uint32_t>(y)) == plain.ink(g, x, y);
                }
            }
        }
        EXPECT_TRUE(same) << "glyphs differ";
        tables += font.has_table() ? 1u : 0u;
        if (!kbd) {
            continue;
        }
        const std::string expected = table_listing(font);
        write_file(dir / "in.psf", bytes);
        // kbd refuses bytes after the table, which the reader ignores with
        // its warning.
        if (warnings.empty()) {
            EXPECT_EQ(listed(dir / "in.psf", dir), expected) << "the table as read";
        } else {
            EXPECT_NE(warnings.find("ignored"), std::string::npos) << warnings;
        }
        write_psf_file(font, 2, (dir / "out2.psf").c_str());
        EXPECT_EQ(listed(dir / "out2.psf", dir), expected) << "the table written as PSF2";
        EXPECT_EQ(read_psf_file((dir / "out2.psf").c_str()).bitmaps, font.bitmaps);
        if (fits_psf1(font)) {
            ++as_psf1;
            write_psf_file(font, 1, (dir / "out1.psf").c_str());
            EXPECT_EQ(listed(dir / "out1.psf", dir), expected) << "the table written as PSF1";
        }
    }
    std::printf("%zu console fonts, %zu with a Unicode table, %zu also written as PSF1%s\n",
                fonts.size(), tables, as_psf1, kbd ? "" : " (kbd absent: tables not listed)");
}

}  // namespace
}  // namespace glyphmint
