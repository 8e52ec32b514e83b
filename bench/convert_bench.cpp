// In-process cost of every reader, every writer and every conversion on a
// small font and on the largest fonts the formats allow. Readers count the
// bytes they read, writers the bytes they write, conversions the bytes of
// their source. Files go to a scratch folder in the system's temporary
// folder, so the figures include opening, writing and closing them; the
// write_*_to_null figures send the same writers' output to /dev/null, which
// leaves their own cost. The bridge's own steps are timed apart too: its BDF
// reader and writer on the model, and the model's layout into a record and
// back. Further BDF sources (X11's 10x20, say) may be named in
// GLYPHMINT_BENCH_BDF, separated by colons. Times and rates are wall-clock
// time.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "bench_fonts.h"
#include "bridge.h"
#include "c_writer.h"
#include "failure.h"
#include "fnt_file.h"
#include "model/record_model.h"
#include "text_reader.h"
#include "text_writer.h"

namespace fs = std::filesystem;

namespace {

struct bench_font {
    std::string name;
    std::string path;  // source file
    bool text;         // true for a text font, false for a binary one
};

fs::path scratch_folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() /
                     ("glyphmint-bench-" + std::to_string(static_cast<long>(::getpid())));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

void save(const fs::path& path, const void* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The first bundled example font that reads back, if there is one.
std::string example_text_font() {
    const fs::path examples = fs::path(GLYPHMINT_SOURCE_DIR) / "examples";
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (const auto& entry : fs::directory_iterator(examples, ec)) {
        if (entry.path().extension() == ".txt") {
            candidates.push_back(entry.path());
        }
    }
    std::sort(candidates.begin(), candidates.end());
    for (const auto& candidate : candidates) {
        try {
            (void)glyphmint::read_text_font(candidate.c_str());
            return candidate.string();
        } catch (const std::exception&) {
        }
    }
    return {};
}

std::vector<bench_font> make_fonts() {
    using namespace glyphmint_bench;
    const fs::path folder = scratch_folder();
    std::vector<bench_font> fonts;

    std::string small = example_text_font();
    std::string small_name = "example_text";
    if (small.empty()) {
        const std::string text = text_font(SMALL_TEXT);
        small = (folder / "small.txt").string();
        save(small, text.data(), text.size());
        small_name = "small_text";
    }
    fonts.push_back({small_name, small, true});

    const std::string largest_text = text_font(LARGEST_TEXT);
    fonts.push_back({"largest_text", (folder / "largest.txt").string(), true});
    save(fonts.back().path, largest_text.data(), largest_text.size());

    const auto largest_binary = binary_font(LARGEST_BINARY, LARGEST_FORM_WIDTH);
    fonts.push_back({"largest_binary", (folder / "largest.fnt").string(), false});
    save(fonts.back().path, largest_binary.data(), largest_binary.size());

    const auto cells39 = binary_font(CELLS39_BINARY);
    fonts.push_back({"cells39_binary", (folder / "cells39.fnt").string(), false});
    save(fonts.back().path, cells39.data(), cells39.size());

    // The small font as a binary file too, so both readers see a small input.
    const auto small_record = glyphmint::read_text_font(small.c_str());
    const std::string small_fnt = (folder / "small.fnt").string();
    glyphmint::write_fnt_font(small_record, small_fnt.c_str());
    fonts.push_back({small_name + "_as_binary", small_fnt, false});

    // Each font as the bridge writes it in BDF, for the BDF reader.
    const std::size_t own_formats = fonts.size();
    for (std::size_t i = 0; i < own_formats; ++i) {
        const bench_font source = fonts[i];
        const std::string bdf = (folder / (source.name + ".bdf")).string();
        glyphmint::write_bdf_record(source.text ? glyphmint::read_text_font(source.path.c_str())
                                                : glyphmint::read_fnt_font(source.path.c_str()),
                                    bdf.c_str());
        fonts.push_back({source.name + "_as_bdf", bdf, false});
    }
    if (const char* extra = std::getenv("GLYPHMINT_BENCH_BDF")) {
        std::string paths = extra;
        for (std::size_t at = 0; at <= paths.size();) {
            const std::size_t end = std::min(paths.find(':', at), paths.size());
            const fs::path path = paths.substr(at, end - at);
            if (!path.empty() && path.extension() == ".bdf") {
                fonts.push_back({path.stem().string(), path.string(), false});
            }
            at = end + 1;
        }
    }
    return fonts;
}

bool is_bdf(const bench_font& font) {
    return font.path.ends_with(".bdf");
}

// "txt", "fnt" or "bdf": the source's format in benchmark names.
const char* format_of(const bench_font& font) {
    return is_bdf(font) ? "bdf" : font.text ? "txt" : "fnt";
}

glyphmint::font_record read_font(const bench_font& font) {
    if (is_bdf(font)) {
        return glyphmint::read_bdf_record(font.path.c_str());
    }
    return font.text ? glyphmint::read_text_font(font.path.c_str())
                     : glyphmint::read_fnt_font(font.path.c_str());
}

// Standard error sent to /dev/null while it lives: the layout's warnings
// ("skipped 5013 glyphs ...") would otherwise be printed at every iteration.
struct stderr_silenced {
    int saved_fd = -1;
    stderr_silenced() {
        std::fflush(stderr);
        saved_fd = ::dup(2);
        std::FILE* null = std::fopen("/dev/null", "w");
        if (null != nullptr) {
            ::dup2(::fileno(null), 2);
            std::fclose(null);
        }
    }
    ~stderr_silenced() {
        std::fflush(stderr);
        if (saved_fd >= 0) {
            ::dup2(saved_fd, 2);
            ::close(saved_fd);
        }
    }
    stderr_silenced(const stderr_silenced&) = delete;
    stderr_silenced& operator=(const stderr_silenced&) = delete;
};

using writer = void (*)(const glyphmint::font_record&, const char*);

struct destination {
    const char* name;
    const char* extension;
    writer write;
};

const destination DESTINATIONS[] = {
    {"fnt", ".fnt", glyphmint::write_fnt_font},
    {"txt", ".txt", glyphmint::write_text_font},
    {"c", ".c", glyphmint::write_c_font},
    {"bdf", ".bdf", glyphmint::write_bdf_record},
};

std::int64_t file_size(const std::string& path) {
    return static_cast<std::int64_t>(fs::file_size(path));
}

// The bridge's own steps on a BDF font: its reader and writer on the model,
// and the model's layout into a record (what every glyphmint destination
// takes) and a record's into the model (what the BDF writer takes of a GDOS
// source).
void register_bridge_steps(const bench_font& font) {
    const std::int64_t source_bytes = file_size(font.path);
    benchmark::RegisterBenchmark(("read_bdf_model/" + font.name).c_str(),
                                 [font, source_bytes](benchmark::State& state) {
                                     for (auto _ : state) {
                                         auto model = glyphmint::read_bdf_font(font.path.c_str());
                                         benchmark::DoNotOptimize(model.glyphs.data());
                                     }
                                     state.SetBytesProcessed(state.iterations() * source_bytes);
                                 })
        ->UseRealTime();
    const std::string out = (scratch_folder() / (font.name + "_model.bdf")).string();
    benchmark::RegisterBenchmark(("write_bdf_model/" + font.name).c_str(),
                                 [font, out](benchmark::State& state) {
                                     const auto model = glyphmint::read_bdf_font(font.path.c_str());
                                     for (auto _ : state) {
                                         glyphmint::write_bdf_font(model, out.c_str());
                                     }
                                     state.SetBytesProcessed(state.iterations() * file_size(out));
                                 })
        ->UseRealTime();
    benchmark::RegisterBenchmark(("record_from_font/" + font.name).c_str(),
                                 [font, source_bytes](benchmark::State& state) {
                                     const auto model = glyphmint::read_bdf_font(font.path.c_str());
                                     stderr_silenced quiet;
                                     for (auto _ : state) {
                                         auto record = glyphmint::record_from_font(model);
                                         benchmark::DoNotOptimize(record.dat_table.data());
                                     }
                                     state.SetBytesProcessed(state.iterations() * source_bytes);
                                 })
        ->UseRealTime();
    benchmark::RegisterBenchmark(("font_from_record/" + font.name).c_str(),
                                 [font, source_bytes](benchmark::State& state) {
                                     stderr_silenced quiet;
                                     const auto record =
                                         glyphmint::read_bdf_record(font.path.c_str());
                                     for (auto _ : state) {
                                         auto model = glyphmint::font_from_record(record);
                                         benchmark::DoNotOptimize(model.glyphs.data());
                                     }
                                     state.SetBytesProcessed(state.iterations() * source_bytes);
                                 })
        ->UseRealTime();
}

void register_all(const std::vector<bench_font>& fonts) {
    for (const bench_font& font : fonts) {
        if (is_bdf(font)) {
            register_bridge_steps(font);
        }
    }
    for (const bench_font& font : fonts) {
        const std::string reader_name = is_bdf(font) ? "read_bdf_record/"
                                        : font.text  ? "read_text_font/"
                                                     : "read_fnt_font/";
        benchmark::RegisterBenchmark((reader_name + font.name).c_str(), [font](benchmark::State&
                                                                                   state) {
            for (auto _ : state) {
                auto record = read_font(font);
                benchmark::DoNotOptimize(record.dat_table.data());
            }
            state.SetBytesProcessed(state.iterations() * file_size(font.path));
        })->UseRealTime();
    }
    for (const bench_font& font : fonts) {
        for (const destination& dest : DESTINATIONS) {
            const std::string out =
                (scratch_folder() / (font.name + "_out" + dest.extension)).string();
            benchmark::RegisterBenchmark(
                (std::string("write_") + dest.name + "_font/" + font.name).c_str(),
                [font, dest, out](benchmark::State& state) {
                    const auto record = read_font(font);
                    for (auto _ : state) {
                        dest.write(record, out.c_str());
                    }
                    state.SetBytesProcessed(state.iterations() * file_size(out));
                })
                ->UseRealTime();
            // The same writer with a device that throws the bytes away as its
            // destination (written in place): the writer's own cost, without
            // the file system's. Counted in the bytes of the file above.
            const std::string null_out =
                (scratch_folder() / (font.name + "_null" + dest.extension)).string();
            std::error_code ec;
            fs::create_symlink("/dev/null", null_out, ec);
            if (ec) {
                continue;
            }
            benchmark::RegisterBenchmark(
                (std::string("write_") + dest.name + "_font_to_null/" + font.name).c_str(),
                [font, dest, out, null_out](benchmark::State& state) {
                    const auto record = read_font(font);
                    dest.write(record, out.c_str());
                    for (auto _ : state) {
                        dest.write(record, null_out.c_str());
                    }
                    state.SetBytesProcessed(state.iterations() * file_size(out));
                })
                ->UseRealTime();
        }
    }
    for (const bench_font& font : fonts) {
        for (const destination& dest : DESTINATIONS) {
            if (is_bdf(font) && dest.write == glyphmint::write_bdf_record) {
                continue;  // the bridge converts between BDF and the other formats only
            }
            const std::string out =
                (scratch_folder() / (font.name + "_conv" + dest.extension)).string();
            benchmark::RegisterBenchmark(
                (std::string("convert_") + format_of(font) + "_to_" + dest.name + "/" + font.name)
                    .c_str(),
                [font, dest, out](benchmark::State& state) {
                    for (auto _ : state) {
                        const auto record = read_font(font);
                        dest.write(record, out.c_str());
                    }
                    state.SetBytesProcessed(state.iterations() * file_size(font.path));
                })
                ->UseRealTime();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The text writer's warnings would flood the report; none of these fonts
    // has a character outside its form, so nothing should be printed anyway.
    const std::vector<bench_font> fonts = make_fonts();
    register_all(fonts);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(scratch_folder(), ec);
    return 0;
}
