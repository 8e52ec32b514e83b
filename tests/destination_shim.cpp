// A library preloaded into the built programs by the destination tests: it
// makes the creation of a temporary file (".glyphmint-*.tmp") fail with the
// error number in GLYPHMINT_SHIM_CREATE_ERROR, as a full disk or a process
// out of descriptors would, or raises the signal in GLYPHMINT_SHIM_SIGNAL
// just after the temporary file is made (GLYPHMINT_SHIM_SIGNAL_AT=create) or
// just before it takes the destination's name (=rename).

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The number in the variable, or 0 where it is not set.
int number_from(const char* variable) {
    const char* const text = std::getenv(variable);
    return text == nullptr ? 0 : std::atoi(text);
}

bool signal_at(const char* point) {
    const char* const text = std::getenv("GLYPHMINT_SHIM_SIGNAL_AT");
    return text != nullptr && std::strcmp(text, point) == 0;
}

bool is_temporary_file(const char* path) {
    const char* const slash = std::strrchr(path, '/');
    const char* const name = slash == nullptr ? path : slash + 1;
    const std::size_t length = std::strlen(name);
    return std::strncmp(name, ".glyphmint-", 11) == 0 && length > 15 &&
           std::strcmp(name + length - 4, ".tmp") == 0;
}

template <typename function>
function next_definition(const char* name) {
    void* const found = dlsym(RTLD_NEXT, name);
    function result = nullptr;
    static_assert(sizeof result == sizeof found);
    std::memcpy(&result, &found, sizeof result);
    return result;
}

// Whether a file is being made at path that is to fail; errno is set then.
bool creation_fails(const char* path, int flags) {
    const int error = number_from("GLYPHMINT_SHIM_CREATE_ERROR");
    if ((flags & O_CREAT) == 0 || !is_temporary_file(path) || error == 0) {
        return false;
    }
    errno = error;
    return true;
}

// After a call that made the file at path (fd not -1), the signal planned at
// the creation; fd is passed on.
int created(int fd, const char* path, int flags) {
    if (fd >= 0 && (flags & O_CREAT) != 0 && is_temporary_file(path) && signal_at("create")) {
        std::raise(number_from("GLYPHMINT_SHIM_SIGNAL"));
    }
    return fd;
}

void signal_before_rename(const char* from) {
    if (is_temporary_file(from) && signal_at("rename")) {
        std::raise(number_from("GLYPHMINT_SHIM_SIGNAL"));
    }
}

mode_t mode_of(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

using open_function = int (*)(const char*, int, ...);
using openat_function = int (*)(int, const char*, int, ...);

}  // namespace

// Each of the calls that may make a file, under both its names.
#define GLYPHMINT_SHIM_OPEN(name)                                                                \
    extern "C" int name(const char* path, int flags, ...) {                                      \
        static const auto real = next_definition<open_function>(#name);                          \
        va_list arguments;                                                                       \
        va_start(arguments, flags);                                                              \
        const mode_t mode = mode_of(flags, arguments);                                           \
        va_end(arguments);                                                                       \
        return creation_fails(path, flags) ? -1 : created(real(path, flags, mode), path, flags); \
    }
#define GLYPHMINT_SHIM_OPENAT(name)                                         \
    extern "C" int name(int folder, const char* path, int flags, ...) {     \
        static const auto real = next_definition<openat_function>(#name);   \
        va_list arguments;                                                  \
        va_start(arguments, flags);                                         \
        const mode_t mode = mode_of(flags, arguments);                      \
        va_end(arguments);                                                  \
        return creation_fails(path, flags)                                  \
                   ? -1                                                     \
                   : created(real(folder, path, flags, mode), path, flags); \
    }
GLYPHMINT_SHIM_OPEN(open)
GLYPHMINT_SHIM_OPEN(open64)
GLYPHMINT_SHIM_OPENAT(openat)
GLYPHMINT_SHIM_OPENAT(openat64)

extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    using renameat_function = int (*)(int, const char*, int, const char*);
    static const auto real = next_definition<renameat_function>("renameat");
    signal_before_rename(from);
    return real(from_folder, from, to_folder, to);
}

extern "C" int rename(const char* from, const char* to) {
    using rename_function = int (*)(const char*, const char*);
    static const auto real = next_definition<rename_function>("rename");
    signal_before_rename(from);
    return real(from, to);
}
