#include "output_file.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <string>
#include <utility>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "failure.h"

namespace glyphmint {

namespace {

// The folder part of a path with its separator, "" for a bare name.
std::string folder_of(const std::string& path) {
#if defined(_WIN32)
    const std::size_t end = path.find_last_of("/\\:");
#else
    const std::size_t end = path.rfind('/');
#endif
    return end == std::string::npos ? std::string() : path.substr(0, end + 1);
}

// Whether and what to replace: possible is false when the destination is to
// be written in place.
struct replacement {
    bool possible = false;
    bool existed = false;
    std::string target;
#if !defined(_WIN32)
    struct stat old {};
#endif
};

#if defined(_WIN32)

replacement plan_replacement(const char* filename) {
    replacement plan;
    plan.target = filename;
    const DWORD attributes = GetFileAttributesA(filename);
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        plan.possible = GetLastError() == ERROR_FILE_NOT_FOUND;
        return plan;
    }
    constexpr DWORD NOT_PLAIN =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    if ((attributes & NOT_PLAIN) != 0) {
        return plan;
    }
    // Only a file that could be opened for writing is replaced, so one that
    // can't still fails as it did; a file with several links stays shared.
    const HANDLE handle =
        CreateFileA(filename, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return plan;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    const bool single = GetFileType(handle) == FILE_TYPE_DISK &&
                        GetFileInformationByHandle(handle, &info) != 0 && info.nNumberOfLinks == 1;
    CloseHandle(handle);
    plan.possible = single;
    plan.existed = single;
    return plan;
}

int open_new(const std::string& name, bool binary) {
    return _open(name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | (binary ? _O_BINARY : _O_TEXT),
                 _S_IREAD | _S_IWRITE);
}

long process_id() {
    return static_cast<long>(_getpid());
}

std::FILE* stream_on(int fd, const char* mode) {
    return _fdopen(fd, mode);
}

void close_descriptor(int fd) {
    _close(fd);
}

bool put_in_place(const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// An open file can't be removed here, so a console interrupt leaves the
// temporary file; there is nothing to watch for.
void watch_temp(const std::string&) {}
void unwatch_temp() {}

#else

// More links in a chain than this and the destination is opened in place,
// where the system refuses it as it always has.
constexpr int MAX_LINKS = 40;

// The path a chain of symbolic links starting at path ends in (path itself
// when it is no link); "" when the chain is too long or cannot be read.
std::string end_of_links(const std::string& path) {
    std::string at = path;
    for (int links = 0; links <= MAX_LINKS; ++links) {
        struct stat st {};
        if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return at;
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t length = readlink(at.c_str(), text.data(), text.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= text.size()) {
            return {};
        }
        text.resize(static_cast<std::size_t>(length));
        at = text.front() == '/' ? text : folder_of(at) + text;
    }
    return {};
}

replacement plan_replacement(const char* filename) {
    replacement plan;
    plan.target = end_of_links(filename);
    if (plan.target.empty()) {
        return plan;
    }
    if (stat(plan.target.c_str(), &plan.old) == 0) {
        if (!S_ISREG(plan.old.st_mode) || plan.old.st_nlink != 1) {
            return plan;
        }
        // Only a file that could be opened for writing is replaced, so one
        // that can't still fails as it did.
        const int probe = open(plan.target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (probe < 0) {
            return plan;
        }
        ::close(probe);
        plan.existed = true;
    } else if (errno != ENOENT) {
        return plan;
    }
    plan.possible = true;
    return plan;
}

// The permissions a new file gets from fopen: 0666 less the umask.
int open_new(const std::string& name, [[maybe_unused]] bool binary) {
    return open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
}

long process_id() {
    return static_cast<long>(getpid());
}

std::FILE* stream_on(int fd, const char* mode) {
    return fdopen(fd, mode);
}

void close_descriptor(int fd) {
    ::close(fd);
}

// The replacement takes the old file's owner, group and permission bits
// where the process may give them; a set-user or set-group bit is kept only
// with its owner or group.
void keep_owner_and_mode(int fd, const struct stat& old) {
    auto mode = static_cast<mode_t>(old.st_mode & 07777);
    const bool owner_kept = fchown(fd, old.st_uid, old.st_gid) == 0;
    const bool group_kept = owner_kept || fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
    if (!owner_kept) {
        mode = static_cast<mode_t>(mode & ~static_cast<mode_t>(S_ISUID));
    }
    if (!group_kept) {
        mode = static_cast<mode_t>(mode & ~static_cast<mode_t>(S_ISGID));
    }
    (void)fchmod(fd, mode);
}

bool put_in_place(const std::string& temp, const std::string& target) {
    return std::rename(temp.c_str(), target.c_str()) == 0;
}

// A signal that ends the process while the temporary file exists would leave
// it behind. While there is one, these signals first remove it and then end
// the process as they would have; one that was being ignored stays ignored.
constexpr int ENDING_SIGNALS[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction previous_actions[std::size(ENDING_SIGNALS)];
char watched_path[PATH_MAX + 1];
volatile std::sig_atomic_t watching = 0;

void remove_watched(int signal_number) {
    if (watching != 0) {
        unlink(watched_path);
    }
    std::signal(signal_number, SIG_DFL);
    std::raise(signal_number);
}

void watch_temp(const std::string& path) {
    if (path.size() >= sizeof watched_path) {
        return;
    }
    std::memcpy(watched_path, path.c_str(), path.size() + 1);
    watching = 1;
    for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
        struct sigaction action {};
        action.sa_handler = remove_watched;
        sigemptyset(&action.sa_mask);
        if (sigaction(ENDING_SIGNALS[i], nullptr, &previous_actions[i]) == 0 &&
            previous_actions[i].sa_handler != SIG_IGN) {
            sigaction(ENDING_SIGNALS[i], &action, nullptr);
        }
    }
}

void unwatch_temp() {
    if (watching == 0) {
        return;
    }
    for (std::size_t i = 0; i < std::size(ENDING_SIGNALS); ++i) {
        sigaction(ENDING_SIGNALS[i], &previous_actions[i], nullptr);
    }
    watching = 0;
}

#endif

// A fresh file in folder that no one else has opened, or -1; name is its
// path.
int make_temp(const std::string& folder, bool binary, std::string& name) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[64];
        std::snprintf(tail, sizeof tail, ".glyphmint-%ld-%u.tmp", process_id(), serial++);
        name = folder + tail;
        const int fd = open_new(name, binary);
        if (fd >= 0) {
            watch_temp(name);
        }
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// The one place where a destination stream's buffering is set up. A
// destination written in place keeps the C library's default buffer: its
// size decides whether a device that takes no bytes fails at a write or only
// at the close, and which warnings are printed before. A temporary file is
// free to have any buffer, since its failure leaves the destination as it
// was: it gets a large one, as every write call costs the file system more
// than its bytes do.
void set_up_buffer(std::FILE* stream, bool replacing, std::unique_ptr<char[]>& buffer) {
    // Larger buffers than this were no faster: the bytes must be copied into
    // the buffer all the same, and a small one stays in the cache.
    constexpr std::size_t TEMPORARY_FILE_BUFFER = 64 * 1024;
    if (!replacing) {
        return;
    }
    // Without the memory the C library's own buffer does; nothing here may
    // throw, since the temporary file already exists.
    try {
        buffer = std::make_unique_for_overwrite<char[]>(TEMPORARY_FILE_BUFFER);
    } catch (const std::bad_alloc&) {
        return;
    }
    std::setvbuf(stream, buffer.get(), _IOFBF, TEMPORARY_FILE_BUFFER);
}

}  // namespace

output_file::output_file(const char* filename, const char* mode) {
    const bool binary = std::string_view(mode).find('b') != std::string_view::npos;
    replacement plan = plan_replacement(filename);
    if (plan.possible) {
        std::string temp;
        const int fd = make_temp(folder_of(plan.target), binary, temp);
        // Nothing below may throw until temp_ owns the file.
        if (fd >= 0) {
#if !defined(_WIN32)
            if (plan.existed) {
                keep_owner_and_mode(fd, plan.old);
            }
#endif
            stream_ = stream_on(fd, mode);
            if (stream_ != nullptr) {
                target_ = std::move(plan.target);
                temp_ = std::move(temp);
            } else {
                close_descriptor(fd);
                std::remove(temp.c_str());
                unwatch_temp();
            }
        }
    }
    if (stream_ == nullptr) {
        stream_ = std::fopen(filename, mode);
        if (stream_ == nullptr) {
            fatal("fopen");
        }
    }
    set_up_buffer(stream_, !temp_.empty(), buffer_);
}

output_file::~output_file() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!temp_.empty()) {
        std::remove(temp_.c_str());
        unwatch_temp();
    }
}

void output_file::write(const void* data, std::size_t size) {
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size) {
        fatal("write");
    }
}

void output_file::close() {
    std::FILE* const stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0) {
        fatal("fclose");
    }
    // The new file takes the destination's name only now that all of it has
    // been written; a failure here leaves the destination as it was.
    if (!temp_.empty()) {
        if (!put_in_place(temp_, target_)) {
            fatal("fclose");
        }
        unwatch_temp();
        temp_.clear();
    }
}

}  // namespace glyphmint
