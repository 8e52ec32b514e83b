/*
 * Decodes a written PNG into grey pixels and builds, from a font's text form alone, the picture a
 * text sample should give, so that the two can be compared as rows of characters. decode_png takes
 * the pixels from libpng but has read_chunks walk the raw bytes for the header fields and texts.
 * On the other side parse_txt_font feeds expected_sample, whose rows use the same 'X' and '.' that
 * rows_of makes from decoded pixels.
 */
#include "picture_support.h"

#include <png.h>

#include <iostream>
#include <sstream>

#include "test_support.h"

namespace glyphmint_test {

namespace {

std::uint32_t get_u32_be(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The cast keeps a byte of 0x80 or more from being sign-extended, which would set all the
        // higher bits of the value.
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// The tEXt chunks and the header, by walking the chunks of the file.
bool read_chunks(const std::string& bytes, grey_picture& picture) {
    // Skips the 8-byte PNG signature. Each chunk then takes 12 bytes besides its data: length,
    // type and checksum, 4 each.
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint32_t length = get_u32_be(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // The loop condition has ensured at + 12 <= size, so this subtraction cannot wrap.
        if (length > bytes.size() - at - 12) {
            return false;
        }
        const std::string data = bytes.substr(at + 8, length);
        if (type == "IHDR" && data.size() == 13) {
            picture.bit_depth = static_cast<unsigned char>(data[8]);
            picture.color_type = static_cast<unsigned char>(data[9]);
        } else if (type == "tEXt") {
            const std::size_t nul = data.find('\0');
            if (nul == std::string::npos) {
                return false;
            }
            // emplace keeps the first text where a keyword occurs twice.
            picture.texts.emplace(data.substr(0, nul), data.substr(nul + 1));
        }
        at += 12 + length;
    }
    // Fails on leftover bytes too short for a chunk, and on input shorter than the signature.
    return at == bytes.size();
}

}  // namespace

std::optional<grey_picture> decode_png(const std::filesystem::path& path) {
    const std::optional<std::string> bytes = read_file(path);
    if (!bytes) {
        std::cerr << "decode_png: cannot read " << path << "\n";
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes->data(), bytes->size()) == 0) {
        std::cerr << "decode_png: " << image.message << "\n";
        return std::nullopt;
    }
    // Must be set before PNG_IMAGE_SIZE, which depends on it: one byte per pixel here, whatever
    // the file's own depth and colour type, hence the separate header read.
    image.format = PNG_FORMAT_GRAY;
    grey_picture picture;
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    picture.pixels.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture.pixels.data(), 0, nullptr) == 0) {
        std::cerr << "decode_png: " << image.message << "\n";
        png_image_free(&image);
        return std::nullopt;
    }
    if (!read_chunks(*bytes, picture)) {
        std::cerr << "decode_png: the chunks of " << path << " do not add up\n";
        return std::nullopt;
    }
    return picture;
}

txt_font parse_txt_font(const std::string& text) {
    txt_font font;
    std::istringstream lines(text);
    std::string line;
    // Set while inside a character: each line up to "endchar" is then a row, even an empty one or
    // one that looks like a header.
    std::optional<unsigned> current;
    while (std::getline(lines, line)) {
        if (current) {
            if (line == "endchar") {
                current.reset();
            } else {
                font.characters[*current].rows.push_back(line);
            }
            continue;
        }
        if (line.starts_with("char ")) {
            const std::string what = line.substr(5);
            if (what.starts_with("0x")) {
                // Three spellings of a code: 0x41 gives 65, 'A' gives 65 from its second
                // character, and the escaped '\'' gives 39 from its third.
                current = static_cast<unsigned>(std::stoul(what, nullptr, 16));
            } else if (what.size() == 4 && what[1] == '\\') {
                current = static_cast<unsigned char>(what[2]);
            } else {
                current = static_cast<unsigned char>(what[1]);
            }
            // Creates the entry at once, so a character without rows is still present.
            font.characters[*current];
            continue;
        }
        const std::size_t space = line.find(' ');
        if (space != std::string::npos) {
            font.header[line.substr(0, space)] = line.substr(space + 1);
        }
    }
    return font;
}

std::vector<std::string> expected_sample(const txt_font& txt, const std::vector<std::string>& lines,
                                         int scale) {
    const long rows = txt.number("form_height");
    std::size_t widest = 0;
    for (const std::string& line : lines) {
        std::size_t width = 0;
        for (const char c : line) {
            width +=
                static_cast<std::size_t>(txt.characters.at(static_cast<unsigned char>(c)).width());
        }
        widest = std::max(widest, width);
    }
    const auto s = static_cast<std::size_t>(scale);
    // A margin of 8 pixels on each side makes the 16. Two lines of 13 rows, the widest 24 columns,
    // at scale 1 give 40 x 42.
    std::vector<std::string> picture(16 + lines.size() * static_cast<std::size_t>(rows) * s,
                                     std::string(16 + widest * s, '.'));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t pen = 8;
        for (const char c : lines[i]) {
            const txt_character& character = txt.characters.at(static_cast<unsigned char>(c));
            for (std::size_t r = 0; r < character.rows.size(); ++r) {
                for (std::size_t k = 0; k < character.rows[r].size(); ++k) {
                    // d runs through the s x s block of one font pixel: at scale 2, d = 3 is its
                    // lower right corner.
                    for (std::size_t d = 0; d < s * s; ++d) {
                        picture[8 + (i * static_cast<std::size_t>(rows) + r) * s + d / s]
                               [pen + k * s + d % s] = character.rows[r][k];
                    }
                }
            }
            pen += static_cast<std::size_t>(character.width()) * s;
        }
    }
    for (std::string& row : picture) {
        for (char& cell : row) {
            // Whatever the font's rows use for blank becomes '.', the background's own mark.
            cell = cell == 'X' ? 'X' : '.';
        }
    }
    return picture;
}

std::vector<std::string> rows_of(const grey_picture& picture) {
    std::vector<std::string> rows;
    for (int y = 0; y < picture.height; ++y) {
        std::string row;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t shade = picture.at(x, y);
            // A shade between black and white becomes '-', which expected_sample never produces,
            // so a comparison fails on it.
            row.push_back(shade == 0 ? 'X' : shade == 255 ? '.' : '-');
        }
        rows.push_back(row);
    }
    return rows;
}

}  // namespace glyphmint_test
