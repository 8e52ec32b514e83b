/*
 * Converts between raw images of cells 8 pixels wide and the bridge's font model. Reading checks
 * the image's size against the cells' height, then cuts it into one glyph a cell; writing settles
 * one baseline for the font, then draws each glyph it keeps into a blank image at the place of its
 * code. Both directions start from the same quarter-cell descent. The image is complete before the
 * output is opened, so a font that is refused never reaches that step.
 */
#include "formats/rom/rom_font.h"

#include <optional>
#include <string>

#include "failure.h"
#include "model/fixed_cell.h"
#include "model/run_budget.h"
#include "output_file.h"

namespace glyphmint {

namespace {

// Rows of the cell under the baseline: a quarter of it, as PSF's.
constexpr std::int32_t rom_descent(std::int32_t height) {
    // The division rounds down: 14 rows put 3 below the baseline and 11 above, and cells under 4
    // rows have none below.
    return height / 4;
}

// The extension of filename, when it is one of a ROM font's.
std::string_view rom_extension_of(std::string_view filename) {
    for (const std::string_view extension :
         {".f08", ".F08", ".f14", ".F14", ".f16", ".F16", ".rom", ".ROM"}) {
        // The name must be longer than the ending, so a file called just ".rom" has no extension
        // here.
        if (filename.size() > extension.size() && filename.ends_with(extension)) {
            return extension;
        }
    }
    return {};
}

}  // namespace

std::int32_t rom_height_of(std::string_view filename) {
    const std::string_view extension = rom_extension_of(filename);
    // The size test comes first because the extension may be empty, and then has no character to
    // index.
    if (extension.size() != 4 || (extension[1] != 'f' && extension[1] != 'F')) {
        return 0;
    }
    // ".f14" gives 1 * 10 + 4 = 14.
    return (extension[2] - '0') * 10 + (extension[3] - '0');
}

bitmap_font font_from_rom(std::span<const std::uint8_t> bytes, std::int32_t height,
                          const char* name) {
    // The height must be at least 1, as the remainder below divides by this product.
    const std::size_t font_bytes = ROM_GLYPHS * static_cast<std::size_t>(height);
    // Zero bytes are a multiple of any size, so the test below would let an empty image through.
    if (bytes.empty()) {
        fatal("%s: no glyphs: the file is empty", name);
    }
    if (bytes.size() % font_bytes != 0) {
        fatal("%s: %s bytes, not a multiple of the %s bytes of 256 glyphs %s rows high", name,
              std::to_string(bytes.size()).c_str(), std::to_string(font_bytes).c_str(),
              std::to_string(height).c_str());
    }
    bitmap_font font;
    font.source = name;
    font.name = font_name_of_file(name, rom_extension_of(name));
    font.metrics.descent = rom_descent(height);
    font.metrics.ascent = height - font.metrics.descent;
    // A multiple of 256: 8192 bytes at 16 rows make 512 glyphs.
    const std::size_t count = bytes.size() / static_cast<std::size_t>(height);
    // Checked before the resize, so that too large a count is refused before its glyphs are
    // allocated.
    check_glyph_count(name, count);
    font.glyphs.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        bitmap_glyph& g = font.glyphs[i];
        g.code = static_cast<std::int32_t>(i);
        g.advance = 8;
        g.y = -font.metrics.descent;
        g.width = 8;
        g.height = height;
        // One byte a row puts cell i at byte i * height: glyph 65 of 16 rows starts at 1040.
        const auto from = bytes.begin() + static_cast<std::ptrdiff_t>(i) * height;
        g.bits.assign(from, from + height);
    }
    return font;
}

std::vector<std::uint8_t> rom_bytes(const bitmap_font& font, std::int32_t height,
                                    const char* filename) {
    const std::optional<std::int32_t> below =
        cell_baseline(font.metrics, height, rom_descent(height));
    // The message adds ascent and descent in 64 bits, where two large 32-bit values cannot
    // overflow.
    if (!below) {
        fatal("%s: the font's lines are %s rows high (%s above the baseline, %s below); a cell "
              "of this ROM font has %s",
              filename,
              std::to_string(std::int64_t{font.metrics.ascent} + font.metrics.descent).c_str(),
              std::to_string(font.metrics.ascent).c_str(),
              std::to_string(font.metrics.descent).c_str(), std::to_string(height).c_str());
    }
    const fixed_cell cell{8, height, *below};
    // Starts as zeros, which leaves the cells of unused codes blank.
    std::vector<std::uint8_t> out(ROM_GLYPHS * static_cast<std::size_t>(height));
    std::vector<bool> taken(ROM_GLYPHS);
    // Starts from what the reader dropped, so that one warning covers both losses.
    auto left_out = static_cast<std::size_t>(font.glyphs_not_held);
    for (const bitmap_glyph& g : font.glyphs) {
        // Skipped before the duplicate test: several glyphs of code -1 are left out, not refused
        // as twins.
        if (g.code < 0 || g.code >= static_cast<std::int32_t>(ROM_GLYPHS)) {
            ++left_out;
            continue;
        }
        const auto code = static_cast<std::size_t>(g.code);
        if (taken[code]) {
            fatal("%s: two glyphs of code %s; a ROM font holds one a code", filename,
                  std::to_string(g.code).c_str());
        }
        taken[code] = true;
        const ink_extent ink = ink_of(g);
        // A blank glyph of advance 0 passes, since an empty cell shows it in full; with ink it is
        // refused.
        if (g.advance != 8 && (g.advance != 0 || ink.any)) {
            fatal("%s: glyph %s is %s pixels wide; a ROM font's cells are 8", filename,
                  std::to_string(g.code).c_str(), std::to_string(g.advance).c_str());
        }
        if (!fits_cell(g, ink, cell)) {
            fatal("%s: glyph %s has ink outside its 8x%s cell", filename,
                  std::to_string(g.code).c_str(), std::to_string(height).c_str());
        }
        draw_in_cell(g, ink, cell, out.data() + code * static_cast<std::size_t>(height));
    }
    if (left_out > 0) {
        warn("%s: left out %s glyph%s of codes outside 0..255\n", filename,
             std::to_string(left_out).c_str(), left_out == 1 ? "" : "s");
    }
    return out;
}

void write_rom_font(const bitmap_font& font, std::int32_t height, const font_destination& to) {
    const char* const filename = to.name();
    const std::vector<std::uint8_t> bytes = rom_bytes(font, height, filename);
    output_file file(to, "wb");
    file.write(bytes.data(), bytes.size());
    file.close();
}

}  // namespace glyphmint
