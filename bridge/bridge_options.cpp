/*
 * Splits the command line with a table in which each row ties an option's name to the member of
 * bridge_options it fills, so the loop in take_bridge_options() handles options without knowing
 * them by name. Arguments that match no row are passed on in their order. The options of a run
 * then sit in one file-wide object, which use_bridge_options() replaces whole and
 * bridge_options_in_use() hands out by reference.
 */
#include "bridge_options.h"

#include <cstddef>

namespace glyphmint {

namespace {

// An option and where its value goes: a flag, or text.
struct option_row {
    std::string_view name;
    // Each row sets exactly one of flag and value: the parser tests flag alone and follows value
    // whenever flag is null.
    bool bridge_options::*flag;
    std::optional<std::string_view> bridge_options::*value;
};

constexpr option_row OPTIONS[] = {
    {"--charset", nullptr, &bridge_options::charset},
    {"--little-endian", &bridge_options::little_endian, nullptr},
    {"--scale", nullptr, &bridge_options::scale},
    {"--sample", nullptr, &bridge_options::sample},
    {"--size", nullptr, &bridge_options::size},
    {"--psf1", &bridge_options::psf1, nullptr},
};

const option_row* option_named(std::string_view arg) {
    for (const option_row& row : OPTIONS) {
        if (arg == row.name) {
            return &row;
        }
    }
    return nullptr;
}

bridge_options options_in_use;

}  // namespace

bool take_bridge_options(int argc, const char* const* argv, bridge_options& options,
                         bridge_arguments& rest) {
    rest = {};
    for (int i = 0; i < argc; ++i) {
        const option_row* row = i == 0 ? nullptr : option_named(argv[i]);
        if (row == nullptr) {
            if (static_cast<std::size_t>(rest.argc) == rest.argv.size()) {
                return false;
            }
            rest.argv[static_cast<std::size_t>(rest.argc++)] = argv[i];
        } else if (row->flag != nullptr) {
            if (options.*row->flag) {
                return false;
            }
            options.*row->flag = true;
        } else {
            if (i + 1 == argc || (options.*row->value).has_value()) {
                return false;
            }
            // The next argument is taken whatever it looks like: "--sample --psf1" gives the
            // sample text "--psf1" and leaves the psf1 flag unset.
            options.*row->value = argv[++i];
        }
    }
    return true;
}

const bridge_options& bridge_options_in_use() {
    return options_in_use;
}

void use_bridge_options(const bridge_options& options) {
    options_in_use = options;
}

}  // namespace glyphmint
