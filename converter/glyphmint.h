#pragma once
// The program entry: the command line, glyphmint's table of file formats and
// one conversion from the source's format to the destination's. Nothing
// below run() ends the process: failures travel up as exceptions and
// run_converter() (run_loop.h) alone turns them into text on standard error and an exit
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

}  // namespace glyphmint
