#include "run_loop.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <new>
#include <string_view>

#include "failure.h"

namespace glyphmint {

namespace {

void print_raw(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// A failure's message and the line that ends the run.
void print_failure(std::string_view message) {
    print_raw(message);
    print_raw("\naborted.\n");
}

// The new-handler of a run: called by operator new when an allocation fails,
// it turns the failure into std::bad_alloc with the reserve given back.
void out_of_memory() {
    release_reserve();
    throw std::bad_alloc();
}

// What a run that ran out of memory prints: glyphmint's brief text, or in
// the detailed form the source's name in front ("SOURCE: out of memory").
// Printed from the name as it is, this takes no memory.
void print_out_of_memory(const char* source, message_form form) {
    if (form == message_form::DETAILED) {
        print_raw(source);
        print_failure(": out of memory");
    } else {
        print_failure(OUT_OF_MEMORY);
    }
}

int convert(conversion* how, void* context, const char* source, const char* destination,
            message_form form) {
    const bool detailed = form == message_form::DETAILED;
    try {
        how(context, source, destination);
    } catch (const syntax_error& failure) {
        if (detailed && failure.read_failure() != nullptr) {
            print_raw(failure.read_failure());
            print_raw("\naborted.\n");
        } else {
            print_raw(failure.what());
        }
        return 1;
    } catch (const fatal_error& failure) {
        if (detailed && std::string_view(failure.detail()) == OUT_OF_MEMORY) {
            print_out_of_memory(source, form);
        } else {
            print_failure(detailed ? failure.detail() : failure.what());
        }
        return 1;
    } catch (const std::bad_alloc&) {
        print_out_of_memory(source, form);
        return 1;
    }
    print_raw("done.\n");
    return 0;
}

}  // namespace

int run_converter(int argc, const char* const* argv, std::string_view usage, conversion* how,
                  void* context, message_form form) {
    if (argc != 4) {
        print_raw(usage);
        return 1;
    }
    const char* source = nullptr;
    const char* destination = nullptr;
    if (std::strcmp(argv[1], "-o") == 0) {
        destination = argv[2];
        source = argv[3];
    } else if (std::strcmp(argv[2], "-o") == 0) {
        source = argv[1];
        destination = argv[3];
    } else {
        print_raw(usage);
        return 1;
    }
    if (!take_reserve()) {
        print_out_of_memory(source, form);
        return 1;
    }
    const std::new_handler previous_handler = std::set_new_handler(out_of_memory);
#if defined(SIGXFSZ)
    // Past a file-size limit a write fails like any other instead of ending
    // the process, so the failure is reported and no temporary file is left.
    const auto previous_action = std::signal(SIGXFSZ, SIG_IGN);
#endif
    const int status = convert(how, context, source, destination, form);
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, previous_action);
#endif
    std::set_new_handler(previous_handler);
    release_reserve();
    return status;
}

}  // namespace glyphmint
