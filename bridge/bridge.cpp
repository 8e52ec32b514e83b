#include "bridge.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bridge_options.h"
#include "characters/character_mapping.h"
#include "characters/character_set.h"
#include "characters/code_points.h"
#include "failure.h"
#include "formats/bdf/bdf_reader.h"
#include "formats/bdf/bdf_writer.h"
#include "model/record_model.h"
#include "run_loop.h"

namespace glyphmint {

namespace {

// A conversion's table and options, as the run loop hands them to it, and
// the source's bytes where they are given in memory.
struct bridge_run {
    format_table formats;
    run_options options;
    std::optional<std::vector<std::uint8_t>> source_bytes;
};

// The row of filename's format, or a failure that names the file and lists
// the types the table reads and writes.
format_match format_for(format_table formats, const char* filename, bool reading) {
    const std::optional<format_match> match = driver_of(formats, filename);
    if (!match) {
        fatal("%s: wrong file type; the bridge reads %s and writes %s", filename,
              extensions_of(formats, true).c_str(), extensions_of(formats, false).c_str());
    }
    if (reading && !match->reads()) {
        fatal("%s: the bridge writes %s files but does not read them; it reads %s", filename,
              match->extension->name, extensions_of(formats, true).c_str());
    }
    if (!reading && !match->writes()) {
        fatal("%s: the bridge reads %s files but does not write them; it writes %s", filename,
              match->extension->name, extensions_of(formats, false).c_str());
    }
    return *match;
}

// Runs step; a failure whose detailed form names no file is given source's
// name in front. Reading and writing alike fail so only for what the source
// holds. Memory running out, here or anywhere else in the conversion, is
// "SOURCE: out of memory": the run loop prints it from the name alone, with
// no memory left.
template <typename step_function>
auto about_source(const char* source, step_function step) {
    try {
        return step();
    } catch (const fatal_error& failure) {
        if (failure.needs_place()) {
            throw fatal_error(failure.what(), std::string(source) + ": " + failure.detail(), true);
        }
        throw;
    }
}

// The options of the command line only some writers take, and what the
// conversion says when the destination's row takes none of them. An option
// no row of the table takes is not checked.
struct writer_option_check {
    writer_option option;
    bool (*given)(const run_options& options);
    // The refusal, before and after the name of the first row that takes it.
    const char* refusal;
    const char* refusal_end;
};

constexpr writer_option_check WRITER_OPTION_CHECKS[] = {
    {BYTE_ORDER_OPTIONS, [](const run_options& o) { return o.little_endian; },
     "--little-endian is an option of ", " files"},
    {BYTE_ORDER_OPTIONS, [](const run_options& o) { return o.big_endian; },
     "--big-endian is an option of ", " files"},
    {PICTURE_OPTIONS, [](const run_options& o) { return o.scale != 0 || o.sample.has_value(); },
     "--scale and --sample are options of ", " pictures"},
};

// Refuses a writer's option given for destination, whose writer does not
// take it.
void check_writer_options(format_table formats, const char* destination,
                          const format_driver& to, const run_options& options) {
    for (const writer_option_check& check : WRITER_OPTION_CHECKS) {
        if (!check.given(options) || (to.writer_options & check.option) != 0) {
            continue;
        }
        for (const format_driver* row : formats) {
            if ((row->writer_options & check.option) != 0) {
                fatal("%s: %s%s%s", destination, check.refusal, row->extensions.front().name,
                      check.refusal_end);
            }
        }
    }
}

// What becomes of the glyphs' codes between a source numbered as from and a
// destination numbered as to, with set, when --charset names one.
void recode(bitmap_font& font, glyph_numbering from, glyph_numbering to,
            const character_set* set) {
    if (to == glyph_numbering::AS_GIVEN) {
        // A picture keeps a GDOS font's codes and labels them with the
        // set's characters; a Unicode font is given the set's codes first.
        if (from != glyph_numbering::GDOS_CODE && set != nullptr) {
            if (coded_apart_from_unicode(font)) {
                font = one_glyph_per_code_point(std::move(font));
            }
            decode_characters(font, set);
        }
        return;
    }
    // A code page's codes are its own, as a GDOS font's are: a set names
    // their characters.
    const bool from_codes = from == glyph_numbering::GDOS_CODE ||
                            (set != nullptr && from == glyph_numbering::CODE_PAGE);
    const bool to_codes = to == glyph_numbering::GDOS_CODE;
    if (from_codes && to == glyph_numbering::POSITION && set != nullptr) {
        // A console font keeps the codes as its places, the set's
        // characters in its table.
        give_characters(font, *set);
    } else if (from_codes && !to_codes && set != nullptr) {
        encode_characters(font, *set);
    } else if (!from_codes && to_codes) {
        // Each character of a console font's table may choose its glyph.
        if (set != nullptr && coded_apart_from_unicode(font)) {
            font = one_glyph_per_code_point(std::move(font));
        }
        decode_characters(font, set);
    } else if (to == glyph_numbering::UNICODE && coded_apart_from_unicode(font)) {
        // A font numbered by Unicode takes a console font's glyphs under
        // their code points, not under their places.
        font = coded_by_unicode(std::move(font));
    }
}

// A source read and recoded for a destination, with the row that writes it.
struct read_for_writing {
    bitmap_font font;
    format_match to;
};

// As with glyphmint, the source is read completely before the destination's
// format is looked up. Between a GDOS form and another format the glyphs
// change between the GDOS font's codes and the set's characters. With
// count_places, each glyph read is given its place before the recoding.
read_for_writing read_for(format_table formats, font_source& file, const char* destination,
                          run_options& options, bool count_places) {
    const char* source = file.name();
    const format_match from = format_for(formats, source, true);
    // A source bound for a GDOS form without a set need not keep glyphs of
    // codes past 255, which no such form holds; they are checked all the same.
    const std::optional<format_match> bound_for = driver_of(formats, destination);
    options.gdos_codes_only = options.set == nullptr && bound_for &&
                              bound_for->driver->numbering == glyph_numbering::GDOS_CODE;
    bitmap_font font = about_source(source, [&] { return from.driver->read(file, options); });
    if (count_places) {
        for (std::size_t i = 0; i < font.glyphs.size(); ++i) {
            font.glyphs[i].place = static_cast<std::int64_t>(i);
        }
    }
    const format_match to = format_for(formats, destination, false);
    check_writer_options(formats, destination, *to.driver, options);
    if (options.little_endian && options.big_endian) {
        fatal("%s: --little-endian and --big-endian ask for both byte orders", destination);
    }
    about_source(source, [&] {
        recode(font, from.driver->numbering, to.driver->numbering, options.set);
    });
    return {std::move(font), to};
}

// A set given by --charset is read first, so that its faults come before
// the source's.
void convert(void* context, const char* source, const char* destination) {
    bridge_run& run = *static_cast<bridge_run*>(context);
    run_options& options = run.options;
    std::optional<character_set> set;
    if (options.charset) {
        set = resolve_character_set(std::string(*options.charset));
        options.set = &*set;
    }
    // The source's bytes are let go once the font is read, before it is
    // written.
    const read_for_writing read = [&] {
        font_source file = run.source_bytes ? font_source(source, std::move(*run.source_bytes))
                                            : font_source(source);
        run.source_bytes.reset();
        return read_for(run.formats, file, destination, options, false);
    }();
    about_source(source, [&] { read.to.driver->write(read.font, destination, options); });
}

}  // namespace

bitmap_font read_for_destination(format_table formats, const char* source,
                                 const char* destination, run_options& options) {
    font_source file(source);
    return read_for(formats, file, destination, options, true).font;
}

bitmap_font read_for_destination(format_table formats, font_source& source,
                                 const char* destination, run_options& options) {
    return read_for(formats, source, destination, options, true).font;
}

font_record read_bdf_record(const char* filename) {
    return record_from_font(read_bdf_font(filename));
}

void write_bdf_record(const font_record& font, const char* filename) {
    write_bdf_font(font_from_record(font), filename);
}

namespace {

int run_bridge_with(int argc, const char* const* argv, format_table formats,
                    std::optional<std::vector<std::uint8_t>> source_bytes) {
    // Room for the usage text, made without taking memory, as a run that has
    // none to spare still prints it.
    static std::array<char, 4096> usage_room;
    const std::string_view usage = usage_of(formats, usage_room);
    bridge_options options;
    bridge_arguments rest;
    bridge_run run{formats, {}, std::move(source_bytes)};
    const bool taken = take_bridge_options(argc, argv, options, rest);
    if (options.help) {
        std::fwrite(usage.data(), 1, usage.size(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (options.version) {
        std::fputs("glyphmint-bridge " GLYPHMINT_VERSION "\n", stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (!taken || !parse_run_options(options, run.options)) {
        if (options.unknown) {
            std::fprintf(stderr, "unknown option %.*s\n", static_cast<int>(options.unknown->size()),
                         options.unknown->data());
        }
        std::fwrite(usage.data(), 1, usage.size(), stderr);
        return 1;
    }
    return run_converter(rest.argc, rest.argv.data(), usage, convert, &run,
                         message_form::DETAILED);
}

}  // namespace

int run_bridge(int argc, const char* const* argv, format_table formats) {
    return run_bridge_with(argc, argv, formats, std::nullopt);
}

int run_bridge(int argc, const char* const* argv, format_table formats,
               std::vector<std::uint8_t> source_bytes) {
    return run_bridge_with(argc, argv, formats, std::move(source_bytes));
}

int run_bridge(int argc, const char* const* argv) {
    return run_bridge(argc, argv, bridge_formats());
}

}  // namespace glyphmint
