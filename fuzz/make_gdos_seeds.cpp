// Writes the seed fonts of the GDOS reader harness into
// <corpus>/gdos_reader/: chains of sections with mixed flags, signed
// horizontal offsets, compressed forms in both byte orders, a short last
// stream, and a few that are refused on purpose. fuzz/make_corpus.py
// compiles and runs it.
// Usage: make_gdos_seeds <corpus folder>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

// Relative, so that the program compiles with no include path at all.
#include "../tests/gdos_fixture.h"

namespace {

using gdos_fixture::font_file;
using gdos_fixture::section;

// A section of 3 bytes by 5 rows whose characters share the 24 columns as evenly as whole columns
// allow. The offsets have one entry more than there are codes, the last being 24: codes 32 to 40
// give 0, 2, 5, 8, 10, 13, 16, 18, 21, 24.
section compressed(std::uint16_t first, std::uint16_t last, bool offsets) {
    section s;
    s.first_ade = first;
    s.last_ade = last;
    s.form_width = 3;
    s.form_height = 5;
    s.offsets.clear();
    for (unsigned i = 0; i <= unsigned{last} - first + 1u; ++i) {
        s.offsets.push_back(static_cast<std::uint16_t>(i * 24u / (unsigned{last} - first + 1u)));
    }
    if (offsets) {
        for (unsigned c = first; c <= last; ++c) {
            // One pair per code, the first from -2 to 2 and the second from -1 to 1, so both signs
            // occur: code 32 gives (0, 1), code 40 gives (-2, 0).
            s.pre_post.emplace_back(static_cast<std::int8_t>(c % 5) - 2,
                                    static_cast<std::int8_t>(c % 3) - 1);
        }
    }
    // The length is spelled out because the form contains zero bytes, which would end a plain C
    // string early. It must equal form_width x form_height, 3 x 5 = 15.
    s.form = std::string("\x18\x3c\x7e\xff\x81\x42\x24\x18\x00\xF0\x0F\xAA\x55\x00\xFF", 15);
    s.compressed = true;
    return s;
}

std::map<std::string, std::string> seeds() {
    std::map<std::string, std::string> out;
    for (const bool little : {false, true}) {
        const std::string order = little ? "_le" : "_be";
        out["plain" + order] = font_file({section{}}, little);
        section extended;
        extended.extended = true;
        extended.pre_post = {{-2, -3}, {25, 6}};
        out["signed_offsets" + order] = font_file({extended}, little);
        out["compressed" + order] = font_file({compressed(32, 40, false)}, little);
        section plain_last;
        plain_last.first_ade = 50;
        plain_last.last_ade = 52;
        // Three codes, 4, 5 and 7 columns wide.
        plain_last.offsets = {0, 4, 9, 16};
        plain_last.extended = true;
        // The code ranges adjoin without overlapping: 32 to 40, 41 to 49, 50 to 52.
        out["three_sections" + order] =
            font_file({compressed(32, 40, true), compressed(41, 49, false), plain_last}, little);
        std::string cut = font_file({compressed(32, 40, true)}, little);
        // Drops one byte from the end of the finished file, leaving the headers as they were.
        cut.pop_back();
        out["short_last_stream" + order] = cut;
        section quirk;
        quirk.flags = 0x0004;
        out["flag_4" + order] = font_file({quirk}, little);
        out["padded" + order] =
            font_file({compressed(60, 70, true)}, little) + std::string(128, '\0');
        section long_run = compressed(65, 66, false);
        // One row of 8192 bytes is 65536 columns, of which only the last is set. Offsets are 16
        // bits wide, so the end entry stops at 65535, one column short of the row's end.
        long_run.form_width = 8192;
        long_run.form_height = 1;
        long_run.offsets = {0, 8, 65535};
        long_run.form = std::string(8192, '\0');
        long_run.form.back() = '\x01';
        out["run_of_65536" + order] = font_file({long_run}, little);
    }
    section twice = compressed(32, 40, false);
    // Code 40 ends the first section and begins the second.
    out["code_twice_refused"] = font_file({twice, compressed(40, 41, false)}, true);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_gdos_seeds <corpus folder>\n", stderr);
        return 2;
    }
    for (const auto& [name, bytes] : seeds()) {
        // fopen creates no folders, so gdos_reader must already exist under the corpus folder.
        const std::string path = std::string(argv[1]) + "/gdos_reader/" + name;
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            std::perror(path.c_str());
            return 1;
        }
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        // fclose comes first in the condition so that the stream is closed even after a short
        // write. The first failure ends the run, and seeds written before it remain.
        if (std::fclose(out) != 0 || !written) {
            std::perror(path.c_str());
            return 1;
        }
    }
    return 0;
}
