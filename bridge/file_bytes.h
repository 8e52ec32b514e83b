#pragma once
// A whole input file in memory, inflated when it is gzip-compressed (as
// console and X11 fonts are shipped). Whatever the input, no more than the
// caller's limit is ever held, and every failure ends in fatal() with a
// message that names the file.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "model/run_budget.h"

namespace glyphmint {

// Largest font file the bridge reads, before or after inflating: the run
// budget's.
inline constexpr std::size_t FONT_FILE_LIMIT = BUDGET_FILE_BYTES;

// Whether bytes begin as a gzip member does (1F 8B).
bool is_gzip(std::span<const std::uint8_t> bytes);

// The inflated content of the gzip members in bytes, one after another.
// Throws fatal_error "NAME: ..." on damaged or truncated data, or when
// the content would exceed limit bytes (and for any gzip data in a build
// without zlib).
std::vector<std::uint8_t> gunzip(std::span<const std::uint8_t> bytes, const char* name,
                                 std::size_t limit = FONT_FILE_LIMIT);

// No limit on the bytes read but the memory at hand: for the formats read
// whole however long (BDF and TXT, whose readers once took their files a
// block at a time).
inline constexpr std::size_t NO_FILE_LIMIT = SIZE_MAX;

// The file's bytes, inflated when they are gzip data. Throws fatal_error
// "fopen" (in detail "cannot open NAME: REASON") when the file cannot be
// opened, "cannot read NAME: REASON" when it cannot be read, "NAME: ..." when
// it is larger than limit or holds damaged gzip data.
std::vector<std::uint8_t> read_file_bytes(const char* filename,
                                          std::size_t limit = FONT_FILE_LIMIT);

// The file's bytes as it holds them, never inflated; fails as
// read_file_bytes does ("NAME: larger than LIMIT bytes" past limit).
std::vector<std::uint8_t> read_raw_file_bytes(const char* filename,
                                              std::size_t limit = NO_FILE_LIMIT);

// What read_file_bytes makes of bytes a file of that name holds, given in
// memory: "NAME: larger than LIMIT bytes" past limit, else the bytes,
// inflated when they are gzip data.
std::vector<std::uint8_t> file_content(std::vector<std::uint8_t> bytes, const char* name,
                                       std::size_t limit = FONT_FILE_LIMIT);

// Throws "NAME: larger than LIMIT bytes" when bytes are more than limit.
void check_file_size(std::span<const std::uint8_t> bytes, const char* name, std::size_t limit);

}  // namespace glyphmint
