// What both programs leave on disk when their temporary file can't be made
// or a signal ends them while it exists. A preloaded library (the
// destination shim) makes the creation fail with a chosen error, or raises a
// chosen signal just after the creation or just before the rename; a full
// tmpfs, where the test may mount one, gives the real thing. In every case
// the destination keeps its bytes (or stays absent) and no temporary file is
// left, unless the folder forbids new files, when the destination is written
// in place.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "test_support.h"

namespace glyphmint_test {
namespace {

namespace fs = std::filesystem;

const std::string OLD_BYTES = "the font that was here before\n";

// The 5 x 5 fixture as FNT, TXT or BDF, by the name's extension.
std::string source_bytes(const std::string& name) {
    const temp_dir dir;
    write_file(dir / "in.fnt", tiny_5x5_font());
    EXPECT_EQ(run_glyphmint({"in.fnt", "-o", "in.txt"}, dir.path()).err, "done.\n");
    EXPECT_EQ(run_program(GLYPHMINT_BRIDGE_BINARY, {"in.txt", "-o", "in.bdf"}, dir.path()).err,
              "done.\n");
    return read_file(dir / ("in" + fs::path(name).extension().string())).value_or("");
}

struct conversion {
    std::string name;
    std::string binary;
    std::string source_name;
    std::string destination;  // the source's name for a conversion in place
    // The same program with the C library shared, which a library can be
    // preloaded into (the program itself unless it is a static PIE).
    std::string preloadable;
};

std::ostream& operator<<(std::ostream& os, const conversion& c) {
    return os << c.name;
}

const std::vector<conversion>& conversions() {
    static const std::vector<conversion> all{
        {"txt to fnt", GLYPHMINT_BINARY, "in.txt", "out.fnt", GLYPHMINT_PRELOADABLE_BINARY},
        {"txt to txt", GLYPHMINT_BINARY, "in.txt", "out.txt", GLYPHMINT_PRELOADABLE_BINARY},
        {"txt to c", GLYPHMINT_BINARY, "in.txt", "out.c", GLYPHMINT_PRELOADABLE_BINARY},
        {"txt in place", GLYPHMINT_BINARY, "f.txt", "f.txt", GLYPHMINT_PRELOADABLE_BINARY},
        {"bridge bdf to txt", GLYPHMINT_BRIDGE_BINARY, "in.bdf", "out.txt",
         GLYPHMINT_PRELOADABLE_BRIDGE_BINARY},
        {"bridge bdf to fnt", GLYPHMINT_BRIDGE_BINARY, "in.bdf", "out.fnt",
         GLYPHMINT_PRELOADABLE_BRIDGE_BINARY},
        {"bridge txt to bdf", GLYPHMINT_BRIDGE_BINARY, "in.txt", "out.bdf",
         GLYPHMINT_PRELOADABLE_BRIDGE_BINARY},
    };
    return all;
}

// What the program says when its destination fails: glyphmint its own brief
// text, the bridge what was done to which file, and the system's reason.
std::string failure_text(const conversion& c, const char* brief, const std::string& detail) {
    return (c.binary == GLYPHMINT_BRIDGE_BINARY ? detail : std::string(brief)) + "\naborted.\n";
}

// The variables that preload the shim with the given settings; a sanitizer
// runtime is told not to mind a library loaded before it, and to leave the
// faults to their default action, which the programs hand a fault back to.
std::vector<std::string> shim_environment(const std::vector<std::string>& settings) {
    const char* const asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> environment{
        std::string("LD_PRELOAD=") + GLYPHMINT_DESTINATION_SHIM,
        std::string("ASAN_OPTIONS=") + (asan == nullptr ? "" : asan) +
            ":verify_asan_link_order=0:handle_segv=0:handle_sigbus=0:handle_sigfpe=0"};
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// One run of c in a fresh folder, with the destination there before or not.
struct scene {
    const conversion& c;
    temp_dir dir;
    std::string source = source_bytes(c.source_name);
    bool in_place = c.source_name == c.destination;
    std::string before;  // the destination's bytes, empty where it was absent
    std::set<std::string> names;

    scene(const conversion& conversion, bool existing) : c(conversion) {
        write_file(dir / c.source_name, source);
        if (in_place) {
            before = source;
        } else if (existing) {
            before = OLD_BYTES;
            write_file(dir / c.destination, before);
        }
        names = names_in(dir.path());
    }

    // The program run with the setting; with a library to preload, its
    // preloadable copy.
    run_result run(const run_setting& setting) const {
        return run_program_with(setting.environment.empty() ? c.binary : c.preloadable,
                                {c.source_name, "-o", c.destination}, dir.path(), setting);
    }

    // The destination as it was, and nothing beside it.
    void expect_untouched() const {
        EXPECT_EQ(names_in(dir.path()), names);
        if (!before.empty()) {
            EXPECT_EQ(read_file(dir / c.destination), before);
        }
    }
};

// The conversion's output when nothing stands in its way.
std::string converted(const conversion& c) {
    const scene clean(c, false);
    EXPECT_EQ(clean.run({}).err, "done.\n");
    return read_file(clean.dir / c.destination).value_or("");
}

class TemporaryFile : public testing::TestWithParam<conversion> {};

// No room, no inode, no descriptor, no memory: the conversion fails as an
// open does and touches nothing.
TEST_P(TemporaryFile, CannotBeMadeForLackOfRoom) {
    struct error_case {
        const char* name;
        int error;
    };
    const error_case errors[] = {{"ENOSPC", ENOSPC},
                                 {"EDQUOT", EDQUOT},
                                 {"EMFILE", EMFILE},
                                 {"ENFILE", ENFILE},
                                 {"ENOMEM", ENOMEM}};
    for (const error_case& e : errors) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(e.name) + (existing ? ", existing" : ", absent"));
            const scene s(GetParam(), existing);
            const run_result result = s.run(
                {shim_environment({"GLYPHMINT_SHIM_CREATE_ERROR=" + std::to_string(e.error)}), {}});
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(result.err,
                      failure_text(GetParam(), "fopen",
                                   "cannot make a temporary file beside " + GetParam().destination +
                                       ": " + std::strerror(e.error)));
            s.expect_untouched();
        }
    }
}

// A folder where the user may not create files: the destination is written
// in place, the same file with the new bytes.
TEST_P(TemporaryFile, ForbiddenFolderWritesInPlace) {
    const std::string expected = converted(GetParam());
    for (const int error : {EACCES, EPERM, EROFS}) {
        SCOPED_TRACE(std::strerror(error));
        const scene s(GetParam(), true);
        struct stat before {};
        ASSERT_EQ(::stat((s.dir / s.c.destination).c_str(), &before), 0);
        const run_result result =
            s.run({shim_environment({"GLYPHMINT_SHIM_CREATE_ERROR=" + std::to_string(error)}), {}});
        EXPECT_EQ(result.err, "done.\n");
        EXPECT_EQ(read_file(s.dir / s.c.destination), expected);
        struct stat after {};
        ASSERT_EQ(::stat((s.dir / s.c.destination).c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(names_in(s.dir.path()), s.names);
    }
}

INSTANTIATE_TEST_SUITE_P(Destination, TemporaryFile, testing::ValuesIn(conversions()),
                         [](const testing::TestParamInfo<conversion>& row) {
                             return test_name(row.param.name);
                         });

// A tmpfs of four inodes and 64 KiB, mounted at a folder for the test's
// time; mounted() is false where the test may not mount one.
class small_tmpfs {
  public:
    small_tmpfs() {
        fs::create_directory(dir_ / "disk");
        mounted_ =
            ::mount("tmpfs", (dir_ / "disk").c_str(), "tmpfs", 0, "size=64k,nr_inodes=4") == 0;
    }
    ~small_tmpfs() {
        if (mounted_) {
            ::umount((dir_ / "disk").c_str());
        }
    }
    small_tmpfs(const small_tmpfs&) = delete;
    small_tmpfs& operator=(const small_tmpfs&) = delete;
    bool mounted() const { return mounted_; }
    fs::path outside() const { return dir_.path(); }
    fs::path disk() const { return dir_ / "disk"; }

  private:
    temp_dir dir_;
    bool mounted_ = false;
};

// Empty files made in folder until the file system has no inode left, or
// one file written until it has no block left.
void fill(const fs::path& folder, bool blocks) {
    for (int n = 0; n < 100; ++n) {
        const fs::path path = folder / ("filler" + std::to_string(n));
        std::FILE* const file = std::fopen(path.c_str(), "wb");
        if (file == nullptr) {
            ASSERT_EQ(errno, ENOSPC);
            return;
        }
        const std::string block(4096, 'f');
        for (int written = 0; blocks && written < 100; ++written) {
            if (std::fwrite(block.data(), 1, block.size(), file) != block.size() ||
                std::fflush(file) != 0) {
                std::fclose(file);
                return;
            }
        }
        std::fclose(file);
        ASSERT_FALSE(blocks) << "the file system takes more than it should";
    }
    FAIL() << "the file system takes more files than it should";
}

// The real full disk: with no inode left the temporary file can't be made
// ("fopen"); with no block left it is made and its close fails ("fclose").
// Either way the destination in the tmpfs keeps its bytes, or stays absent.
TEST(Destination, FullTmpfs) {
    struct full_case {
        const char* name;
        bool blocks;
        const char* brief;
        const char* detail;  // before the destination's name
    };
    const full_case cases[] = {{"no inode", false, "fopen", "cannot make a temporary file beside "},
                               {"no block", true, "fclose", "cannot write "}};
    for (const conversion& c : conversions()) {
        if (c.source_name == c.destination) {
            continue;
        }
        for (const full_case& full : cases) {
            for (const bool existing : {true, false}) {
                SCOPED_TRACE(c.name + ", " + full.name + (existing ? ", existing" : ", absent"));
                const small_tmpfs tmpfs;
                if (!tmpfs.mounted()) {
                    GTEST_SKIP() << "no tmpfs can be mounted here";
                }
                write_file(tmpfs.outside() / c.source_name, source_bytes(c.source_name));
                if (existing) {
                    write_file(tmpfs.disk() / c.destination, OLD_BYTES);
                }
                // With no block left, an inode stays free for the
                // temporary file.
                fill(tmpfs.disk(), full.blocks);
                const std::set<std::string> names = names_in(tmpfs.disk());
                const run_result result = run_program_with(
                    c.binary, {c.source_name, "-o", "disk/" + c.destination}, tmpfs.outside(), {});
                EXPECT_EQ(result.status, 1);
                EXPECT_EQ(result.err, failure_text(c, full.brief,
                                                   full.detail + ("disk/" + c.destination) + ": " +
                                                       std::strerror(ENOSPC)));
                EXPECT_EQ(names_in(tmpfs.disk()), names);
                if (existing) {
                    EXPECT_EQ(read_file(tmpfs.disk() / c.destination), OLD_BYTES);
                }
            }
        }
    }
}

struct ending_signal {
    std::string name;
    int number;
};

std::ostream& operator<<(std::ostream& os, const ending_signal& s) {
    return os << s.name;
}

// Every signal whose default action ends the process, the faults included,
// but SIGXFSZ, which both programs ignore so that a file-size limit fails a
// write instead.
std::vector<ending_signal> ending_signals() {
    std::vector<ending_signal> signals{
        {"SIGHUP", SIGHUP},     {"SIGINT", SIGINT},       {"SIGQUIT", SIGQUIT},
        {"SIGILL", SIGILL},     {"SIGTRAP", SIGTRAP},     {"SIGABRT", SIGABRT},
        {"SIGBUS", SIGBUS},     {"SIGFPE", SIGFPE},       {"SIGUSR1", SIGUSR1},
        {"SIGSEGV", SIGSEGV},   {"SIGUSR2", SIGUSR2},     {"SIGPIPE", SIGPIPE},
        {"SIGALRM", SIGALRM},   {"SIGTERM", SIGTERM},     {"SIGXCPU", SIGXCPU},
        {"SIGSYS", SIGSYS},     {"SIGPROF", SIGPROF},     {"SIGVTALRM", SIGVTALRM},
        {"SIGIO", SIGIO},       {"SIGSTKFLT", SIGSTKFLT}, {"SIGPWR", SIGPWR},
        {"SIGRTMIN", SIGRTMIN}, {"SIGRTMAX", SIGRTMAX},
    };
    return signals;
}

class EndingSignal : public testing::TestWithParam<ending_signal> {};

// Raised just after the temporary file is made, or just before it would
// take the destination's name: the signal ends the process as it would have,
// and takes the temporary file with it.
TEST_P(EndingSignal, RemovesTheTemporaryFile) {
    const ending_signal& signal = GetParam();
    for (const conversion& c : conversions()) {
        for (const char* point : {"create", "rename"}) {
            for (const bool existing : {true, false}) {
                SCOPED_TRACE(c.name + ", at " + point + (existing ? ", existing" : ", absent"));
                const scene s(c, existing);
                const run_result result = s.run(
                    {shim_environment({"GLYPHMINT_SHIM_SIGNAL=" + std::to_string(signal.number),
                                       std::string("GLYPHMINT_SHIM_SIGNAL_AT=") + point}),
                     {}});
                EXPECT_EQ(result.status, 128 + signal.number);
                EXPECT_EQ(result.err, "");
                s.expect_untouched();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Destination, EndingSignal, testing::ValuesIn(ending_signals()),
                         [](const testing::TestParamInfo<ending_signal>& row) {
                             return row.param.name;
                         });

// A signal that was ignored when the program started (SIGHUP under nohup),
// or that the programs ignore themselves (SIGXFSZ), stays ignored: the
// conversion goes through.
TEST(Destination, IgnoredSignalStaysIgnored) {
    struct ignored_case {
        const char* name;
        int number;
        std::vector<int> ignored_at_start;
    };
    const ignored_case cases[] = {{"SIGHUP", SIGHUP, {SIGHUP}}, {"SIGXFSZ", SIGXFSZ, {}}};
    for (const conversion& c : conversions()) {
        const std::string expected = converted(c);
        for (const ignored_case& ignored : cases) {
            SCOPED_TRACE(c.name + ", " + ignored.name);
            const scene s(c, true);
            const run_result result =
                s.run({shim_environment({"GLYPHMINT_SHIM_SIGNAL=" + std::to_string(ignored.number),
                                         "GLYPHMINT_SHIM_SIGNAL_AT=rename"}),
                       ignored.ignored_at_start});
            EXPECT_EQ(result.err, "done.\n");
            EXPECT_EQ(read_file(s.dir / c.destination), expected);
            EXPECT_EQ(names_in(s.dir.path()), s.names);
        }
    }
}

}  // namespace
}  // namespace glyphmint_test
