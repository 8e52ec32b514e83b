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

// The printf-style functions below are checked as printf is. On Windows the
// build asks for the C library's C99 printf (__USE_MINGW_ANSI_STDIO), whose
// formats, %zu among them, are GNU's rather than the system library's.
#if defined(__MINGW32__)
#define GLYPHMINT_PRINTF(format_at, arguments_at) \
    __attribute__((format(gnu_printf, format_at, arguments_at)))
#else
#define GLYPHMINT_PRINTF(format_at, arguments_at) \
    __attribute__((format(printf, format_at, arguments_at)))
#endif

namespace glyphmint {

// Thrown by fatal(); what() is the message without "\naborted.\n". A message
// of up to SHORT_MESSAGE - 1 bytes, as all of the program's own are, is kept
// in the object itself, so that reporting a failure needs no memory besides
// the exception's own; a longer one is copied to the heap. A failure may
// carry a detailed form besides: what was done, to which file, and why, with
// the true numbers; glyphmint prints what(), the bridge detail().
class fatal_error : public std::exception {
  public:
    static constexpr std::size_t SHORT_MESSAGE = 256;
    explicit fatal_error(const char* message);
    // placed: whether detail names the file it is about.
    fatal_error(const char* message, std::string detail, bool placed);
    const char* what() const noexcept override {
        return long_message_ ? long_message_->c_str() : short_message_;
    }
    // The detailed form, or what() where there is none.
    const char* detail() const noexcept { return detail_ ? detail_->c_str() : what(); }
    // Whether the detailed form still lacks the file it is about, which the
    // caller that knows the file puts in front of it.
    bool needs_place() const noexcept { return detail_ && !placed_; }

  private:
    char short_message_[SHORT_MESSAGE];
    std::shared_ptr<const std::string> long_message_;
    std::shared_ptr<const std::string> detail_;
    bool placed_ = true;
};

// Thrown on a text-font syntax failure; what() is the whole line to print,
// "fatal error file ... line ...\n", shown as it is and without "aborted.".
// A syntax failure that a read error caused carries that error's detailed
// form ("cannot read FILE: REASON"), printed by the bridge instead.
class syntax_error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    syntax_error(const std::string& text, std::string read_failure);
    // The read error's detailed form, or nullptr.
    const char* read_failure() const noexcept {
        return read_failure_ ? read_failure_->c_str() : nullptr;
    }

  private:
    std::shared_ptr<const std::string> read_failure_;
};

// Never returns: throws fatal_error with the printf-style message, the
// reserve given back first.
[[noreturn]] void fatal(const char* format, ...) GLYPHMINT_PRINTF(1, 2);

// Never returns: throws fatal_error with message, glyphmint's text, and the
// printf-style detailed form, which does not name the file; the caller that
// knows the file puts it in front ("font.fnt: ...").
[[noreturn]] void fatal_detailed(const char* message, const char* format, ...)
    GLYPHMINT_PRINTF(2, 3);

// Never returns: throws fatal_error with the printf-style message as both
// forms, which does not name the file; as fatal_detailed, the caller that
// knows the file puts it in front.
[[noreturn]] void fatal_in_file(const char* format, ...) GLYPHMINT_PRINTF(1, 2);

// Never returns: throws fatal_error with message, glyphmint's text, and the
// detailed form "cannot ACTION PATH: REASON", the reason the system's text
// for error (left off when error is 0).
[[noreturn]] void fatal_system(const char* message, const char* action, const char* path,
                               int error);

// The detailed form of a failed system call: "cannot ACTION PATH: REASON".
std::string system_failure(const char* action, const char* path, int error);

// Prints a printf-style warning to standard error; the format carries its own
// line end.
void warn(const char* format, ...) GLYPHMINT_PRINTF(1, 2);

// Appends what printf prints for format and its arguments, of any length:
// the formatter behind append_format().
void append_vformat(std::string& out, const char* format, std::va_list args) GLYPHMINT_PRINTF(2, 0);

// Appends what printf would print for format and its arguments, of any
// length.
void append_format(std::string& out, const char* format, ...) GLYPHMINT_PRINTF(2, 3);

// The message of a run that ran out of memory.
inline constexpr char OUT_OF_MEMORY[] = "memory";

// The message of a file that cannot be opened.
inline constexpr char CANNOT_OPEN[] = "fopen";

// A zero-filled block of nbytes bytes (0 is allowed); fatal_error
// OUT_OF_MEMORY if it cannot be had.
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
