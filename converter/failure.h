#pragma once
// The failure and memory services every module uses: the two exceptions that
// carry a failure up to the program's entry, fatal() and warn(), the
// formatter behind them, zeroed blocks, and the memory kept in reserve so
// that a failure can still be reported when no other memory is left.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace glyphmint {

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

// Never returns: throws fatal_error with the printf-style message, the
// reserve given back first.
[[noreturn]] void fatal(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Prints a printf-style warning to standard error; the format carries its own
// line end.
void warn(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends what printf prints for format and its arguments, of any length:
// the formatter behind append_format().
void append_vformat(std::string& out, const char* format, std::va_list args)
    __attribute__((format(printf, 2, 0)));

// Appends what printf would print for format and its arguments, of any
// length.
void append_format(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// A zero-filled block of nbytes bytes (0 is allowed); fatal("memory") if it
// cannot be had.
std::vector<std::uint8_t> alloc_zeroed(std::size_t nbytes);

// Sets memory aside for the rest of the run; false if even that cannot be
// had. The program's entry takes it before a conversion.
bool take_reserve() noexcept;

// Gives back the memory kept in reserve, so that the exception about to be
// thrown can be had even when no other memory is left. Called just before
// each throw that ends a run; does nothing without a reserve.
void release_reserve() noexcept;

// Closes a C stream when it goes out of scope (results are not examined).
struct file_closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

}  // namespace glyphmint
