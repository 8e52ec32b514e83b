#include "formats/truetype/woff2_writer.h"

#include <fcntl.h>
#include <unistd.h>
#include <woff2/encode.h>

#include <cstdio>

#include "failure.h"
#include "formats/truetype/truetype_writer.h"

namespace glyphmint {

namespace {

// Standard error sent to /dev/null while it lives: libwoff2 prints a line
// of its own there on every font it compresses, and the bridge's standard
// error holds its own messages alone.
class quiet_standard_error {
  public:
    quiet_standard_error() {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            close(null);
        }
    }
    ~quiet_standard_error() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
    }
    quiet_standard_error(const quiet_standard_error&) = delete;
    quiet_standard_error& operator=(const quiet_standard_error&) = delete;

  private:
    int saved_ = -1;
};

}  // namespace

std::vector<std::uint8_t> woff2_of_truetype(std::span<const std::uint8_t> truetype,
                                            const char* filename) {
    std::vector<std::uint8_t> woff2(
        woff2::MaxWOFF2CompressedSize(truetype.data(), truetype.size()));
    std::size_t length = woff2.size();
    bool compressed = false;
    {
        const quiet_standard_error quiet;
        compressed =
            woff2::ConvertTTFToWOFF2(truetype.data(), truetype.size(), woff2.data(), &length);
    }
    if (!compressed) {
        fatal("%s: libwoff2 cannot compress the font", filename);
    }
    woff2.resize(length);
    return woff2;
}

void write_woff2_font(const bitmap_font& font, const font_destination& to) {
    const char* const filename = to.name();
    const std::vector<std::uint8_t> bytes = woff2_of_truetype(
        truetype_bytes(font, sfnt_options_from_environment(), filename), filename);
    write_font_bytes(bytes, to);
}

}  // namespace glyphmint
