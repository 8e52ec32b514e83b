/*
 * Runs the built programs as child processes and compares what they leave behind with what a case
 * expects. A case flows from check_cli_case or check_program_case into a scratch folder that
 * receives its inputs, then through run_program or, when a limit is set, run_program_with, and
 * back as a run_result whose status, streams and files are checked. Both runners send the child's
 * output to files in a second scratch folder and read them only after the child has ended.
 * run_program moves the whole test process into the case folder for the moment of the spawn, so
 * runs must not overlap in threads. The remaining helpers build fixture fonts and turn bytes into
 * readable failure messages.
 */
#include "test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

// Declared outside the namespace, because inside it the name would mean another variable than the
// C library's.
extern char** environ;

// Whether the build runs with the sanitizers, whose shadow memory no limit
// on the address space leaves room for.
#if defined(__SANITIZE_ADDRESS__)
#define SANITIZER_BUILD true
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an #if of its own: a preprocessor without __has_feature could not parse
// the call, even behind a defined() on the same line.
#define SANITIZER_BUILD true
#endif
#endif
#ifndef SANITIZER_BUILD
// Defined as false rather than left undefined, so that the functions below can use it in ordinary
// expressions.
#define SANITIZER_BUILD false
#endif

namespace glyphmint_test {

// Lists one level only, sub-folders by name among the files. The set gives a fixed order, which
// directory_iterator does not promise.
std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Each piece after the first begins with the blank that parts it from the one before, so the list
// stays evenly spaced whichever options are built in.
const std::string BRIDGE_READS =
    ".txt .fnt .bdf .vga .ega .cga .b30 .eps .elq .elo .hph .x20 .tjl .psf .psfu .psf.gz .psfu.gz"
    " .hex .f08 .f14 .f16 .rom"
#if GLYPHMINT_FREETYPE
    " .pcf .pcf.gz .fon .otf .ttc .otc .ttf .otb"
#endif
    ;
const std::string BRIDGE_WRITES =
    ".c .txt .fnt .bdf .vga .ega .cga .b30 .eps .elq .elo .hph .x20 .tjl .psf .psfu .hex .f08 .f14"
    " .f16 .rom .ttf .otb"
#if GLYPHMINT_WOFF2
    " .woff2"
#endif
#if GLYPHMINT_PNG
    " .png"
#endif
    ;

// TTF and OTB stand in both branches of the FreeType test because their wording changes: without
// it they are in BRIDGE_WRITES but not in BRIDGE_READS, hence "written only". A type added to
// those lists needs its line here as well.
const std::string BRIDGE_USAGE =
    "Usage: \n"
    "  glyphmint-bridge [options] <from> -o <to>\n"
    "  glyphmint-bridge [options] -o <to> <from>\n"
    "    converts a font between any two of these types, inferred from the file\n"
    "    extensions (all lower or all upper case):\n"
    "      BDF  .bdf\n"
    "      TXT  .txt\n"
    "      FNT  .fnt, and the GDOS device types .vga .ega .cga .b30 .eps .elq\n"
    "           .elo .hph .x20 .tjl, read and written as FNT\n"
    "      C    .c, written only\n"
    "      PSF  .psf .psfu, and .psf.gz .psfu.gz read only\n"
    "      HEX  .hex, a glyph a line in hex digits: 8 or 16 pixels wide, 16 high\n"
    "      ROM  .f08 .f14 .f16 .rom, raw ROM fonts: 256 cells 8 pixels wide and 8,\n"
    "           14, 16 or (.rom) --height rows high\n"
#if GLYPHMINT_FREETYPE
    "      PCF  .pcf .pcf.gz, FON .fon, OTF .otf, and the collections TTC\n"
    "           .ttc, OTC .otc: read only\n"
    "      TTF  .ttf, the glyphs as pixel outlines, and OTB .otb, as a bitmap\n"
    "           strike of the font's pixel size\n"
#else
    "      TTF  .ttf, the glyphs as pixel outlines, and OTB .otb, as a bitmap\n"
    "           strike of the font's pixel size: written only\n"
#endif
#if GLYPHMINT_WOFF2
    "      WOFF2 .woff2, written only: the TrueType compressed for web pages\n"
#endif
#if GLYPHMINT_PNG
    "      PNG  .png, written only: a sheet of every glyph, or a sample text\n"
#endif
    "  options, anywhere on the line, each at most once:\n"
    "    --charset SET    the characters of a GDOS font's codes, between a GDOS\n"
    "                     type and the others: system, desktop, cp437, latin1,\n"
    "                     or the path of a table\n"
    "    --little-endian, --big-endian\n"
    "                     the byte order of FNT and the device types written;\n"
    "                     by default a GDOS source's, else big-endian for FNT\n"
    "                     and little-endian for the device types\n"
    "    --psf1           writes PSF version 1\n"
    "    --height N       the rows of a .rom font's cells (1 to 32)\n"
#if GLYPHMINT_FREETYPE
    "    --size PX        draws an outline font PX pixels per em, or takes the\n"
    "                     face of a FON file or a collection PX pixels high\n"
    "                     (1 to 1024)\n"
#endif
#if GLYPHMINT_PNG
    "    --scale N        draws each pixel of the font N x N in a PNG (1 to 64)\n"
    "    --sample TEXT    draws TEXT set in the font instead of the sheet\n"
#endif
    "  glyphmint-bridge --help      prints this text\n"
    "  glyphmint-bridge --version   prints the version\n"
    ;

namespace fs = std::filesystem;

// create_directory returns false when the folder already exists, and the loop then draws another
// number, so two tests can't share a folder. Other failures, such as a missing parent, throw at
// once.
temp_dir::temp_dir() {
    std::random_device device;
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path candidate = base / ("glyphmint-test-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(device()));
        if (fs::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

// The error_code form keeps a failed removal from throwing: an exception leaving a destructor
// would end the whole test program.
temp_dir::~temp_dir() {
    std::error_code ignored;
    fs::remove_all(path_, ignored);
}

void write_file(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open also sets the stream's error state and turns the write into nothing, so this
    // one check covers both.
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

// A file that can't be opened gives nullopt and an empty one gives an empty string.
// check_program_case relies on this to tell "not written" from "written empty".
std::optional<std::string> read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // Whole blocks rather than a streambuf iterator: GCC 12 at -O2 and above
    // warns of a null dereference inside libstdc++ for the iterator form.
    std::string bytes;
    char block[16384];
    // The last block is usually short, which makes read fail although bytes arrived, so the loop
    // goes by gcount and not by the stream's state. A file of 20000 bytes gives 16384, then 3616,
    // then 0, which ends it.
    while (in.read(block, sizeof block), in.gcount() > 0) {
        bytes.append(block, static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

// Throws on a missing file, as an empty string would pass for an empty fixture.
std::string source_file(const std::string& relative) {
    const auto bytes = read_file(fs::path(GLYPHMINT_SOURCE_DIR) / relative);
    if (!bytes) {
        throw std::runtime_error("missing source file " + relative);
    }
    return *bytes;
}

run_result run_glyphmint(const std::vector<std::string>& args, const fs::path& cwd) {
    return run_program(GLYPHMINT_BINARY, args, cwd);
}

run_result run_program(const std::string& binary, const std::vector<std::string>& args,
                       const fs::path& cwd) {
    // The streams are captured apart from cwd, so a listing of the case folder shows only what the
    // program made. Files also can't fill up as a pipe would while the parent waits for the
    // child's end.
    const temp_dir capture;
    const fs::path err_path = capture / "stderr";
    const fs::path out_path = capture / "stdout";

    std::vector<std::string> argv_strings{binary};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    // These pointers lead into argv_strings, which must not change or go away before the spawn.
    std::vector<char*> argv;
    for (auto& s : argv_strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A program that reads standard input meets its end at once instead of waiting on a terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    // The child runs in the case folder so that relative paths, and the
    // path echoed into generated C, stay short and fixed.
    const fs::path previous = fs::current_path();
    fs::current_path(cwd);
    pid_t pid = 0;
    // The child opens the capture files from within cwd, so their paths must be absolute.
    // posix_spawn does not search PATH, and a relative binary would likewise be looked up from
    // cwd. It returns its error number instead of setting errno.
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    // Tested only after the folder is restored and the actions are freed, so that the throw leaves
    // neither behind.
    if (spawned != 0) {
        throw std::runtime_error("cannot start " + binary);
    }
    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) != pid) {
        throw std::runtime_error("lost the process of " + binary);
    }
    run_result result;
    // A signal shows as 128 plus its number, as in a shell: an abort (6) gives 134.
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.err = read_file(err_path).value_or("");
    result.out = read_file(out_path).value_or("");
    return result;
}

bool address_space_limits_work() {
    return !SANITIZER_BUILD;
}

// Uses fork and execve because the limits, signal actions and mask have to be set in the child
// itself. Strings and pointer arrays are built before the fork, so the child allocates nothing on
// its way to execve.
run_result run_program_with(const std::string& binary, const std::vector<std::string>& args,
                            const fs::path& cwd, const run_setting& setting) {
    const temp_dir capture;
    const fs::path err_path = capture / "stderr";
    const fs::path out_path = capture / "stdout";
    std::vector<std::string> strings{binary};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : strings) {
        argv.push_back(s.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> environment = setting.environment;
    // The setting's entries come first. A name that is also in the test's own environment then
    // stands twice, and a getenv that searches from the front finds the setting's value.
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    std::vector<char*> envp;
    for (auto& s : environment) {
        envp.push_back(s.data());
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("cannot start " + binary);
    }
    // The child leaves through execve or _exit. A plain exit would flush output buffers copied
    // from the test and print their content twice. The codes tell what failed: 99 the preparation,
    // 97 the address space limit, 98 execve.
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const struct rlimit no_core {};
        // The capture files are opened before chdir, and a relative cwd is taken from the test's
        // own folder. The empty braces of no_core make both its limits 0.
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 ||
            dup2(err, 2) < 0 || chdir(cwd.c_str()) != 0 || setrlimit(RLIMIT_CORE, &no_core) != 0) {
            _exit(99);
        }
        // The limit outlives execve and so binds the program. Soft and hard limit are equal, which
        // keeps an unprivileged program from raising it again.
        if (setting.address_space != 0 && !SANITIZER_BUILD) {
            const struct rlimit space {
                setting.address_space, setting.address_space
            };
            if (setrlimit(RLIMIT_AS, &space) != 0) {
                _exit(97);
            }
        }
        // Ignored signals stay ignored across execve, so what the test program inherited is
        // cleared first. The setting's signals must come after this loop, which would otherwise
        // undo them. SIGKILL and SIGSTOP refuse the change, and that result is not looked at.
        for (int n = 1; n < NSIG; ++n) {
            std::signal(n, SIG_DFL);
        }
        for (const int n : setting.ignored_signals) {
            std::signal(n, SIG_IGN);
        }
        // The signal mask is inherited across execve too.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(98);
    }
    int wait_status = 0;
    if (waitpid(pid, &wait_status, 0) != pid) {
        throw std::runtime_error("lost the process of " + binary);
    }
    run_result result;
    result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    result.err = read_file(err_path).value_or("");
    result.out = read_file(out_path).value_or("");
    return result;
}

std::string tiny_5x5_font() {
    return fnt_bytes()
        .set("font_id", 3)
        .set("point", 9)
        .name("Tiny 5x5")
        .set("first_ade", 72)
        .set("last_ade", 74)
        .set("top", 6)
        .set("ascent", 5)
        .set("half", 3)
        .set("descent", 1)
        .set("bottom", 2)
        .set("max_char_width", 5)
        .set("max_cell_width", 7)
        .set("left_offset", 11)
        .set("right_offset", 12)
        .set("thicken", 13)
        .set("ul_size", 14)
        .set("lighten", 0xABCD)
        .set("skew", 0x00F0)
        .set("flags", 0x0C)
        .set("form_width", 1)
        .set("form_height", 5)
        .entries({0, 5, 0xFFFF, 8})
        .form("\x8F\x8A\xFA\x8A\x8F")
        .build();
}

// The underscore is held back until the next letter or digit arrives, so none stands at either
// end: "cut short (2)" becomes "cut_short_2". Names that differ only in other characters come out
// the same.
std::string test_name(const std::string& readable) {
    std::string name;
    bool pending = false;
    for (const char ch : readable) {
        // The cast is needed because isalnum is undefined for the negative values a plain char can
        // have.
        if (std::isalnum(static_cast<unsigned char>(ch)) != 0) {
            if (pending && !name.empty()) {
                name += '_';
            }
            name += ch;
            pending = false;
        } else {
            pending = true;
        }
    }
    return name;
}

std::ostream& operator<<(std::ostream& os, const cli_case& c) {
    return os << c.name;
}

// Backslashes are doubled so that a line feed, shown as \n, differs from a backslash followed by
// n. Other bytes outside 0x20 to 0x7E take two hex digits, as \xb8.
std::string describe_bytes(const std::string& bytes) {
    std::ostringstream os;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') {
            os << "\\n";
        } else if (c == '\t') {
            os << "\\t";
        } else if (c == '\\') {
            os << "\\\\";
        } else if (c >= 0x20 && c < 0x7F) {
            os << ch;
        } else {
            static const char digits[] = "0123456789abcdef";
            os << "\\x" << digits[c >> 4] << digits[c & 15];
        }
    }
    return os.str();
}

std::string describe_difference(const std::string& expected, const std::string& actual) {
    std::size_t at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at]) {
        ++at;
    }
    // The search starts one byte before the difference, so that a differing line feed counts to
    // the line it ends. For "ab\ncd" against "ab\ncx", at is 4, the line feed is found at 2, from
    // is 3 and the line is 2. As from is at most at, both substr calls stay in range.
    const std::size_t line_start = expected.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = line_start == std::string::npos || at == 0 ? 0 : line_start + 1;
    const int line = static_cast<int>(std::count(
                         expected.begin(), expected.begin() + static_cast<long>(from), '\n')) +
                     1;
    std::ostringstream os;
    os << "first difference at byte " << at << " (line " << line << ")\n"
       << "  expected: \"" << describe_bytes(expected.substr(from, 120)) << "\"\n"
       << "  actual:   \"" << describe_bytes(actual.substr(from, 120)) << "\"\n"
       << "  sizes: expected " << expected.size() << ", actual " << actual.size();
    return os.str();
}

void check_cli_case(const cli_case& c) {
    check_cli_case(c, [](const fs::path&) {});
}

void check_cli_case(const cli_case& c, const std::function<void(const fs::path&)>& prepare) {
    check_program_case(GLYPHMINT_BINARY, c, prepare);
}

void check_program_case(const std::string& binary, const cli_case& c) {
    check_program_case(binary, c, [](const fs::path&) {});
}

// Inputs are written before prepare runs, and write_file makes no folders, so an input can't lie
// in a sub-folder that prepare is to make. The checks are EXPECTs, so one run reports all its
// differences.
void check_program_case(const std::string& binary, const cli_case& c,
                        const std::function<void(const fs::path&)>& prepare) {
    SCOPED_TRACE(c.name);
    const temp_dir dir;
    for (const auto& [name, bytes] : c.inputs) {
        write_file(dir / name, bytes);
    }
    prepare(dir.path());
    const run_result result =
        c.address_space == 0
            ? run_program(binary, c.args, dir.path())
            : run_program_with(binary, c.args, dir.path(), {{}, {}, c.address_space});
    EXPECT_EQ(result.status, c.status);
    // Compared inside EXPECT_TRUE, so that a failure prints the differing line and not both texts
    // whole.
    EXPECT_TRUE(result.err == c.err)
        << "standard error differs: " << describe_difference(c.err, result.err);
    EXPECT_EQ(result.out, "") << "standard output must stay empty";
    // Only files named in outputs are looked at: a file that must not appear has to be listed with
    // nullopt.
    for (const auto& [name, expected] : c.outputs) {
        const auto actual = read_file(dir / name);
        if (!expected) {
            EXPECT_FALSE(actual.has_value()) << name << " must not exist";
        } else if (!actual) {
            ADD_FAILURE() << name << " was not written";
        } else {
            EXPECT_TRUE(*actual == *expected)
                << name << " differs: " << describe_difference(*expected, *actual);
        }
    }
}

glyphmint::font_record code_font(unsigned first, unsigned last,
                                 const std::set<unsigned>& zero_width,
                                 const std::set<unsigned>& absent) {
    glyphmint::font_record font;
    font.font_id = 1;
    font.point = 8;
    const std::string name = "Codes";
    std::copy(name.begin(), name.end(), font.name.begin());
    font.first_ade = static_cast<std::uint16_t>(first);
    font.last_ade = static_cast<std::uint16_t>(last);
    font.top = 7;
    font.ascent = 6;
    font.half = 4;
    font.descent = 1;
    font.bottom = 1;
    font.max_char_width = 8;
    font.max_cell_width = 8;
    font.thicken = 1;
    font.ul_size = 1;
    font.lighten = 0x5555;
    font.skew = 0x5555;
    font.flags = zero_width.empty() ? 0x08 : 0x00;
    font.form_height = 9;
    // Codes outside the range, and those in absent, keep this mark.
    font.off_table.fill(glyphmint::OFF_ABSENT);
    unsigned column = 0;
    for (unsigned code = first; code <= last; ++code) {
        if (absent.count(code) != 0) {
            continue;
        }
        // The offset is taken before column moves on, so a zero-width code shares it with the next
        // one present. For 65 to 67 with 66 of width 0 the offsets are 0, 8 and 8, the end is 16,
        // and the form is 2 bytes wide and 18 long.
        font.off_table[code] = static_cast<std::uint16_t>(column);
        font.width_table[code] = zero_width.count(code) != 0 ? 0 : 8;
        column += font.width_table[code];
    }
    // The entry after the last code holds the end of the last cell. For last = 255 it is entry
    // 256.
    font.off_table[last + 1] = static_cast<std::uint16_t>(column);
    font.form_width = static_cast<std::uint16_t>(column / 8);
    font.dat_table.assign(std::size_t{font.form_width} * font.form_height, 0);
    for (unsigned code = first; code <= last; ++code) {
        // Zero-width codes are skipped because they have no cell. As the last code, one would have
        // its offset at the end of the row, and a write there would land in the row below.
        if (font.off_table[code] != glyphmint::OFF_ABSENT && font.width_table[code] == 8) {
            const std::size_t at = font.off_table[code] / 8u;
            font.dat_table[at] = 0xFF;
            font.dat_table[font.form_width + at] = static_cast<std::uint8_t>(code);
        }
    }
    return font;
}

}  // namespace glyphmint_test

namespace glyphmint {

// Stands in the namespace of font_record, because gtest finds PrintTo through its argument's type.
// Rows of HEADER_FIELDS that are not words are passed over, and the name array is printed whole,
// bytes after the name's end included.
void PrintTo(const font_record& font, std::ostream* os) {
    *os << "{";
    for (const header_field& field : HEADER_FIELDS) {
        if (is_header_word(field)) {
            *os << field.keyword << "=" << header_word(font, field) << " ";
        }
    }
    *os << "name=\""
        << glyphmint_test::describe_bytes(std::string(font.name.begin(), font.name.end()))
        << "\" widths=" << testing::PrintToString(font.width_table)
        << " offsets=" << testing::PrintToString(font.off_table) << " form of "
        << font.dat_table.size() << " bytes}";
}

}  // namespace glyphmint
