#pragma once
// Shared test helpers: a scratch folder, file I/O, the fixture fonts, and the
// golden-case runner that executes the built glyphmint binary
// and compares its exit status, standard error and output files byte for byte.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fixture_fonts.h"

namespace glyphmint_test {

// glyphmint-bridge's usage text, as this build prints it.
extern const std::string BRIDGE_USAGE;

// The names of the entries in a folder: what a conversion left on disk.
std::set<std::string> names_in(const std::filesystem::path& folder);

// The extensions glyphmint-bridge names when a file's type is wrong: those
// it reads, and those it writes.
extern const std::string BRIDGE_READS;
extern const std::string BRIDGE_WRITES;

// A fresh folder below the system's temporary folder, removed with its content.
class temp_dir {
  public:
    temp_dir();
    ~temp_dir();
    temp_dir(const temp_dir&) = delete;
    temp_dir& operator=(const temp_dir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

void write_file(const std::filesystem::path& path, const std::string& bytes);
std::optional<std::string> read_file(const std::filesystem::path& path);

// The bytes of an example or fixture file in the source tree (relative path).
std::string source_file(const std::string& relative);

struct run_result {
    int status = -1;
    std::string err;  // everything written to standard error
    std::string out;  // everything written to standard output (should stay empty)
};

// Runs the built glyphmint with args (argv[1..]) in the folder cwd.
run_result run_glyphmint(const std::vector<std::string>& args, const std::filesystem::path& cwd);

// Runs the program at binary with args (argv[1..]) in the folder cwd.
run_result run_program(const std::string& binary, const std::vector<std::string>& args,
                       const std::filesystem::path& cwd);

// How run_program_with starts the program besides what run_program does.
struct run_setting {
    std::vector<std::string> environment;  // NAME=value added to the test's own
    std::vector<int> ignored_signals;      // every other signal in its default action
    // Bytes of address space the program may map (RLIMIT_AS), 0 for no
    // limit; none in a sanitizer build, whose shadow memory needs terabytes.
    std::uint64_t address_space = 0;
};

// Whether run_setting's address_space takes effect in this build.
bool address_space_limits_work();

// Runs the program at binary as run_program does, with the setting, no
// signal blocked, and no core file written when a signal ends it.
run_result run_program_with(const std::string& binary, const std::vector<std::string>& args,
                            const std::filesystem::path& cwd, const run_setting& setting);

// The fixture builders, shared with the benchmarks and the fuzz seeds.
using glyphmint_fixture::fnt_bytes;
using glyphmint_fixture::text_heading;
using glyphmint_fixture::txt_lines;

// H and I drawn in a 1 x 5 form (an odd number of bytes), J absent, every
// header field distinct, flags 0x0C: the fixture of the whole-file layouts.
std::string tiny_5x5_font();

// A font of the codes first to last (0 to 255) in a form of 9 rows, each
// cell 8 columns wide, its top row full and the next holding the code's
// bits, so that every glyph tells its code; the codes in zero_width are 0
// columns wide, those in absent absent.
glyphmint::font_record code_font(unsigned first, unsigned last,
                                 const std::set<unsigned>& zero_width = {},
                                 const std::set<unsigned>& absent = {});

// One golden case: arguments, input files, and what must come out.
struct cli_case {
    std::string name;                           // shown in test listings
    std::vector<std::string> args;              // argv[1..]; paths relative to the case folder
    std::map<std::string, std::string> inputs;  // files made before the run
    int status = 0;
    std::string err;  // exact standard error
    // Output files: bytes expected, or nullopt where no file may exist.
    std::map<std::string, std::optional<std::string>> outputs;
    // Bytes of address space the run may map, 0 for no limit (run_setting).
    std::uint64_t address_space = 0;
};

std::ostream& operator<<(std::ostream& os, const cli_case& c);

// Runs c in a fresh folder and reports every difference through gtest.
void check_cli_case(const cli_case& c);

// As above, with prepare(folder) called once the inputs are written and
// before the run: for what plain files can't give, such as a sub-folder or a
// symbolic link to a device.
void check_cli_case(const cli_case& c,
                    const std::function<void(const std::filesystem::path&)>& prepare);

// As check_cli_case, with the program at binary run instead of glyphmint.
void check_program_case(const std::string& binary, const cli_case& c);
void check_program_case(const std::string& binary, const cli_case& c,
                        const std::function<void(const std::filesystem::path&)>& prepare);

// A test name from a case's readable name: letters and digits kept, every
// run of anything else one underscore.
std::string test_name(const std::string& readable);

// The bytes with escapes for line ends, tabs, backslashes and unprintable bytes.
std::string describe_bytes(const std::string& bytes);

// A short, readable difference between two byte strings (first differing
// line, with escapes), for failure messages.
std::string describe_difference(const std::string& expected, const std::string& actual);

}  // namespace glyphmint_test

namespace glyphmint {

// How test failures show a record: every header field by its keyword, the
// name bytes, and the tables and the form in short.
void PrintTo(const font_record& font, std::ostream* os);

}  // namespace glyphmint
