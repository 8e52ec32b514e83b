#pragma once
// Helpers of the picture tests: a PNG decoded with libpng into grey pixels
// and its text chunks, and the drawings of a text font read straight from its
// X and . rows, so that pictures can be checked against the font pixel by
// pixel without going through the program's own readers.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace glyphmint_test {

// A decoded picture: width x height grey bytes, row after row.
struct grey_picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    // The tEXt chunks, keyword to text.
    std::map<std::string, std::string> texts;
    // The IHDR bit depth and colour type as the file states them.
    int bit_depth = 0;
    int color_type = 0;

    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The PNG file decoded to 8-bit grey; nullopt (with the reason on standard
// error) when libpng refuses it.
std::optional<grey_picture> decode_png(const std::filesystem::path& path);

// A character of a text font as its rows of X and . cells.
struct txt_character {
    std::vector<std::string> rows;
    int width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
};

// What the picture tests need of a text font: the header lines by keyword
// (numbers as written) and every character by code.
struct txt_font {
    std::map<std::string, std::string> header;
    std::map<unsigned, txt_character> characters;

    long number(const std::string& keyword) const {
        return std::stol(header.at(keyword), nullptr, 0);
    }
};

// Parses the text form's header lines and its char ... endchar blocks.
txt_font parse_txt_font(const std::string& text);

// The text sample that lines set in txt make, as the program draws it, in
// rows of X (ink) and . (paper): each line's characters side by side at their
// widths from the left margin, the lines form_height rows apart (ascent and
// descent of a text font), 8 pixels of paper round it all.
std::vector<std::string> expected_sample(const txt_font& txt, const std::vector<std::string>& lines,
                                         int scale);

// The picture in rows of X (ink, 0), . (paper, 255) and - (any other shade).
std::vector<std::string> rows_of(const grey_picture& picture);

}  // namespace glyphmint_test
