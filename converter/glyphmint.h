#pragma once
// The program entry: the command line, glyphmint's table of file formats and
// one conversion from the source's format to the destination's. Nothing
// below run() ends the process: failures travel up as exceptions and
// run_converter() alone turns them into text on standard error and an exit
// status.

#include <string_view>

#include "c_writer.h"
#include "file_formats.h"
#include "fnt_file.h"
#include "font_record.h"
#include "text_reader.h"
#include "text_writer.h"

namespace glyphmint {

// glyphmint's formats: C (written only), TXT and FNT.
inline constexpr file_format<font_record> GLYPHMINT_FORMATS[] = {
    {"C", ".c", ".C", nullptr, write_c_font},
    {"TXT", ".txt", ".TXT", read_text_font, write_text_font},
    {"FNT", ".fnt", ".FNT", read_fnt_font, write_fnt_font},
};

// The whole program: checks argv, converts, prints "done." or the failure on
// standard error, and returns the exit status (0 or 1). An allocation that
// fails anywhere in the run, even one for which no memory at all is left,
// ends it with "memory" and "aborted.".
int run(int argc, const char* const* argv);

// One conversion of a converter program, from source to destination; it
// reports failures by throwing fatal_error or syntax_error.
using conversion = void(const char* source, const char* destination);

// Which form of a failure a converter program prints: glyphmint's own brief
// texts, or the detailed ones that name the file, the line and the reason.
enum class message_form { BRIEF, DETAILED };

// run() for any converter program with glyphmint's command line: argv must be
// "<from> -o <to>" or "-o <to> <from>", else usage is printed and the status
// is 1; how then runs as glyphmint's own conversion does, with the same
// memory reserve, "done." and exit statuses, its failures in the given form.
int run_converter(int argc, const char* const* argv, std::string_view usage, conversion* how,
                  message_form form = message_form::BRIEF);

}  // namespace glyphmint
