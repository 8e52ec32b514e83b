#include "fuzz_support.h"

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "c_writer.h"
#include "fnt_file.h"
#include "glyphmint.h"
#include "text_writer.h"

namespace glyphmint_fuzz {

namespace {

std::map<std::string, std::string>& scratch_files() {
    static std::map<std::string, std::string> files;
    return files;
}

void remove_scratch_files() {
    for (const auto& [stem, path] : scratch_files()) {
        std::remove(path.c_str());
    }
}

std::string scratch_folder() {
    std::error_code error;
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path().string();
}

}  // namespace

std::string scratch_path(const char* stem, const char* extension) {
    auto& files = scratch_files();
    const std::string key = std::string(stem) + "." + extension;
    const auto found = files.find(key);
    if (found != files.end()) {
        return found->second;
    }
    if (files.empty()) {
        std::atexit(remove_scratch_files);
    }
    const std::string path = scratch_folder() + "/glyphmint-fuzz-" +
                             std::to_string(static_cast<long>(getpid())) + "-" + key;
    files.emplace(key, path);
    return path;
}

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::FILE* stream = std::fopen(path.c_str(), "wb");
    expect(stream != nullptr, "cannot create the scratch file");
    const bool written = size == 0 || std::fwrite(data, 1, size, stream) == size;
    const bool closed = std::fclose(stream) == 0;
    expect(written && closed, "cannot write the scratch file");
}

std::string read_bytes(const std::string& path) {
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    expect(stream != nullptr, "cannot open an output file");
    std::string bytes;
    char buffer[4096];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, stream)) != 0;) {
        bytes.append(buffer, got);
    }
    std::fclose(stream);
    return bytes;
}

void fail(const char* what) {
    // With -close_fd_mask=2 standard error is closed, but the sanitizers'
    // report stream is still open.
    const std::string summary = std::string("glyphmint fuzz finding: ") + what;
    __sanitizer_report_error_summary(summary.c_str());
    std::abort();
}

void check_invariants(const glyphmint::font_record& font) {
    expect(font.first_ade <= font.last_ade, "first_ade above last_ade");
    expect(font.last_ade <= 255, "last_ade above 255");
    expect(font.max_cell_width < 40, "max_cell_width of 40 or more");
    expect(font.form_height < 40, "form_height of 40 or more");
    expect((font.flags & 2u) == 0, "flags bit 2 set");
    expect(font.dat_table.size() == std::size_t{font.form_width} * font.form_height,
           "form size differs from form_width x form_height");
}

bool same_font(const glyphmint::font_record& a, const glyphmint::font_record& b) {
    // Writers stop a name at its first NUL, so bytes after it carry nothing.
    const auto a_end = std::find(a.name.begin(), a.name.end(), 0);
    const auto b_end = std::find(b.name.begin(), b.name.end(), 0);
    if (!std::equal(a.name.begin(), a_end, b.name.begin(), b_end)) {
        return false;
    }
    if (a.font_id != b.font_id || a.point != b.point || a.first_ade != b.first_ade ||
        a.last_ade != b.last_ade || a.top != b.top || a.ascent != b.ascent || a.half != b.half ||
        a.descent != b.descent || a.bottom != b.bottom || a.max_char_width != b.max_char_width ||
        a.max_cell_width != b.max_cell_width || a.left_offset != b.left_offset ||
        a.right_offset != b.right_offset || a.thicken != b.thicken || a.ul_size != b.ul_size ||
        a.lighten != b.lighten || a.skew != b.skew || a.flags != b.flags ||
        a.form_width != b.form_width || a.form_height != b.form_height ||
        a.dat_table != b.dat_table) {
        return false;
    }
    for (std::size_t c = a.first_ade; c <= std::size_t{a.last_ade} + 1; ++c) {
        if (a.off_table[c] != b.off_table[c]) {
            return false;
        }
        if (c <= a.last_ade && a.width_table[c] != b.width_table[c]) {
            return false;
        }
    }
    return true;
}

void write_all_forms(const glyphmint::font_record& font, const std::string& as_fnt,
                     const std::string& as_txt, const std::string& as_c, const char* refusal) {
    try {
        glyphmint::write_fnt_font(font, as_fnt.c_str());
        glyphmint::write_text_font(font, as_txt.c_str());
        glyphmint::write_c_font(font, as_c.c_str());
    } catch (const glyphmint::fatal_error&) {
        fail(refusal);
    }
}

}  // namespace glyphmint_fuzz
