#pragma once
// The run loop and catch site of a converter program with glyphmint's command
// line: the argument check, the memory reserve, the one place where failures
// become text on standard error and an exit status. glyphmint's entry and
// glyphmint-bridge's both run their conversion through it.

#include <string_view>

namespace glyphmint {

// One conversion of a converter program, from source to destination, given
// the context its program passed; it reports failures by throwing
// fatal_error or syntax_error.
using conversion = void(void* context, const char* source, const char* destination);

// Which form of a failure a converter program prints: glyphmint's own brief
// texts, or the detailed ones that name the file, the line and the reason.
enum class message_form { BRIEF, DETAILED };

// argv must be "<from> -o <to>" or "-o <to> <from>", else usage is printed
// and the status is 1; how(context, ...) then runs as glyphmint's own
// conversion does, with the same memory reserve, "done." and exit statuses,
// its failures in the given form. An allocation that fails anywhere in it,
// even one for which no memory at all is left, ends it with "memory" (in the
// detailed form "SOURCE: out of memory") and "aborted.".
int run_converter(int argc, const char* const* argv, std::string_view usage, conversion* how,
                  void* context, message_form form = message_form::BRIEF);

}  // namespace glyphmint
