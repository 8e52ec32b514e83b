/*
 * Gives the fuzz targets what they share: scratch files on disk, checks of a font_record, and runs
 * of the writers that count a refusal as a finding. Scratch paths are made once per process and
 * kept in one map, which an exit handler walks to delete the files. A finding ends in fail, which
 * reports and aborts, so control does not come back from it. check_packing indexes by the code
 * range and form size that check_invariants tests, so a target calls check_invariants first.
 */
#include "fuzz_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "c_writer.h"
#include "failure.h"
#include "fnt_file.h"
#include "text_writer.h"

// Present when a sanitizer runtime is linked in (libFuzzer builds, sanitizer
// builds); absent from a plain replay build, where the finding goes to
// standard error instead.
extern "C" void __sanitizer_report_error_summary(const char* error_summary) __attribute__((weak));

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
    // The error_code overload gives false instead of throwing where /dev/shm does not exist, and
    // the system's temporary folder is used then.
    if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return std::filesystem::temp_directory_path().string();
}

}  // namespace

// Hands out a path without creating the file; the same stem and extension give the same path
// again. In process 4242, "fnt-out" and "txt" give a name ending in
// glyphmint-fuzz-4242-fnt-out.txt, so fuzzers running side by side do not share files.
std::string scratch_path(const char* stem, const char* extension) {
    auto& files = scratch_files();
    const std::string key = std::string(stem) + "." + extension;
    const auto found = files.find(key);
    if (found != files.end()) {
        return found->second;
    }
    // True only for the first path, so the handler is registered once. The map was built by the
    // call above, before the registration, so the handler runs before the map is destroyed.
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
    // An empty input skips fwrite, so data may be null when size is 0.
    const bool written = size == 0 || std::fwrite(data, 1, size, stream) == size;
    // fclose flushes the buffered bytes, so a full disk may show only here.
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
    // A weak function that nothing defines has a null address.
    if (__sanitizer_report_error_summary != nullptr) {
        __sanitizer_report_error_summary(summary.c_str());
    } else {
        std::fprintf(stderr, "%s\n", summary.c_str());
    }
    // abort does not run exit handlers, so the scratch files stay behind after a finding.
    std::abort();
}

void check_invariants(const glyphmint::font_record& font) {
    expect(font.first_ade <= font.last_ade, "first_ade above last_ade");
    expect(font.last_ade <= glyphmint::HIGHEST_CODE, "last_ade above 255");
    expect(font.max_cell_width < glyphmint::SIZE_LIMIT, "max_cell_width of 40 or more");
    expect(font.form_height < glyphmint::SIZE_LIMIT, "form_height of 40 or more");
    expect((font.flags & glyphmint::FLAG_HORIZONTAL_OFFSETS) == 0, "flags bit of value 2 set");
    expect(font.dat_table.size() == std::size_t{font.form_width} * font.form_height,
           "form size differs from form_width x form_height");
}

void check_packing(const glyphmint::font_record& font, unsigned widest) {
    // The column where the next present character must start. Widths 5, absent, 6 need offsets 0,
    // absent, 5 and the end entry 11; form_width is then (11 + 7) / 8 = 2, and columns 11 to 15
    // must be clear.
    unsigned t = 0;
    for (unsigned c = font.first_ade; c <= font.last_ade; ++c) {
        if (font.off_table[c] == glyphmint::OFF_ABSENT) {
            expect(font.width_table[c] == 0, "absent character with a width");
            continue;
        }
        expect(font.off_table[c] == t, "character not packed");
        expect(font.width_table[c] <= widest, "character wider than the reader takes");
        t += font.width_table[c];
    }
    expect(font.off_table[std::size_t{font.last_ade} + 1] == t, "wrong end entry");
    expect(font.form_width == (t + 7) / 8, "wrong form_width");
    for (std::size_t r = 0; r < font.form_height; ++r) {
        const std::uint8_t* row = font.dat_table.data() + r * font.form_width;
        for (std::size_t x = t; x < 8u * font.form_width; ++x) {
            expect(glyphmint::get_bit(row, x) == 0, "pixel set after the last character");
        }
    }
}

namespace {

// What the writers carry of a font: name bytes after the first NUL and
// table entries outside the code range cleared.
glyphmint::font_record carried(const glyphmint::font_record& font) {
    glyphmint::font_record copy = font;
    std::fill(std::find(copy.name.begin(), copy.name.end(), 0), copy.name.end(), 0);
    for (std::size_t c = 0; c < copy.off_table.size(); ++c) {
        // The offset after last_ade stays, being the end of the last character: for codes 65 to
        // 70, offsets 65 to 71 are compared but widths only 65 to 70.
        if (c < copy.first_ade || c > std::size_t{copy.last_ade} + 1) {
            copy.off_table[c] = 0;
        }
        if (c < copy.width_table.size() && (c < copy.first_ade || c > copy.last_ade)) {
            copy.width_table[c] = 0;
        }
    }
    return copy;
}

}  // namespace

bool same_font(const glyphmint::font_record& a, const glyphmint::font_record& b) {
    return carried(a) == carried(b);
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

void write_all_forms_in_memory(const glyphmint::font_record& font, const char* stem,
                               const char* refusal) {
    const std::string name(stem);
    std::vector<std::uint8_t> written;
    try {
        // The temporary name lives until the call returns. The bytes written are not looked at;
        // only a refusal counts.
        glyphmint::write_fnt_font_to(font, {(name + ".fnt").c_str(), written});
        glyphmint::write_text_font_to(font, {(name + ".txt").c_str(), written});
        glyphmint::write_c_font_to(font, {(name + ".c").c_str(), written});
    } catch (const glyphmint::fatal_error&) {
        fail(refusal);
    }
}

}  // namespace glyphmint_fuzz
