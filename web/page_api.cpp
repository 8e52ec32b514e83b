/*
 * Exports the C functions through which a web page runs conversions and asks about formats, fonts
 * and sheet layouts. page_run takes packed arguments and the source bytes, runs the bridge, and
 * leaves the outcome to be fetched through the picture and message functions. Text results live in
 * static strings, so a returned pointer holds only until a later call refills its string. While a
 * font is read or converted, standard error is captured into messages, so page_messages tells of
 * the latest such call, which need not be page_run.
 */
#include "page_api.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/bitmap_font.h"
#include "bridge.h"
#include "characters/character_set.h"
#include "failure.h"
#include "formats/format_table.h"
#include "picture/font_picture.h"
#include "page_picture.h"

namespace {

// Where standard error goes while the converter runs.
constexpr const char* MESSAGES_FILE = "/tmp/page-messages";

// Set when a captured_standard_error ends, so each captured call replaces the messages of the one
// before.
std::string messages;
// Static because the page reads the text through a bare pointer after the call has returned.
std::string written_formats;
std::string read_formats;
std::string layout_text;
std::string description;

// The bytes of a file of the in-memory file system; empty when it cannot be
// read.
std::string read_whole_file(const char* filename) {
    std::string bytes;
    const glyphmint::file_ptr file(std::fopen(filename, "rb"));
    if (!file) {
        return bytes;
    }
    char block[4096];
    std::size_t got = 0;
    // The last block is usually short, so just the bytes got are appended; zero ends the loop at
    // the end of the file or on an error.
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        bytes.append(block, got);
    }
    return bytes;
}

// Sends standard error to MESSAGES_FILE for as long as it lives, and keeps
// what was written there in messages when it ends.
class captured_standard_error {
  public:
    captured_standard_error() {
        // Text buffered earlier must leave for the old destination before the descriptor is
        // switched.
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int file = open(MESSAGES_FILE, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // If the file cannot be opened, standard error stays where it was. After dup2 the first
        // descriptor is no longer needed.
        if (file >= 0) {
            dup2(file, STDERR_FILENO);
            close(file);
        }
    }
    ~captured_standard_error() {
        // Text still in the buffer belongs to this capture, so it is flushed before the old
        // descriptor comes back.
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
        messages = read_whole_file(MESSAGES_FILE);
        unlink(MESSAGES_FILE);
    }
    captured_standard_error(const captured_standard_error&) = delete;
    captured_standard_error& operator=(const captured_standard_error&) = delete;

  private:
    int saved_ = -1;
};

// The size bytes at data, which the page placed in the converter's memory.
std::vector<std::uint8_t> bytes_of(const unsigned char* data, int size) {
    // Copies the bytes, so the result does not depend on the page's memory. A size of zero or less
    // gives an empty vector and data is not read.
    return size > 0 ? std::vector<std::uint8_t>(data, data + size) : std::vector<std::uint8_t>{};
}

// The separator is a tab because field names such as "point size" contain blanks.
void add_field(std::string& out, std::string_view field, std::string_view value) {
    out.append(field).append(1, '\t').append(value).append(1, '\n');
}

void add_field(std::string& out, std::string_view field, long long value) {
    add_field(out, field, std::to_string(value));
}

std::string describe(const glyphmint::bitmap_font& font) {
    std::string out;
    add_field(out, "name", font.name);
    add_field(out, "ascent", font.metrics.ascent);
    add_field(out, "descent", font.metrics.descent);
    add_field(out, "point size", font.metrics.point_size);
    add_field(out, "resolution",
              std::to_string(font.metrics.resolution_x) + " x " +
                  std::to_string(font.metrics.resolution_y));
    add_field(out, "glyphs", static_cast<long long>(font.glyphs.size()));
    // Both start at the opposite end of the range, so the first glyph with a code sets both. If
    // high is still NO_CODE afterwards, no glyph had one and the "codes" line is left out.
    std::int32_t low = glyphmint::MAX_CODE;
    std::int32_t high = glyphmint::NO_CODE;
    for (const glyphmint::bitmap_glyph& glyph : font.glyphs) {
        if (glyph.code != glyphmint::NO_CODE) {
            low = std::min(low, glyph.code);
            high = std::max(high, glyph.code);
        }
    }
    if (high != glyphmint::NO_CODE) {
        add_field(out, "codes", std::to_string(low) + " to " + std::to_string(high));
    }
    for (const glyphmint::font_property& property : font.properties) {
        add_field(out, property.name,
                  property.is_text ? property.text : std::to_string(property.number));
    }
    return out;
}

std::string describe_layout(const glyphmint::sheet_layout& layout,
                            const glyphmint::bitmap_font& font,
                            const glyphmint::picture_options& options) {
    std::string out;
    // These names contain no blank, so one blank can separate name and value.
    const auto add = [&out](std::string_view field, std::int64_t value) {
        out.append(field).append(1, ' ').append(std::to_string(value)).append(1, '\n');
    };
    add("scale", layout.scale);
    add("width", layout.width);
    add("height", layout.height);
    add("grid_left", layout.grid_left);
    add("grid_top", layout.grid_top);
    add("cell_pitch_x", layout.cell_pitch_x);
    add("cell_pitch_y", layout.cell_pitch_y);
    add("glyph_left", layout.glyph_left);
    add("pen_x", layout.pen_x);
    add("baseline_y", layout.baseline_y);
    out.append("rows");
    for (const std::int32_t code : layout.row_codes) {
        out.append(1, ' ').append(std::to_string(code));
    }
    out.append(1, '\n');
    // The glyphs with a code, each with its advance, the character the
    // sheet writes beside it (-1 for none) and the place of the file's glyph
    // it was recoded from.
    for (const glyphmint::bitmap_glyph& glyph : font.glyphs) {
        if (glyph.code == glyphmint::NO_CODE) {
            continue;
        }
        std::optional<char32_t> character;
        // Where the options supply a character function, its answer stands even when it is empty;
        // the glyph's own unicode value is used only without one.
        if (options.character) {
            character = options.character(glyph);
        } else if (glyph.unicode != glyphmint::NO_CODE) {
            character = static_cast<char32_t>(glyph.unicode);
        }
        // For example "glyph 65 8 65 33": code 65, advance 8, character 65, place 33.
        out.append("glyph ").append(std::to_string(glyph.code)).append(1, ' ');
        out.append(std::to_string(glyph.advance)).append(1, ' ');
        out.append(character ? std::to_string(static_cast<std::uint32_t>(*character)) : "-1");
        out.append(1, ' ').append(std::to_string(glyph.place)).append(1, '\n');
    }
    return out;
}

}  // namespace

extern "C" {

// Returns the result of run_bridge. The capture ends after that call and before the page gets
// control back, so page_messages is complete by then.
int page_run(const char* arguments, int size, const unsigned char* source, int source_size) {
    std::vector<const char*> argv{"glyphmint-bridge"};
    const std::string_view all(arguments, static_cast<std::size_t>(std::max(size, 0)));
    // Arguments are packed one after another, each ended by a zero byte. "-o", "a.png" take 9
    // bytes: the pointers are at 0 and 3, and the next start, 9, ends the loop. The pointers lead
    // into the caller's memory, which must stay in place during the run.
    for (std::size_t start = 0; start < all.size();) {
        argv.push_back(all.data() + start);
        start = std::min(all.size(), all.find('\0', start)) + 1;
    }
    // Done before the run, so that an earlier picture is not taken for this run's.
    glyphmint::forget_page_picture();
    const captured_standard_error capture;
    return glyphmint::run_bridge(static_cast<int>(argv.size()), argv.data(),
                                 glyphmint::page_formats(), bytes_of(source, source_size));
}

int page_picture_width() {
    return glyphmint::last_page_picture().width;
}

int page_picture_height() {
    return glyphmint::last_page_picture().height;
}

// Points into the stored picture, so the page must take the pixels before its next page_run.
const unsigned char* page_picture_pixels() {
    return glyphmint::last_page_picture().grey.data();
}

const char* page_messages() {
    return messages.data();
}

int page_messages_size() {
    return static_cast<int>(messages.size());
}

const char* page_written_formats() {
    written_formats.clear();
    for (const glyphmint::format_driver* row : glyphmint::page_formats()) {
        for (const glyphmint::format_extension& extension : row->extensions) {
            // Writing is asked of each extension, as one driver may write some of its extensions
            // and not others.
            if (glyphmint::format_match{row, &extension}.writes()) {
                written_formats.append(extension.lower).append(1, '\n');
            }
        }
    }
    return written_formats.c_str();
}

// Returns one line for each field, or empty text when the font cannot be read.
const char* page_describe(const char* name, const unsigned char* bytes, int size) {
    description.clear();
    const captured_standard_error capture;
    try {
        glyphmint::font_source source(name, bytes_of(bytes, size));
        description = describe(glyphmint::read_font(glyphmint::page_formats(), source, {}));
    } catch (const std::exception&) {
        // The conversions the page runs next report the failure in the
        // command line's own words.
        description.clear();
    }
    return description.c_str();
}

const char* page_read_formats() {
    read_formats.clear();
    for (const glyphmint::format_driver* row : glyphmint::page_formats()) {
        // Reading belongs to the driver as a whole, so one with a read function has all its
        // extensions listed.
        if (row->read == nullptr) {
            continue;
        }
        for (const glyphmint::format_extension& extension : row->extensions) {
            read_formats.append(extension.lower).append(1, '\n');
        }
    }
    return read_formats.c_str();
}

// A null or empty charset means that none is chosen. On failure the text is empty.
const char* page_sheet_layout(const char* name, const unsigned char* bytes, int size, int scale,
                              const char* charset) {
    layout_text.clear();
    const captured_standard_error capture;
    try {
        // The font the PNG conversion draws: read and recoded for a picture
        // as that conversion does, so that each cell's code is the sheet's.
        glyphmint::run_options options;
        options.scale = scale;
        // Declared outside the block below because options keeps a pointer to the set, which must
        // live until the layout has been described.
        std::optional<glyphmint::character_set> set;
        if (charset != nullptr && *charset != '\0') {
            options.charset = charset;
            set = glyphmint::resolve_character_set(charset);
            options.set = &*set;
        }
        glyphmint::font_source source(name, bytes_of(bytes, size));
        const glyphmint::bitmap_font font = glyphmint::read_for_destination(
            glyphmint::page_formats(), source, "sheet.png", options);
        // The layout and its description share these options, so the characters listed are those
        // the sheet was laid out with.
        const glyphmint::picture_options picture = glyphmint::picture_options_of(options);
        layout_text = describe_layout(glyphmint::lay_out_sheet(font, picture), font, picture);
    } catch (const std::exception&) {
        // The PNG conversion says why in the command line's words.
        layout_text.clear();
    }
    return layout_text.c_str();
}
}
