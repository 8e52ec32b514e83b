#pragma once
// A program's table of file formats: each row names a format by its file
// extension and gives its reader and its writer, either of which may be
// missing. A program finds the rows of its source and its destination here
// and nowhere else; adding a format is adding a row.

#include <span>
#include <string>
#include <string_view>

#include "failure.h"

namespace glyphmint {

// One format of a program whose readers build a Font and whose writers take
// one. The extensions include their dot; a path has the format when it ends
// in one of them, all lower or all upper case, after at least one byte.
template <typename Font>
struct file_format {
    const char* name;        // as the messages show it: "C", "TXT", "BDF"
    std::string_view lower;  // ".txt"
    std::string_view upper;  // ".TXT"
    using reader = Font (*)(const char* filename);
    using writer = void (*)(const Font& font, const char* filename);
    reader read;   // nullptr: written only
    writer write;  // nullptr: read only
};

// The row of formats whose extension ends filename, or nullptr. Only the
// path's last bytes count: dots elsewhere, in folder names included, do not.
template <typename Font>
const file_format<Font>* format_of(std::span<const file_format<Font>> formats,
                                   std::string_view filename) {
    for (const file_format<Font>& format : formats) {
        if (filename.size() > format.lower.size() &&
            (filename.ends_with(format.lower) || filename.ends_with(format.upper))) {
            return &format;
        }
    }
    return nullptr;
}

// The extensions of the formats with a reader (reading) or a writer, in the
// table's order, lower case, one space apart: ".txt .fnt .bdf".
template <typename Font>
std::string extensions_of(std::span<const file_format<Font>> formats, bool reading) {
    std::string list;
    for (const file_format<Font>& format : formats) {
        if (reading ? format.read != nullptr : format.write != nullptr) {
            if (!list.empty()) {
                list += ' ';
            }
            list += format.lower;
        }
    }
    return list;
}

// The row of formats whose extension ends filename; throws fatal_error
// "wrong file type" if there is none.
template <typename Font>
const file_format<Font>* known_format_of(std::span<const file_format<Font>> formats,
                                         std::string_view filename) {
    const file_format<Font>* format = format_of(formats, filename);
    if (format == nullptr) {
        fatal("wrong file type");
    }
    return format;
}

// Reads source with its format's reader; throws fatal_error "wrong file
// type" or "cannot read NAME files", or whatever the reader throws.
template <typename Font>
Font read_font_file(std::span<const file_format<Font>> formats, const char* source) {
    const file_format<Font>* format = known_format_of(formats, source);
    if (format->read == nullptr) {
        fatal("cannot read %s files", format->name);
    }
    return format->read(source);
}

// Writes font with its destination's writer; throws fatal_error "wrong file
// type" or "cannot write NAME files", or whatever the writer throws.
template <typename Font>
void write_font_file(std::span<const file_format<Font>> formats, const Font& font,
                     const char* destination) {
    const file_format<Font>* format = known_format_of(formats, destination);
    if (format->write == nullptr) {
        fatal("cannot write %s files", format->name);
    }
    format->write(font, destination);
}

}  // namespace glyphmint
