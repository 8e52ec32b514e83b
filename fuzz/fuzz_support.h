#pragma once
// Helpers shared by the fuzz harnesses: one scratch file per process and
// purpose (glyphmint's readers take paths), checks that abort with a
// message so that libFuzzer keeps the input, and the record invariants that
// every reader promises.

#include <cstddef>
#include <cstdint>
#include <string>

#include "font_record.h"

// The entry every harness defines; libFuzzer's main or the replay main
// (replay_main.cpp) calls it once per input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace glyphmint_fuzz {

// A path in /dev/shm (or the temporary folder) unique to this process, removed
// at exit. The same stem and extension give the same path within one process.
std::string scratch_path(const char* stem, const char* extension);

void write_bytes(const std::string& path, const std::uint8_t* data, std::size_t size);
std::string read_bytes(const std::string& path);

// Prints what went wrong and aborts: a finding.
[[noreturn]] void fail(const char* what);

inline void expect(bool ok, const char* what) {
    if (!ok) {
        fail(what);
    }
}

// The promises every reader makes about the record it returns.
void check_invariants(const glyphmint::font_record& font);

// How both text-like readers pack the form: present characters side by side
// from column 0 in code order, none wider than widest, the end entry and
// form_width just past the last, and no pixel set after it. A character may
// be 0 columns wide even where the form has rows: a text row that begins
// with a NUL byte has no cells.
void check_packing(const glyphmint::font_record& font, unsigned widest);

// Writes font in all three forms to the given paths; a writer that refuses a
// font some reader accepted is a finding (which names that reader).
void write_all_forms(const glyphmint::font_record& font, const std::string& as_fnt,
                     const std::string& as_txt, const std::string& as_c, const char* refusal);

// Writes font in all three forms to memory, as files named STEM.fnt, .txt
// and .c would be written; a writer that refuses a font some reader accepted
// is a finding (which names that reader).
void write_all_forms_in_memory(const glyphmint::font_record& font, const char* stem,
                               const char* refusal);

// Header fields, name bytes up to the first NUL, widths of the code range,
// offsets of the code range and its end entry, form size and form bytes.
bool same_font(const glyphmint::font_record& a, const glyphmint::font_record& b);

}  // namespace glyphmint_fuzz
