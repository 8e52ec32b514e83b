#include "bridge_options.h"

#include <cstddef>
#include <utility>

namespace glyphmint {

namespace {

// An option and where its value goes: a flag, or text.
struct option_row {
    std::string_view name;
    bool bridge_options::*flag;
    std::optional<std::string> bridge_options::*value;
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

bool take_bridge_options(std::vector<const char*>& args, bridge_options& options) {
    std::vector<const char*> rest;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const option_row* row = i == 0 ? nullptr : option_named(args[i]);
        if (row == nullptr) {
            rest.push_back(args[i]);
            continue;
        }
        if (row->flag != nullptr) {
            if (options.*row->flag) {
                return false;
            }
            options.*row->flag = true;
            continue;
        }
        if (i + 1 == args.size() || (options.*row->value).has_value()) {
            return false;
        }
        options.*row->value = args[++i];
    }
    args = std::move(rest);
    return true;
}

const bridge_options& bridge_options_in_use() {
    return options_in_use;
}

void use_bridge_options(bridge_options options) {
    options_in_use = std::move(options);
}

}  // namespace glyphmint
