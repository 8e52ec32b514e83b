#pragma once
// The program entry: command line, file types, dispatch to a reader and a
// writer, and the failure and memory services every module uses.
// Nothing below run() ends the process: failures travel up as exceptions and
// run() alone turns them into text on standard error and an exit status.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "font_record.h"

namespace glyphmint {

enum file_type { FT_NONE = 0, FT_C = 1, FT_TXT = 2, FT_FNT = 3 };

// Thrown by fatal(); what() is the message without "\naborted.\n". A message
// of up to SHORT_MESSAGE - 1 bytes, as all of the program's own are, is kept
// in the object itself, so that reporting a failure needs no memory besides
// the exception's own; a longer one is copied to the heap.
class fatal_error : public std::exception {
  public:
    static constexpr std::size_t SHORT_MESSAGE = 256;
    explicit fatal_error(const char* message);
    const char* what() const noexcept override {
        return long_message_ ? long_message_->c_str() : short_message_;
    }

  private:
    char short_message_[SHORT_MESSAGE];
    std::shared_ptr<const std::string> long_message_;
};

// Thrown on a text-font syntax failure; what() is the whole line to print,
// "fatal error file ... line ...\n", shown as it is and without "aborted.".
class syntax_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Never returns: throws fatal_error with the printf-style message.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends what printf prints for format and its arguments, of any length:
// the formatter behind append_format().
void append_vformat(std::string& out, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));

// Appends what printf would print for format and its arguments, of any
// length.
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Gives back the memory that run() keeps in reserve, so that the exception
// about to be thrown can be had even when no other memory is left. Called
// just before each throw that ends a run; does nothing without a reserve.
void release_reserve() noexcept;

// A zero-filled block of nbytes bytes (0 is allowed); fatal("memory") if it
// cannot be had.
std::vector<std::uint8_t> alloc_zeroed(std::size_t nbytes);

// A copy of text.
std::string dup_string(const char* text);

// Prints a printf-style warning to standard error; the format carries its own
// line end.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The type a path names, from its last two or four bytes only.
file_type file_type_of(std::string_view filename);

// Reads source with the reader its type names; throws fatal_error "cannot
// read C files" or "wrong file type", or whatever the reader throws.
font_record read_source(const char* source);

// Writes font with the writer the destination's type names; throws
// fatal_error "wrong file type", or whatever the writer throws.
void write_destination(const font_record& font, const char* destination);

// The whole program: checks argv, converts, prints "done." or the failure on
// standard error, and returns the exit status (0 or 1). An allocation that
// fails anywhere in the run, even one for which no memory at all is left,
// ends it with "memory" and "aborted.".
int run(int argc, const char* const* argv);

// One conversion of a converter program, from source to destination; it
// reports failures by throwing fatal_error or syntax_error.
using conversion = void(const char* source, const char* destination);

// run() for any converter program with glyphmint's command line: argv must be
// "<from> -o <to>" or "-o <to> <from>", else usage is printed and the status
// is 1; how then runs as glyphmint's own conversion does, with the same
// memory reserve, messages, "done." and exit statuses.
int run_converter(int argc, const char* const* argv, std::string_view usage, conversion* how);

// Closes a C stream when it goes out of scope (results are not examined).
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

}  // namespace glyphmint
