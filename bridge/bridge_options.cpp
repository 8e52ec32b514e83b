/*
 * Turns the command line into settings in two steps. take_bridge_options looks each argument up in
 * one table, whose rows point at the bridge_options member to fill, and passes the other arguments
 * on in order. parse_run_options then copies the flags and texts and converts the three numbers
 * within their bounds. Both report trouble only by returning false, which leaves the message to
 * the caller.
 */
#include "bridge_options.h"

#include <charconv>
#include <cstddef>

#include "formats/freetype/freetype_font.h"
#include "formats/rom/rom_font.h"
#include "picture/font_picture.h"

namespace glyphmint {

namespace {

// An option and where its value goes: a flag, or text.
struct option_row {
    std::string_view name;
    // Exactly one of the two member pointers is set in each row, so a null flag means that the
    // option takes a value.
    bool bridge_options::*flag;
    std::optional<std::string_view> bridge_options::*value;
};

constexpr option_row OPTIONS[] = {
    {"--charset", nullptr, &bridge_options::charset},
    {"--little-endian", &bridge_options::little_endian, nullptr},
    {"--big-endian", &bridge_options::big_endian, nullptr},
    {"--scale", nullptr, &bridge_options::scale},
    {"--sample", nullptr, &bridge_options::sample},
    {"--size", nullptr, &bridge_options::size},
    {"--psf1", &bridge_options::psf1, nullptr},
    {"--height", nullptr, &bridge_options::height},
    {"--help", &bridge_options::help, nullptr},
    {"--version", &bridge_options::version, nullptr},
};

const option_row* option_named(std::string_view arg) {
    for (const option_row& row : OPTIONS) {
        if (arg == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// A whole number from low to high in decimal digits alone.
bool parse_number(std::string_view text, int low, int high, int& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // from_chars accepts a minus sign, so "-0" is refused by its first character; stop == end
    // refuses trailing text such as "12px". number may already hold an out-of-range value when
    // this is false.
    return !text.empty() && text.front() != '-' && error == std::errc() && stop == end &&
           number >= low && number <= high;
}

}  // namespace

bool take_bridge_options(int argc, const char* const* argv, bridge_options& options,
                         bridge_arguments& rest) {
    rest = {};
    bool right = true;
    // The loop goes on after an error, so that a later --help or --version is still seen.
    for (int i = 0; i < argc; ++i) {
        const option_row* row = i == 0 ? nullptr : option_named(argv[i]);
        const std::string_view arg = argv[i];
        if (row == nullptr) {
            if (i > 0 && arg.size() > 2 && arg.starts_with("--")) {
                if (!options.unknown) {
                    options.unknown = arg;
                }
                right = false;
            } else if (static_cast<std::size_t>(rest.argc) == rest.argv.size()) {
                right = false;
            } else {
                rest.argv[static_cast<std::size_t>(rest.argc++)] = argv[i];
            }
            continue;
        }
        if (row->flag != nullptr) {
            right = right && !(options.*row->flag);
            options.*row->flag = true;
        } else if (i + 1 == argc || (options.*row->value).has_value()) {
            right = false;
            // The value of a repeated option is stepped over, so that it is not taken for a file;
            // the first value stays.
            ++i;
        } else {
            // The next argument is taken whatever it looks like: in "--sample --help" the text is
            // "--help".
            options.*row->value = argv[++i];
        }
    }
    return right;
}

bool parse_run_options(const bridge_options& options, run_options& run) {
    run = {};
    run.charset = options.charset;
    run.little_endian = options.little_endian;
    run.big_endian = options.big_endian;
    run.psf1 = options.psf1;
    run.sample = options.sample;
    return (!options.scale ||
            parse_number(*options.scale, MIN_PICTURE_SCALE, MAX_PICTURE_SCALE, run.scale)) &&
           (!options.size || parse_number(*options.size, 1, FREETYPE_MAX_SIZE, run.size)) &&
           (!options.height ||
            parse_number(*options.height, ROM_MIN_HEIGHT, ROM_MAX_HEIGHT, run.height));
}

}  // namespace glyphmint
