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
#include "uninitialized_array.h"

namespace glyphmint {

namespace {

// A temporary file's name is these around the process id and a serial.
constexpr char TEMP_PREFIX[] = ".glyphmint-";
constexpr char TEMP_SUFFIX[] = ".tmp";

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

// Windows has no handles of folders here: the folder is the path's prefix.
constexpr bool FOLDER_HANDLES = false;

int open_folder(const std::string&) {
    return -1;
}

void close_folder(int) {}

std::string name_in(const std::string& folder, const std::string& name) {
    return folder + name;
}

int open_new(int, const std::string& name, bool binary) {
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

bool put_in_place(int, const std::string& temp, const std::string& target) {
    return MoveFileExA(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

void remove_temp(int, const std::string& temp) {
    std::remove(temp.c_str());
}

// An open file can't be removed here, so a console interrupt leaves the
// temporary file; there is nothing to watch for.
struct signals_held {
    signals_held() {}
};
void watch_temp(int, const std::string&) {}
void unwatch_temp() {}

#else

// More links in a chain than this and the destination is opened in place,
// where the system refuses it as it always has.
constexpr int MAX_LINKS = 40;

// The path a chain of symbolic links starting at path ends in (path itself
// when it is no link); "" when the chain is too long or cannot be read. st is
// what that path's lstat found, which is what its stat would find, as it is no
// link; error is 0 then, or the errno of a path that cannot be looked at.
std::string end_of_links(const std::string& path, struct stat& st, int& error) {
    std::string at = path;
    for (int links = 0; links <= MAX_LINKS; ++links) {
        if (lstat(at.c_str(), &st) != 0) {
            error = errno;
            return at;
        }
        if (!S_ISLNK(st.st_mode)) {
            error = 0;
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
    int error = 0;
    plan.target = end_of_links(filename, plan.old, error);
    if (plan.target.empty()) {
        return plan;
    }
    if (error == 0) {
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
    } else if (error != ENOENT) {
        return plan;
    }
    plan.possible = true;
    return plan;
}

constexpr bool FOLDER_HANDLES = true;

// The folder held open for its temporary file; search permission is all
// that is needed of it where the system can open a folder for that alone.
int open_folder(const std::string& folder) {
#if defined(O_PATH)
    constexpr int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#elif defined(O_SEARCH)
    constexpr int FOLDER_FLAGS = O_SEARCH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    return open(folder.empty() ? "." : folder.c_str(), FOLDER_FLAGS);
}

void close_folder(int folder) {
    if (folder >= 0) {
        ::close(folder);
    }
}

std::string name_in(const std::string&, const std::string& name) {
    return name;
}

// The permissions a new file gets from fopen: 0666 less the umask.
int open_new(int folder, const std::string& name, [[maybe_unused]] bool binary) {
    return openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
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

bool put_in_place(int folder, const std::string& temp, const std::string& target) {
    return renameat(folder, temp.c_str(), folder, target.c_str()) == 0;
}

void remove_temp(int folder, const std::string& temp) {
    unlinkat(folder, temp.c_str(), 0);
}

// A signal that ends the process while the temporary file exists would leave
// it behind. While there is one, every signal whose default action ends the
// process first removes it and is then handled as it would have been; one
// that was being ignored stays ignored. Once the file is gone the handler
// stays where it is and hands the signal straight back to the default
// action: putting each action back after every file would cost as many
// system calls again (one a signal), more than the rest of a small
// conversion's set-up, and the process's next temporary file finds it in
// place. The faults (SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, ...) are
// watched too: the handler does no more than one unlinkat of a name that
// must still read as a temporary file's, so memory that a fault has damaged
// can't make it remove anything else, and a fault the processor raised is
// taken again by the default action once the handler returns, as the failing
// instruction runs again.
constexpr int ENDING_SIGNALS[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS, SIGFPE,  SIGUSR1,   SIGSEGV,
    SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGSYS, SIGPROF, SIGVTALRM,
#if defined(SIGPOLL)
    SIGPOLL,
#endif
#if defined(SIGIO)
    SIGIO,
#endif
#if defined(SIGSTKFLT)
    SIGSTKFLT,
#endif
#if defined(SIGPWR)
    SIGPWR,
#endif
#if defined(SIGLOST)
    SIGLOST,
#endif
#if defined(SIGEMT)
    SIGEMT,
#endif
};

// Faults that a processor raises again when the handler returns.
bool is_repeated_fault(int signal_number) {
    return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGILL ||
           signal_number == SIGFPE;
}

#if defined(NSIG)
constexpr int SIGNAL_SLOTS = NSIG;
#else
constexpr int SIGNAL_SLOTS = 65;
#endif

// Calls watch(n) for every ending signal n once: those above, and the
// real-time signals, whose default action ends the process too.
template <typename function>
void for_each_ending_signal(function watch) {
    bool seen[SIGNAL_SLOTS] = {};
    auto once = [&](int n) {
        if (n > 0 && n < SIGNAL_SLOTS && !seen[n]) {
            seen[n] = true;
            watch(n);
        }
    };
    for (const int n : ENDING_SIGNALS) {
        once(n);
    }
#if defined(SIGRTMIN) && defined(SIGRTMAX)
    for (int n = SIGRTMIN; n <= SIGRTMAX; ++n) {
        once(n);
    }
#endif
}

char watched_name[64];
int watched_folder = -1;
volatile std::sig_atomic_t watching = 0;

// Whether the watched name still is a temporary file's: the prefix, no
// separator, the suffix. Only async-signal-safe steps.
bool watched_name_intact() {
    std::size_t length = 0;
    while (length < sizeof watched_name && watched_name[length] != '\0') {
        if (watched_name[length] == '/') {
            return false;
        }
        ++length;
    }
    const std::size_t prefix = sizeof TEMP_PREFIX - 1;
    const std::size_t suffix = sizeof TEMP_SUFFIX - 1;
    if (length == sizeof watched_name || length < prefix + suffix) {
        return false;
    }
    for (std::size_t i = 0; i < prefix; ++i) {
        if (watched_name[i] != TEMP_PREFIX[i]) {
            return false;
        }
    }
    for (std::size_t i = 0; i < suffix; ++i) {
        if (watched_name[length - suffix + i] != TEMP_SUFFIX[i]) {
            return false;
        }
    }
    return true;
}

void remove_watched(int signal_number, siginfo_t* info, void*) {
    if (watching != 0 && watched_name_intact()) {
        unlinkat(watched_folder, watched_name, 0);
    }
    // The handler replaced the default action alone, and puts it back.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(signal_number, &default_action, nullptr);
    if (!is_repeated_fault(signal_number) || info == nullptr || info->si_code <= 0) {
        raise(signal_number);
    }
}

// The ending signals held back while the temporary file is made and watched,
// so that one which comes in between finds it watched.
class signals_held {
  public:
    signals_held() {
        sigset_t held;
        sigemptyset(&held);
        for_each_ending_signal([&](int n) { sigaddset(&held, n); });
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~signals_held() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

  private:
    sigset_t before_{};
};

// Called with the ending signals held, so that none finds a handler half
// set up.
void watch_temp(int folder, const std::string& name) {
    if (name.size() >= sizeof watched_name) {
        return;
    }
    std::memcpy(watched_name, name.c_str(), name.size() + 1);
    watched_folder = folder;
    watching = 1;
    struct sigaction action {};
    action.sa_sigaction = remove_watched;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for_each_ending_signal([&](int n) {
        // One call installs the handler and tells what it replaced.
        struct sigaction before {};
        if (sigaction(n, &action, &before) != 0) {
            return;
        }
        const bool handled = (before.sa_flags & SA_SIGINFO) != 0;
        if (handled ? before.sa_sigaction == remove_watched : before.sa_handler == SIG_DFL) {
            return;
        }
        // Only a signal left to its default action ends the process; one
        // that is ignored, or that the program hosting the conversion
        // handles itself (a test runner's or a fuzzer's timer, say), is
        // given back to that action.
        sigaction(n, &before, nullptr);
    });
}

void unwatch_temp() {
    watching = 0;
}

#endif

// Whether a temporary file could not be made because the user may not create
// files in the folder (its permissions, a file system mounted read-only):
// the destination, which the user may write, is then written in place. Any
// other reason (no room, no inode, no descriptor, no memory) is a failure
// that leaves the destination as it is.
bool creation_forbidden(int error) {
    return error == EACCES || error == EPERM || error == EROFS;
}

// A fresh file in the folder (its path and, where there is one, its handle)
// that no one else has opened and that is watched, or -1 with errno set;
// name is its name.
int make_temp(const std::string& path, int folder, bool binary, std::string& name) {
    static unsigned serial = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        char tail[64];
        std::snprintf(tail, sizeof tail, "%s%ld-%u%s", TEMP_PREFIX, process_id(), serial++,
                      TEMP_SUFFIX);
        name = name_in(path, tail);
        const signals_held held;
        const int fd = open_new(folder, name, binary);
        if (fd >= 0) {
            watch_temp(folder, name);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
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
        buffer = make_uninitialized_array<char>(TEMPORARY_FILE_BUFFER);
    } catch (const std::bad_alloc&) {
        return;
    }
    std::setvbuf(stream, buffer.get(), _IOFBF, TEMPORARY_FILE_BUFFER);
}

}  // namespace

output_file::output_file(const char* filename, const char* mode) : name_(filename) {
    open(filename, mode);
}

output_file::output_file(const font_destination& to, const char* mode)
    : name_(to.name()), memory_(to.memory()) {
    if (memory_ != nullptr) {
        memory_->clear();
    } else {
        open(to.path(), mode);
    }
}

void output_file::open(const char* filename, const char* mode) {
    const bool binary = std::string_view(mode).find('b') != std::string_view::npos;
    replacement plan = plan_replacement(filename);
    if (plan.possible) {
        const std::string path = folder_of(plan.target);
        std::string target = name_in(path, plan.target.substr(path.size()));
        const int folder = open_folder(path);
        std::string temp;
        const int fd = folder >= 0 || !FOLDER_HANDLES ? make_temp(path, folder, binary, temp) : -1;
        if (fd < 0) {
            const int error = errno;
            close_folder(folder);
            if (!creation_forbidden(error)) {
                fatal_system("fopen", "make a temporary file beside", filename, error);
            }
        } else {
            // Nothing below may throw until temp_ owns the file.
#if !defined(_WIN32)
            if (plan.existed) {
                keep_owner_and_mode(fd, plan.old);
            }
#endif
            stream_ = stream_on(fd, mode);
            if (stream_ == nullptr) {
                const int error = errno;
                close_descriptor(fd);
                remove_temp(folder, temp);
                unwatch_temp();
                close_folder(folder);
                fatal_system("fopen", "make a temporary file beside", filename, error);
            }
            target_ = std::move(target);
            temp_ = std::move(temp);
            folder_ = folder;
        }
    }
    if (stream_ == nullptr) {
        stream_ = std::fopen(filename, mode);
        if (stream_ == nullptr) {
            fatal_system(CANNOT_OPEN, "open", (name_ + " for writing").c_str(), errno);
        }
    }
    set_up_buffer(stream_, !temp_.empty(), buffer_);
}

output_file::~output_file() {
    if (stream_ != nullptr) {
        std::fclose(stream_);
    }
    if (!temp_.empty()) {
        remove_temp(folder_, temp_);
        unwatch_temp();
    }
    close_folder(folder_);
}

void output_file::write(const void* data, std::size_t size) {
    if (memory_ != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        memory_->insert(memory_->end(), bytes, bytes + size);
        return;
    }
    if (size != 0 && std::fwrite(data, 1, size, stream_) != size) {
        fatal_system("write", "write", name_.c_str(), errno);
    }
}

void output_file::close() {
    if (memory_ != nullptr) {
        return;
    }
    std::FILE* const stream = stream_;
    stream_ = nullptr;
    if (std::fclose(stream) != 0) {
        fatal_system("fclose", "write", name_.c_str(), errno);
    }
    // The new file takes the destination's name only now that all of it has
    // been written; a failure here leaves the destination as it was, and is
    // glyphmint's failure to close.
    if (!temp_.empty()) {
        errno = 0;
        if (!put_in_place(folder_, temp_, target_)) {
            fatal_system("fclose", "replace", name_.c_str(), errno);
        }
        unwatch_temp();
        temp_.clear();
    }
}

}  // namespace glyphmint
