// glyphmint-bridge given its source's bytes in memory, as the page runs it:
// the conversion reads them in place of the file the command line names,
// and ends as the program run on that file does, with the same status,
// standard error and output bytes. And every row's writer given memory for
// its destination, as the fuzz harnesses' read-back check writes: the bytes
// are those of the file it writes, and no file is made.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bridge.h"
#include "failure.h"
#include "formats/bdf/bdf_reader.h"
#include "formats/format_table.h"
#include "gzip_data.h"
#include "test_support.h"

namespace glyphmint_test {
namespace {

struct outcome {
    int status = -1;
    std::string err;
    std::optional<std::string> output;
    bool operator==(const outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const outcome& o) {
    return os << "status " << o.status << ", stderr \"" << o.err << "\", "
              << (o.output ? std::to_string(o.output->size()) + " bytes" : "no output");
}

// Runs the bridge in dir on in<extension>, given in memory as bytes, to out;
// no file in<extension> is there.
outcome run_in_memory(const std::filesystem::path& dir, const std::string& in,
                      const std::string& out, const std::string& bytes) {
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    const char* argv[] = {"glyphmint-bridge", in.c_str(), "-o", out.c_str()};
    testing::internal::CaptureStderr();
    const int status = glyphmint::run_bridge(4, argv, glyphmint::bridge_formats(),
                                             std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::current_path(was);
    return {status, err, read_file(dir / out)};
}

TEST(SourceInMemory, ReadsAsItsFile) {
    struct memory_case {
        std::string name;
        std::string in;
        std::string out;
        std::string bytes;
    };
    const memory_case cases[] = {
        {"GDOS to BDF", "in.fnt", "out.bdf", tiny_5x5_font()},
        {"GDOS of id 0x1F8B", "in.fnt", "out.bdf", "\x1F\x8B" + tiny_5x5_font().substr(2)},
        {"gzipped PSF", "in.psf.gz", "out.bdf",
         gzip(source_file("fuzz/corpus/psf_reader/psf1_256_table.psf"))},
        {"a GDOS file cut short", "in.fnt", "out.bdf", tiny_5x5_font().substr(0, 40)},
        {"text to FNT", "in.txt", "out.fnt", source_file("examples/fixed8x13.txt")},
        {"a damaged text font", "in.txt", "out.fnt", "GDOSFONT\nversion 2.0\n"},
        {"gzip data as text", "in.txt", "out.fnt", gzip("GDOSFONT\n")},
        {"BDF to text", "in.bdf", "out.txt",
         source_file("fuzz/corpus/bdf_reader/base_two_glyphs_and_one_skipped.bdf")},
        {"an empty BDF file", "in.bdf", "out.txt", ""},
        {"gzip data as BDF", "in.bdf", "out.txt", gzip("STARTFONT 2.1\n")},
        {"damaged gzip data as PSF", "in.psf.gz", "out.bdf", gzip("psf").substr(0, 12)},
    };
    for (const memory_case& c : cases) {
        SCOPED_TRACE(c.name);
        const temp_dir from_file;
        write_file(from_file / c.in, c.bytes);
        const run_result run =
            run_program(GLYPHMINT_BRIDGE_BINARY, {c.in, "-o", c.out}, from_file.path());
        const outcome expected{run.status, run.err, read_file(from_file / c.out)};
        const temp_dir in_memory;
        EXPECT_EQ(run_in_memory(in_memory.path(), c.in, c.out, c.bytes), expected);
    }
}

// A writer's result: its bytes or its refusal, and its warnings.
struct written {
    std::optional<std::vector<std::uint8_t>> bytes;
    std::string refusal;
    std::string warnings;
    bool operator==(const written&) const = default;
};

template <typename write_function>
written outcome_of(write_function write) {
    written result;
    testing::internal::CaptureStderr();
    try {
        result.bytes = write();
    } catch (const glyphmint::fatal_error& failure) {
        result.refusal = failure.detail();
    }
    result.warnings = testing::internal::GetCapturedStderr();
    return result;
}

TEST(DestinationInMemory, EveryRowWritesTheBytesOfItsFile) {
    const std::string bdf =
        source_file("fuzz/corpus/bdf_reader/base_two_glyphs_and_one_skipped.bdf");
    const glyphmint::bitmap_font font = glyphmint::bdf_font_from_bytes(
        std::span(reinterpret_cast<const std::uint8_t*>(bdf.data()), bdf.size()), "in.bdf");
    glyphmint::run_options options;
    options.height = 8;  // a ROM font's
    for (const glyphmint::format_driver* row : glyphmint::bridge_formats()) {
        if (row->write == nullptr) {
            continue;
        }
        const temp_dir dir;
        const std::string path = (dir / ("out" + std::string(row->extensions[0].lower))).string();
        SCOPED_TRACE(path);
        const written to_file = outcome_of([&] {
            row->write(font, path.c_str(), options);
            const std::string bytes = read_file(path).value_or("(none)");
            return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
        });
        std::filesystem::remove(path);
        const written to_memory = outcome_of([&] {
            std::vector<std::uint8_t> bytes{'x'};
            row->write(font, glyphmint::font_destination(path.c_str(), bytes), options);
            return bytes;
        });
        EXPECT_EQ(to_memory, to_file);
        EXPECT_FALSE(std::filesystem::exists(path));
        // Every row writes the fixture but ROM's, whose cells are 8 pixels
        // wide and refuse its narrower glyphs: both refusals are compared.
        EXPECT_EQ(to_file.bytes.has_value(), row->extensions[0].lower != ".f08");
    }
}

}  // namespace
}  // namespace glyphmint_test
