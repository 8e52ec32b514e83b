// What the built program leaves on disk at its destination: a regular file is
// replaced whole once the new font is complete, or left exactly as it was,
// with no temporary file beside it; a symbolic link stays a link, while a
// shared file, a device or a FIFO is written in place. Every case runs the
// binary and compares status, standard error, the files' bytes and what the
// folders hold.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "output_file.h"
#include "test_support.h"

namespace glyphmint_test {
namespace {

namespace fs = std::filesystem;

struct stat stat_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Runs the built glyphmint in cwd with the size of every file it writes
// limited to limit bytes; standard error comes back through a pipe, which
// the limit does not touch.
run_result run_with_file_limit(const std::vector<std::string>& args, const fs::path& cwd,
                               rlim_t limit) {
    std::vector<std::string> strings{GLYPHMINT_BINARY};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    int err_pipe[2];
    if (::pipe(err_pipe) != 0) {
        throw std::runtime_error("pipe");
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err_pipe[1], 2);
        ::close(err_pipe[0]);
        ::close(err_pipe[1]);
        const struct rlimit size_limit { limit, limit };
        if (::chdir(cwd.c_str()) != 0 || ::setrlimit(RLIMIT_FSIZE, &size_limit) != 0) {
            ::_exit(99);
        }
        ::execv(argv[0], argv.data());
        ::_exit(98);
    }
    ::close(err_pipe[1]);
    run_result result;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(err_pipe[0], buffer, sizeof buffer)) > 0) {
        result.err.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(err_pipe[0]);
    int wait_status = 0;
    ::waitpid(pid, &wait_status, 0);
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return result;
}

// Four characters of 16000 columns in a form of 8000 x 39 bytes: every
// output form of it is far larger than any stream buffer, so a destination
// that takes no bytes fails while it is written.
std::string large_font() {
    return fnt_bytes()
        .entries({0, 16000, 32000, 48000, 64000})
        .set("form_width", 8000)
        .set("form_height", 39)
        .form(std::string(8000 * 39, '\x5a'))
        .build();
}

const std::string OLD_BYTES = "the font that was here before\n";

// The bytes a conversion gives when nothing stands in its way.
std::string converted_bytes(const std::string& source_name, const std::string& source,
                            const std::string& destination_name) {
    const temp_dir dir;
    write_file(dir / source_name, source);
    const run_result result = run_glyphmint({source_name, "-o", destination_name}, dir.path());
    EXPECT_EQ(result.err, "done.\n");
    return read_file(dir / destination_name).value_or("");
}

// Every code, each 39 x 39 cells: a text font of some 600 KB, larger than
// any stream buffer, that reads back.
std::string large_text_font() {
    std::vector<std::uint16_t> entries;
    for (std::uint16_t c = 0; c <= 256; ++c) {
        entries.push_back(static_cast<std::uint16_t>(c * 39));
    }
    std::string form;
    for (std::size_t i = 0; i < std::size_t{1248} * 39; ++i) {
        form.push_back(static_cast<char>(i * 7 % 251));
    }
    const std::string font = fnt_bytes()
                                 .set("first_ade", 0)
                                 .set("last_ade", 255)
                                 .set("max_cell_width", 39)
                                 .entries(entries)
                                 .set("form_width", 1248)
                                 .set("form_height", 39)
                                 .form(form)
                                 .build();
    return converted_bytes("in.fnt", font, "out.txt");
}

struct limit_case {
    std::string name;
    std::string source_name;
    std::string source;       // empty: large_text_font()
    std::string destination;  // the source's own name for a conversion in place
    std::string err;
};

std::ostream& operator<<(std::ostream& os, const limit_case& c) {
    return os << c.name;
}

class FailedWrite : public testing::TestWithParam<limit_case> {};

// No byte may be written at all: an existing destination keeps every byte,
// an absent one stays absent, and no temporary file is left behind. A small
// font fails at the close (the stream holds all of it), a large one at a
// write.
TEST_P(FailedWrite, LeavesTheDestinationAsItWas) {
    limit_case c = GetParam();
    if (c.source.empty()) {
        c.source = large_text_font();
    }
    for (const bool existing : {true, false}) {
        if (!existing && c.destination == c.source_name) {
            continue;
        }
        SCOPED_TRACE(existing ? "existing destination" : "no destination before");
        const temp_dir dir;
        write_file(dir / c.source_name, c.source);
        if (existing && c.destination != c.source_name) {
            write_file(dir / c.destination, OLD_BYTES);
        }
        const auto before = names_in(dir.path());
        const run_result result =
            run_with_file_limit({c.source_name, "-o", c.destination}, dir.path(), 0);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(names_in(dir.path()), before);
        if (c.destination == c.source_name) {
            EXPECT_EQ(read_file(dir / c.destination), c.source);
        } else if (existing) {
            EXPECT_EQ(read_file(dir / c.destination), OLD_BYTES);
        }
    }
}

std::vector<limit_case> limit_cases() {
    const std::string small = fnt_bytes().build();
    std::vector<limit_case> cases;
    for (const char* type : {"fnt", "txt", "c"}) {
        const std::string destination = std::string("out.") + type;
        cases.push_back({std::string("small font to ") + type, "in.fnt", small, destination,
                         "fclose\naborted.\n"});
        cases.push_back({std::string("large font to ") + type, "in.fnt", large_font(), destination,
                         "write\naborted.\n"});
    }
    cases.push_back({"large text font in place", "f.txt", "", "f.txt", "write\naborted.\n"});
    cases.push_back({"binary font in place", "f.fnt", small, "f.fnt", "fclose\naborted.\n"});
    cases.push_back(
        {"large binary font in place", "f.fnt", large_font(), "f.fnt", "write\naborted.\n"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Destination, FailedWrite, testing::ValuesIn(limit_cases()),
                         [](const testing::TestParamInfo<limit_case>& row) {
                             std::string name;
                             for (const char ch : row.param.name) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// A conversion in place replaces the source with the new font.
TEST(Destination, InPlaceConversion) {
    const std::string text = source_file("examples/prop9x15.txt");
    const std::string binary = converted_bytes("f.txt", text, "f.fnt");
    const temp_dir dir;
    write_file(dir / "f.txt", text);
    write_file(dir / "f.fnt", binary);
    EXPECT_EQ(run_glyphmint({"f.txt", "-o", "f.txt"}, dir.path()).err, "done.\n");
    EXPECT_EQ(run_glyphmint({"-o", "f.fnt", "f.fnt"}, dir.path()).err, "done.\n");
    EXPECT_EQ(read_file(dir / "f.txt"), text);
    EXPECT_EQ(read_file(dir / "f.fnt"), binary);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"f.txt", "f.fnt"}));
}

// The replacement has the old file's permission bits; a new file those that
// fopen gives under the umask.
TEST(Destination, PermissionsKept) {
    const std::string font = fnt_bytes().build();
    const temp_dir dir;
    write_file(dir / "in.fnt", font);
    write_file(dir / "old.fnt", OLD_BYTES);
    ASSERT_EQ(::chmod((dir / "old.fnt").c_str(), 0604), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "old.fnt").c_str(), 1234, 5678), 0);
    }
    const mode_t previous_umask = ::umask(027);
    const run_result to_old = run_glyphmint({"in.fnt", "-o", "old.fnt"}, dir.path());
    const run_result to_new = run_glyphmint({"in.fnt", "-o", "new.fnt"}, dir.path());
    ::umask(previous_umask);
    EXPECT_EQ(to_old.err, "done.\n");
    EXPECT_EQ(to_new.err, "done.\n");
    EXPECT_EQ(read_file(dir / "old.fnt"), font);
    EXPECT_EQ(stat_of(dir / "old.fnt").st_mode & 07777, 0604u);
    EXPECT_EQ(stat_of(dir / "new.fnt").st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(stat_of(dir / "old.fnt").st_uid, 1234u);
        EXPECT_EQ(stat_of(dir / "old.fnt").st_gid, 5678u);
    }
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in.fnt", "old.fnt", "new.fnt"}));
}

// Links stay links: the regular file at the end of the chain is replaced,
// each relative link read against its own folder; a link to nothing gets
// its file made.
TEST(Destination, SymbolicLinks) {
    const std::string font = fnt_bytes().build();
    const temp_dir dir;
    fs::create_directory(dir / "sub");
    write_file(dir / "in.fnt", font);
    write_file(dir / "sub" / "real.fnt", OLD_BYTES);
    ASSERT_EQ(::chmod((dir / "sub" / "real.fnt").c_str(), 0640), 0);
    fs::create_symlink("sub/real.fnt", dir / "second.fnt");
    fs::create_symlink("second.fnt", dir / "first.fnt");
    fs::create_symlink("../top.fnt", dir / "sub" / "up.fnt");
    fs::create_symlink("sub/missing.fnt", dir / "dangling.fnt");
    write_file(dir / "top.fnt", OLD_BYTES);

    for (const char* destination : {"first.fnt", "sub/up.fnt", "dangling.fnt"}) {
        EXPECT_EQ(run_glyphmint({"in.fnt", "-o", destination}, dir.path()).err, "done.\n")
            << destination;
    }
    EXPECT_EQ(fs::read_symlink(dir / "first.fnt"), "second.fnt");
    EXPECT_EQ(fs::read_symlink(dir / "second.fnt"), "sub/real.fnt");
    EXPECT_EQ(fs::read_symlink(dir / "sub" / "up.fnt"), "../top.fnt");
    EXPECT_EQ(fs::read_symlink(dir / "dangling.fnt"), "sub/missing.fnt");
    EXPECT_EQ(read_file(dir / "sub" / "real.fnt"), font);
    EXPECT_EQ(read_file(dir / "top.fnt"), font);
    EXPECT_EQ(read_file(dir / "sub" / "missing.fnt"), font);
    EXPECT_EQ(stat_of(dir / "sub" / "real.fnt").st_mode & 07777, 0640u);
    EXPECT_EQ(names_in(dir.path()),
              (std::set<std::string>{"in.fnt", "sub", "first.fnt", "second.fnt", "dangling.fnt",
                                     "top.fnt"}));
    EXPECT_EQ(names_in(dir / "sub"), (std::set<std::string>{"real.fnt", "up.fnt", "missing.fnt"}));
}

// A file with two names is written in place, so both still share it.
TEST(Destination, HardLinkStaysShared) {
    const std::string font = fnt_bytes().build();
    const temp_dir dir;
    write_file(dir / "in.fnt", font);
    write_file(dir / "one.fnt", OLD_BYTES);
    fs::create_hard_link(dir / "one.fnt", dir / "two.fnt");
    const ino_t inode = stat_of(dir / "one.fnt").st_ino;
    EXPECT_EQ(run_glyphmint({"in.fnt", "-o", "one.fnt"}, dir.path()).err, "done.\n");
    EXPECT_EQ(read_file(dir / "two.fnt"), font);
    EXPECT_EQ(stat_of(dir / "one.fnt").st_ino, inode);
    EXPECT_EQ(stat_of(dir / "two.fnt").st_ino, inode);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in.fnt", "one.fnt", "two.fnt"}));
}

// A folder path so long that a temporary file's path would no longer fit
// while the destination's does: the file is still replaced, as the
// temporary file is made by its name in the folder. In a folder without
// write permission (checked where the test does not run as root, which may
// write anywhere) the destination is written in place.
TEST(Destination, LongPathsAndLockedFolders) {
    const std::string font = fnt_bytes().build();
    const temp_dir dir;
    write_file(dir / "in.fnt", font);
    fs::path deep = dir.path();
    std::string relative;
    const std::string part(200, 'd');
    while (deep.string().size() + part.size() + 1 < PATH_MAX - 12) {
        deep /= part;
        relative += part + "/";
    }
    fs::create_directories(deep);
    // The destination's path, relative to dir, just fits below PATH_MAX.
    while (relative.size() + 6 < PATH_MAX - 2) {
        relative.insert(0, "./");
    }
    relative += "a.fnt";
    write_file(deep / "a.fnt", OLD_BYTES);
    const ino_t inode = stat_of(deep / "a.fnt").st_ino;
    EXPECT_EQ(run_glyphmint({"in.fnt", "-o", relative}, dir.path()).err, "done.\n");
    EXPECT_EQ(read_file(deep / "a.fnt"), font);
    EXPECT_NE(stat_of(deep / "a.fnt").st_ino, inode);
    EXPECT_EQ(names_in(deep), (std::set<std::string>{"a.fnt"}));

    if (::geteuid() != 0) {
        fs::create_directory(dir / "locked");
        write_file(dir / "locked" / "a.fnt", OLD_BYTES);
        ASSERT_EQ(::chmod((dir / "locked").c_str(), 0555), 0);
        EXPECT_EQ(run_glyphmint({"in.fnt", "-o", "locked/a.fnt"}, dir.path()).err, "done.\n");
        EXPECT_EQ(run_glyphmint({"in.fnt", "-o", "locked/b.fnt"}, dir.path()).err,
                  "fopen\naborted.\n");
        ::chmod((dir / "locked").c_str(), 0755);
        EXPECT_EQ(read_file(dir / "locked" / "a.fnt"), font);
        EXPECT_EQ(names_in(dir / "locked"), (std::set<std::string>{"a.fnt"}));
    }
}

// A file that can't be opened for writing still can't be written, even
// where the folder would take a new file.
TEST(Destination, ReadOnlyFileRefused) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write any file";
    }
    const temp_dir dir;
    write_file(dir / "in.fnt", fnt_bytes().build());
    write_file(dir / "old.fnt", OLD_BYTES);
    ASSERT_EQ(::chmod((dir / "old.fnt").c_str(), 0444), 0);
    EXPECT_EQ(run_glyphmint({"in.fnt", "-o", "old.fnt"}, dir.path()).err, "fopen\naborted.\n");
    EXPECT_EQ(read_file(dir / "old.fnt"), OLD_BYTES);
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in.fnt", "old.fnt"}));
}

// A FIFO is written in place: whoever reads it gets the font, and it stays
// a FIFO.
TEST(Destination, FifoWrittenInPlace) {
    const std::string font = fnt_bytes().build();
    const std::string expected = converted_bytes("in.fnt", font, "out.txt");
    const temp_dir dir;
    write_file(dir / "in.fnt", font);
    ASSERT_EQ(::mkfifo((dir / "pipe.txt").c_str(), 0600), 0);
    std::string received;
    std::thread reader([&] {
        const int fd = ::open((dir / "pipe.txt").c_str(), O_RDONLY);
        char buffer[4096];
        ssize_t got = 0;
        while (fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0) {
            received.append(buffer, static_cast<std::size_t>(got));
        }
        ::close(fd);
    });
    const run_result result = run_glyphmint({"in.fnt", "-o", "pipe.txt"}, dir.path());
    reader.join();
    EXPECT_EQ(result.err, "done.\n");
    EXPECT_EQ(received, expected);
    EXPECT_TRUE(S_ISFIFO(stat_of(dir / "pipe.txt").st_mode));
    EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in.fnt", "pipe.txt"}));
}

// Devices are written in place with the C library's own buffering, so a
// destination that takes no bytes shows the same message after the same
// warnings in every writer: a small font fails at the close, a large one at
// the write that first fills the buffer, and the text writer's warnings come
// out until then.
TEST(Destination, DevicesWrittenInPlace) {
    if (!fs::exists("/dev/full") || !fs::exists("/dev/null")) {
        GTEST_SKIP() << "no /dev/full or /dev/null here";
    }
    // Codes 65..68 of 2000 columns each, then 69 and 70 past the form's end
    // (warnings), then 71 inside: the first warning follows more than a
    // buffer of text, so the write that fails comes before it.
    const std::string wide = fnt_bytes()
                                 .set("last_ade", 71)
                                 .entries({0, 2000, 4000, 6000, 7990, 8100, 8000, 8001})
                                 .set("form_width", 1000)
                                 .set("form_height", 3)
                                 .form(std::string(3000, '\x0f'))
                                 .build();
    // The warnings come before a buffer is full.
    const std::string warns_first = fnt_bytes()
                                        .set("last_ade", 68)
                                        .entries({0, 8, 40, 16, 24})
                                        .set("form_width", 3)
                                        .set("form_height", 2)
                                        .form("abcdef")
                                        .build();
    struct device_case {
        std::string font;
        std::string destination;
        std::string err;
    };
    const std::string warnings =
        "char 66: offset 8 + width 32 out of range (24)\n"
        "char 67: offset 40 + width 65512 out of range (24)\n";
    const std::vector<device_case> cases{
        {fnt_bytes().build(), "full.fnt", "fclose\naborted.\n"},
        {fnt_bytes().build(), "full.txt", "fclose\naborted.\n"},
        {fnt_bytes().build(), "full.c", "fclose\naborted.\n"},
        {large_font(), "full.fnt", "write\naborted.\n"},
        {large_font(), "full.txt", "write\naborted.\n"},
        {large_font(), "full.c", "write\naborted.\n"},
        {warns_first, "full.txt", warnings + "fclose\naborted.\n"},
        {wide, "full.txt", "write\naborted.\n"},
        {warns_first, "null.txt", warnings + "done.\n"},
        {large_font(), "null.c", "done.\n"},
    };
    for (const device_case& c : cases) {
        SCOPED_TRACE(c.destination);
        const temp_dir dir;
        write_file(dir / "in.fnt", c.font);
        const std::string device = "/dev/" + c.destination.substr(0, 4);
        fs::create_symlink(device, dir / c.destination);
        const run_result result = run_glyphmint({"in.fnt", "-o", c.destination}, dir.path());
        EXPECT_EQ(result.status, c.err.ends_with("done.\n") ? 0 : 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(names_in(dir.path()), (std::set<std::string>{"in.fnt", c.destination}));
        EXPECT_EQ(fs::read_symlink(dir / c.destination), device);
    }
}

volatile sig_atomic_t host_signals = 0;

void count_host_signal(int) {
    host_signals = host_signals + 1;
}

// A signal that the program around the conversion handles itself does not
// end the process, so it is left to that handler and the temporary file
// stays, to take the destination's name at the close.
TEST(Destination, SignalsHandledByTheHostAreLeftToIt) {
    const temp_dir dir;
    const fs::path destination = dir / "font.fnt";
    struct sigaction host {
    }, before{};
    host.sa_handler = count_host_signal;
    sigemptyset(&host.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR1, &host, &before), 0);
    host_signals = 0;
    {
        glyphmint::output_file out(destination.c_str(), "wb");
        out.write("font");
        ::raise(SIGUSR1);
        out.close();
    }
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(host_signals, 1);
    EXPECT_EQ(read_file(destination), "font");
    EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"font.fnt"});
}

// The handler a first file installed serves the process's next file as well,
// and once no file is open it leaves an ending signal to its default action:
// either way the process ends by the signal, and only the finished file is
// left.
TEST(Destination, EndingSignalsAfterTheFirstFile) {
    for (const bool second_open : {true, false}) {
        SCOPED_TRACE(second_open ? "a second file open" : "no file open");
        const temp_dir dir;
        const pid_t pid = ::fork();
        if (pid == 0) {
            {
                glyphmint::output_file first((dir / "first.fnt").c_str(), "wb");
                first.write("first");
                first.close();
            }
            if (second_open) {
                glyphmint::output_file second((dir / "second.fnt").c_str(), "wb");
                second.write("second");
                ::raise(SIGTERM);
            } else {
                ::raise(SIGTERM);
            }
            ::_exit(0);
        }
        int wait_status = 0;
        ASSERT_EQ(::waitpid(pid, &wait_status, 0), pid);
        EXPECT_TRUE(WIFSIGNALED(wait_status) && WTERMSIG(wait_status) == SIGTERM);
        EXPECT_EQ(read_file(dir / "first.fnt"), "first");
        EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"first.fnt"});
    }
}

}  // namespace
}  // namespace glyphmint_test
