#pragma once
// Shared test helpers: a scratch folder, file I/O, a builder for binary font
// files, and the golden-case runner that executes the built glyphmint binary
// and compares its exit status, standard error and output files byte for byte.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace glyphmint_test {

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

// A binary font file built field by field; defaults give a small valid font
// (codes 65..68, 3 x 2 form). Offsets of the two tables follow the header
// unless set; entries, form and extra bytes are laid out as given.
class fnt_bytes {
  public:
    fnt_bytes();
    fnt_bytes& font_id(std::uint16_t v) { return field(0, v); }
    fnt_bytes& point(std::uint16_t v) { return field(2, v); }
    fnt_bytes& name(const std::string& bytes);  // up to 32 bytes, rest zero
    fnt_bytes& first_ade(std::uint16_t v) { return field(36, v); }
    fnt_bytes& last_ade(std::uint16_t v) { return field(38, v); }
    fnt_bytes& top(std::uint16_t v) { return field(40, v); }
    fnt_bytes& ascent(std::uint16_t v) { return field(42, v); }
    fnt_bytes& half(std::uint16_t v) { return field(44, v); }
    fnt_bytes& descent(std::uint16_t v) { return field(46, v); }
    fnt_bytes& bottom(std::uint16_t v) { return field(48, v); }
    fnt_bytes& max_char_width(std::uint16_t v) { return field(50, v); }
    fnt_bytes& max_cell_width(std::uint16_t v) { return field(52, v); }
    fnt_bytes& left_offset(std::uint16_t v) { return field(54, v); }
    fnt_bytes& right_offset(std::uint16_t v) { return field(56, v); }
    fnt_bytes& thicken(std::uint16_t v) { return field(58, v); }
    fnt_bytes& ul_size(std::uint16_t v) { return field(60, v); }
    fnt_bytes& lighten(std::uint16_t v) { return field(62, v); }
    fnt_bytes& skew(std::uint16_t v) { return field(64, v); }
    fnt_bytes& flags(std::uint16_t v) { return field(66, v); }
    fnt_bytes& hor_table_at(std::uint32_t v) { return field32(68, v); }
    fnt_bytes& off_table_at(std::uint32_t v);
    fnt_bytes& dat_table_at(std::uint32_t v);
    fnt_bytes& form_width(std::uint16_t v) { return field(80, v); }
    fnt_bytes& form_height(std::uint16_t v) { return field(82, v); }
    fnt_bytes& next_font(std::uint32_t v) { return field32(84, v); }
    fnt_bytes& entries(const std::vector<std::uint16_t>& v);
    fnt_bytes& form(const std::string& bytes);
    fnt_bytes& little_endian(bool on = true);
    // Bytes placed between the offset table and the form.
    fnt_bytes& gap(const std::string& bytes);
    // The file; tables placed right after the header unless offsets were set.
    std::string build() const;
    // The 16-bit field at a header position.
    fnt_bytes& field(std::size_t at, std::uint16_t v);
    fnt_bytes& field32(std::size_t at, std::uint32_t v);

  private:
    std::map<std::size_t, std::uint16_t> fields16_;
    std::map<std::size_t, std::uint32_t> fields32_;
    std::string name_;
    std::vector<std::uint16_t> entries_;
    std::string form_;
    std::string gap_;
    bool little_ = false;
    bool off_set_ = false;
    bool dat_set_ = false;
};

// H and I drawn in a 1 x 5 form (an odd number of bytes), J absent, every
// header field distinct, flags 0x0C: the fixture of the whole-file layouts.
std::string tiny_5x5_font();

// One golden case: arguments, input files, and what must come out.
struct cli_case {
    std::string name;                           // shown in test listings
    std::vector<std::string> args;              // argv[1..]; paths relative to the case folder
    std::map<std::string, std::string> inputs;  // files made before the run
    int status = 0;
    std::string err;  // exact standard error
    // Output files: bytes expected, or nullopt where no file may exist.
    std::map<std::string, std::optional<std::string>> outputs;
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

// A short, readable difference between two byte strings (first differing
// line, with escapes), for failure messages.
std::string describe_difference(const std::string& expected, const std::string& actual);

}  // namespace glyphmint_test
