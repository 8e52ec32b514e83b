// Fault injection: every conversion is run again and again in a forked child
// of this program, with the n-th write to the destination, the n-th close of
// it, the creation of its temporary file, the rename that puts it in place,
// the n-th read of the source (the bridge's conversions),
// or the n-th allocation and all after it made to fail, or the process ended
// by SIGTERM at the n-th write, for n = 1, 2, ... until the run gets
// through. Each failing run must end with status 1 and its one message, never
// "done." (the terminated ones by the signal, without a word); the
// destination must be byte for byte what it was (or still absent), and no
// temporary file may be left in its folder. glyphmint-bridge's conversions
// of GDOS files (its own reader and writer, BDF between) run the same way.
//
// The faults come from this program's own fwrite, fclose, fread, ferror,
// openat, renameat and operator new,
// which take the place of the C and C++ libraries' for everything linked into
// it and pass each call on unless it is the one to fail. The converter is
// not changed for the test, and no preloaded library is needed, so the same
// test runs in the sanitizer build.

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "bridge.h"
#include "gdos_fixture.h"
#include "glyphmint.h"
#include "test_support.h"

namespace {

enum fault_kind {
    NO_FAULT,
    FAIL_WRITE,
    FAIL_CLOSE,
    FAIL_TEMP_CREATION,
    FAIL_RENAME,
    FAIL_ALLOCATION,
    TERMINATE_AT_WRITE,
    FAIL_READ
};

// Set in a child just before the conversion; the parent never arms it.
struct fault_plan {
    fault_kind kind = NO_FAULT;
    long fail_at = 0;  // the call of that kind, counted from 1, that fails
    long calls = 0;
};
fault_plan plan;

// Whether the call is the one to fail; counts the calls of its kind.
bool injected(fault_kind kind) {
    return plan.kind == kind && ++plan.calls == plan.fail_at;
}

template <typename function>
function next_definition(const char* name) {
    void* const found = dlsym(RTLD_NEXT, name);
    function result = nullptr;
    static_assert(sizeof result == sizeof found);
    std::memcpy(&result, &found, sizeof result);
    return result;
}

// A stream open for writing other than standard error: the destination.
bool is_destination(std::FILE* stream) {
    if (stream == stderr || stream == stdout) {
        return false;
    }
    const int flags = fcntl(fileno(stream), F_GETFL);
    return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY;
}

// Allocations fail from the chosen one on, as in a heap that is used up.
bool allocation_fails() {
    if (plan.kind != FAIL_ALLOCATION) {
        return false;
    }
    return ++plan.calls >= plan.fail_at;
}

void* allocate(std::size_t size) {
    for (;;) {
        void* const block = allocation_fails() ? nullptr : std::malloc(size == 0 ? 1 : size);
        if (block != nullptr) {
            return block;
        }
        const std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) {
            throw std::bad_alloc();
        }
        handler();
    }
}

}  // namespace

extern "C" std::size_t fwrite(const void* data, std::size_t size, std::size_t count,
                              std::FILE* stream) {
    using fwrite_function = std::size_t (*)(const void*, std::size_t, std::size_t, std::FILE*);
    static const auto real_fwrite = next_definition<fwrite_function>("fwrite");
    if (plan.kind == FAIL_WRITE && is_destination(stream) && injected(FAIL_WRITE)) {
        errno = ENOSPC;
        return 0;
    }
    if (plan.kind == TERMINATE_AT_WRITE && is_destination(stream) && injected(TERMINATE_AT_WRITE)) {
        std::raise(SIGTERM);
    }
    return real_fwrite(data, size, count, stream);
}

// The stream whose read was made to fail: ferror() says so for it.
std::FILE* failed_read = nullptr;

extern "C" std::size_t fread(void* data, std::size_t size, std::size_t count, std::FILE* stream) {
    using fread_function = std::size_t (*)(void*, std::size_t, std::size_t, std::FILE*);
    static const auto real_fread = next_definition<fread_function>("fread");
    if (plan.kind == FAIL_READ && stream != stdin && injected(FAIL_READ)) {
        failed_read = stream;
        errno = EIO;
        return 0;
    }
    return real_fread(data, size, count, stream);
}

extern "C" int ferror(std::FILE* stream) {
    using ferror_function = int (*)(std::FILE*);
    static const auto real_ferror = next_definition<ferror_function>("ferror");
    return stream == failed_read ? 1 : real_ferror(stream);
}

extern "C" int fclose(std::FILE* stream) {
    using fclose_function = int (*)(std::FILE*);
    static const auto real_fclose = next_definition<fclose_function>("fclose");
    if (plan.kind == FAIL_CLOSE && is_destination(stream) && injected(FAIL_CLOSE)) {
        real_fclose(stream);
        errno = EIO;
        return EOF;
    }
    return real_fclose(stream);
}

// The creation of a temporary file fails as on a full disk.
extern "C" int openat(int folder, const char* path, int flags, ...) {
    using openat_function = int (*)(int, const char*, int, ...);
    static const auto real_openat = next_definition<openat_function>("openat");
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, unsigned));
        va_end(arguments);
    }
    if (plan.kind == FAIL_TEMP_CREATION && (flags & O_CREAT) != 0 &&
        std::strstr(path, ".glyphmint-") != nullptr && injected(FAIL_TEMP_CREATION)) {
        errno = ENOSPC;
        return -1;
    }
    return real_openat(folder, path, flags, mode);
}

extern "C" int renameat(int from_folder, const char* from, int to_folder, const char* to) {
    using renameat_function = int (*)(int, const char*, int, const char*);
    static const auto real_renameat = next_definition<renameat_function>("renameat");
    if (plan.kind == FAIL_RENAME && injected(FAIL_RENAME)) {
        errno = EIO;
        return -1;
    }
    return real_renameat(from_folder, from, to_folder, to);
}

void* operator new(std::size_t size) {
    return allocate(size);
}

void* operator new[](std::size_t size) {
    return allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete[](void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace glyphmint_test {
namespace {

namespace fs = std::filesystem;

struct outcome {
    int status = -1;
    std::string err;
};

// Runs the converter as the program would, in a child working in folder,
// with the given fault planned.
outcome run_with_fault(const std::vector<std::string>& args, const fs::path& folder,
                       fault_kind kind, long fail_at, bool bridge = false) {
    const temp_dir capture;
    const std::string err_path = (capture / "stderr").string();
    std::vector<const char*> argv{"glyphmint"};
    for (const std::string& arg : args) {
        argv.push_back(arg.c_str());
    }
    argv.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || dup2(err, 2) < 0 || chdir(folder.c_str()) != 0) {
            _exit(99);
        }
        close(err);
        plan = {kind, fail_at, 0};
        const int argc = static_cast<int>(argv.size() - 1);
        const int status =
            bridge ? glyphmint::run_bridge(argc, argv.data()) : glyphmint::run(argc, argv.data());
        plan = {};
        // What the C library's exit does for the program's own streams.
        std::fflush(nullptr);
        _exit(status);
    }
    int wait_status = 0;
    waitpid(pid, &wait_status, 0);
    outcome result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.err = read_file(err_path).value_or("");
    return result;
}

const std::string OLD_BYTES = "the font that was here before\n";

struct conversion {
    std::string name;
    std::string source_name;
    std::string destination;  // the source's name for a conversion in place
    std::string source_font;  // examples/ file, GDOS_SOURCE, or empty for the 5 x 5 fixture
    bool bridge = false;      // run by glyphmint-bridge, with its detailed messages
    std::vector<std::string> options{};
};

// The GDOS fixture of the bridge's cases: a section with signed horizontal
// offsets and a character of width 0, and a compressed one after it.
const std::string GDOS_SOURCE = "gdos";

std::string gdos_source_bytes() {
    gdos_fixture::section first;
    first.last_ade = 67;
    first.offsets = {0, 8, 8, 16};
    first.pre_post = {{2, 1}, {0, 0}, {-2, -3}};
    gdos_fixture::section second;
    second.first_ade = 70;
    second.last_ade = 70;
    second.form_width = 1;
    second.offsets = {0, 6};
    second.form = "\xFC\x84";
    second.compressed = true;
    return gdos_fixture::font_file({first, second}, true);
}

std::ostream& operator<<(std::ostream& os, const conversion& c) {
    return os << c.name;
}

// The fixture's bytes in the source's form.
std::string source_bytes(const conversion& c) {
    if (c.source_font == GDOS_SOURCE) {
        if (!c.source_name.ends_with(".bdf")) {
            return gdos_source_bytes();
        }
        const temp_dir dir;
        write_file(dir / "in.vga", gdos_source_bytes());
        const outcome made =
            run_with_fault({"in.vga", "-o", "in.bdf"}, dir.path(), NO_FAULT, 0, true);
        EXPECT_EQ(made.err, "done.\n");
        return read_file(dir / "in.bdf").value_or("");
    }
    if (!c.source_font.empty()) {
        return source_file(c.source_font);
    }
    const temp_dir dir;
    write_file(dir / "in.fnt", tiny_5x5_font());
    if (c.source_name.ends_with(".fnt")) {
        return tiny_5x5_font();
    }
    const bool bdf = c.source_name.ends_with(".bdf");
    const std::string made_name = bdf ? "in.bdf" : "in.txt";
    const outcome made = run_with_fault({"in.fnt", "-o", made_name}, dir.path(), NO_FAULT, 0, bdf);
    EXPECT_EQ(made.err, "done.\n");
    return read_file(dir / made_name).value_or("");
}

class FaultInjection : public testing::TestWithParam<conversion> {};

TEST_P(FaultInjection, EveryFailureLeavesTheDestinationAsItWas) {
    const conversion& c = GetParam();
    const std::string source = source_bytes(c);
    const bool in_place = c.source_name == c.destination;
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {c.source_name, "-o", c.destination});

    const temp_dir reference;
    write_file(reference / c.source_name, source);
    // A GDOS file of the bridge's fixture holds its offset table, and says so:
    // for both glyphs whose offsets the GDOS source gives, for the one whose
    // ink starts left of its pen from BDF.
    const std::string done =
        (c.source_font == GDOS_SOURCE && !c.destination.ends_with(".bdf")
             ? c.destination + ": written with a horizontal offset table for " +
                   (c.source_name.ends_with(".bdf") ? "1 glyph" : "2 glyphs") +
                   ", which GDOS systems read and glyphmint does not\n"
             : std::string()) +
        "done.\n";
    ASSERT_EQ(run_with_fault(args, reference.path(), NO_FAULT, 0, c.bridge).err, done);
    const std::string converted = read_file(reference / c.destination).value_or("");

    struct fault_case {
        fault_kind kind;
        const char* label;
        int status;
        std::string err;
    };
    // glyphmint's own texts; the bridge's name the file, what failed and why.
    const std::string& to = c.destination;
    const auto said = [&](const char* brief, const std::string& detail) {
        return (c.bridge ? detail : std::string(brief)) + "\naborted.\n";
    };
    std::vector<fault_case> faults = {
        {FAIL_WRITE, "write", 1, said("write", "cannot write " + to + ": No space left on device")},
        {FAIL_CLOSE, "close", 1, said("fclose", "cannot write " + to + ": Input/output error")},
        {FAIL_TEMP_CREATION, "temporary file", 1,
         said("fopen", "cannot make a temporary file beside " + to + ": No space left on device")},
        {FAIL_RENAME, "rename", 1, said("fclose", "cannot replace " + to + ": Input/output error")},
        {FAIL_ALLOCATION, "allocation", 1,
         said("memory", c.source_name + ": out of memory")},
        {TERMINATE_AT_WRITE, "SIGTERM", 128 + SIGTERM, ""},
    };
    if (c.bridge) {
        faults.push_back({FAIL_READ, "read", 1,
                          "cannot read " + c.source_name + ": Input/output error\naborted.\n"});
    }
    for (const bool existing : {true, false}) {
        if (in_place && !existing) {
            continue;
        }
        for (const fault_case& fault : faults) {
            SCOPED_TRACE(std::string(fault.label) +
                         (existing ? ", existing destination" : ", no destination"));
            const temp_dir dir;
            write_file(dir / c.source_name, source);
            if (existing && !in_place) {
                write_file(dir / c.destination, OLD_BYTES);
            }
            const std::string before = existing ? (in_place ? source : OLD_BYTES) : "";
            const std::set<std::string> names = names_in(dir.path());
            long failed = 0;
            for (long n = 1;; ++n) {
                ASSERT_LT(n, 100000) << "never got through";
                const outcome result = run_with_fault(args, dir.path(), fault.kind, n, c.bridge);
                if (result.status == 0) {
                    // Past the last call of this kind: the conversion as it
                    // comes without faults.
                    EXPECT_EQ(result.err, done);
                    EXPECT_EQ(read_file(dir / c.destination), converted);
                    break;
                }
                ++failed;
                SCOPED_TRACE("failing call " + std::to_string(n));
                EXPECT_EQ(result.status, fault.status);
                // Once an allocation fails here every later one does: the
                // bridge names the source all the same, from memory it holds.
                ASSERT_EQ(result.err, fault.err);
                ASSERT_EQ(names_in(dir.path()), names);
                if (existing) {
                    ASSERT_EQ(read_file(dir / c.destination), before);
                }
            }
            EXPECT_GT(failed, 0);
            std::cout << c.name << ", " << fault.label
                      << (existing ? ", existing destination: " : ", no destination: ") << failed
                      << " failing runs\n";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Conversions, FaultInjection,
    testing::Values(conversion{"fnt to fnt", "in.fnt", "out.fnt", ""},
                    conversion{"fnt to txt", "in.fnt", "out.txt", ""},
                    conversion{"fnt to c", "in.fnt", "out.c", ""},
                    conversion{"txt to fnt", "in.txt", "out.fnt", ""},
                    conversion{"txt to txt", "in.txt", "out.txt", ""},
                    conversion{"txt to c", "in.txt", "out.c", ""},
                    conversion{"fnt in place", "f.fnt", "f.fnt", ""},
                    conversion{"txt in place", "f.txt", "f.txt", ""},
                    conversion{"example txt to fnt", "in.txt", "out.fnt", "examples/prop9x15.txt"},
                    conversion{"example txt in place", "f.txt", "f.txt", "examples/fixed8x13.txt"},
                    conversion{"bridge gdos to bdf", "in.vga", "out.bdf", GDOS_SOURCE, true},
                    conversion{"bridge gdos to fnt", "in.vga", "out.fnt", GDOS_SOURCE, true},
                    conversion{"bridge gdos to little-endian vga",
                               "in.vga",
                               "out.VGA",
                               GDOS_SOURCE,
                               true,
                               {"--little-endian"}},
                    conversion{"bridge bdf to fnt with offsets", "in.bdf", "out.fnt", GDOS_SOURCE,
                               true},
                    conversion{"bridge gdos in place", "f.hph", "f.hph", GDOS_SOURCE, true},
                    conversion{"bridge bdf to txt", "in.bdf", "out.txt", "", true},
                    conversion{"bridge bdf to fnt", "in.bdf", "out.fnt", "", true},
                    conversion{"bridge txt to bdf", "in.txt", "out.bdf", "", true},
                    conversion{"bridge fnt to bdf", "in.fnt", "out.bdf", "", true},
                    conversion{"bridge bdf in place", "f.bdf", "f.bdf", "", true}),
    [](const testing::TestParamInfo<conversion>& row) {
        std::string name;
        for (const char ch : row.param.name) {
            name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

}  // namespace
}  // namespace glyphmint_test
