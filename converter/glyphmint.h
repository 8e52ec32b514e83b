#pragma once
// The program entry: command line, file types, dispatch to a reader and a
// writer, and the failure, memory and file services every module uses.
// Nothing below run() ends the process: failures travel up as exceptions and
// run() alone turns them into text on standard error and an exit status.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace glyphmint {

enum file_type { FT_NONE = 0, FT_C = 1, FT_TXT = 2, FT_FNT = 3 };

// Thrown by fatal(); what() is the message without "\naborted.\n".
class fatal_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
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
// the formatter behind fatal() and append_format().
void append_vformat(std::string& out, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));

// Appends what printf would print for format and its arguments, of any
// length.
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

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

// The whole program: checks argv, converts, prints "done." or the failure on
// standard error, and returns the exit status (0 or 1).
int run(int argc, const char* const* argv);

// Closes a C stream when it goes out of scope (results are not examined).
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// A destination stream whose every write and whose close are checked:
// fatal("fopen"), fatal("write"), fatal("fclose"). If a failure unwinds past
// it, the stream is closed and the file stays as far as it was written.
class output_file {
  public:
    // mode is "wb" or "w".
    output_file(const char* filename, const char* mode);
    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }
    void close();

  private:
    file_ptr stream_;
};

}  // namespace glyphmint
