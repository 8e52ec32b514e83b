// Writes the benchmark fonts into a folder: largest.txt (256 characters of
// 79 x 39 cells), largest.fnt (form 65535 bytes x 39 rows), cells39.fnt (256
// characters of 39 columns) and small.txt (printable ASCII, 8x16).
// Usage: glyphmint_bench_fonts <folder>

#include <cstdio>
#include <string>

#include "bench_fonts.h"

namespace {

bool write_bytes(const std::string& path, const void* data, std::size_t size) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    const bool written = std::fwrite(data, 1, size, f) == size;
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        std::perror(path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace glyphmint_bench;
    if (argc != 2) {
        std::fputs("usage: glyphmint_bench_fonts <folder>\n", stderr);
        return 2;
    }
    const std::string folder = argv[1];
    const std::string largest_txt = text_font(LARGEST_TEXT);
    const std::string small_txt = text_font(SMALL_TEXT);
    const auto largest_fnt = binary_font(LARGEST_BINARY, LARGEST_FORM_WIDTH);
    const auto cells39_fnt = binary_font(CELLS39_BINARY);
    const bool ok = write_bytes(folder + "/largest.txt", largest_txt.data(), largest_txt.size()) &&
                    write_bytes(folder + "/small.txt", small_txt.data(), small_txt.size()) &&
                    write_bytes(folder + "/largest.fnt", largest_fnt.data(), largest_fnt.size()) &&
                    write_bytes(folder + "/cells39.fnt", cells39_fnt.data(), cells39_fnt.size());
    return ok ? 0 : 1;
}
