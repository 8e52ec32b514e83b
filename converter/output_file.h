#pragma once
// The destination of a conversion. A regular file with a single link, or a
// path where nothing is yet, is replaced by a fresh temporary file in the
// same folder once its last write and close have succeeded, or left exactly
// as it was. Only what a rename can't replace (a device, a FIFO, a file with
// several links) and a file in a folder where the user may not create files
// are written in place.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace glyphmint {

// Where a writer puts what it writes: a file of that path, made through
// output_file as every destination of a conversion is, or bytes in memory
// that a caller reads back (a check that what is written reads again), with
// a name for the messages. A path converts to a destination of itself.
class font_destination {
  public:
    font_destination(const char* path) : name_(path), path_(path) {}
    font_destination(const char* name, std::vector<std::uint8_t>& memory)
        : name_(name), memory_(&memory) {}

    // The name messages give the destination.
    const char* name() const { return name_; }
    // The file's path; nullptr for bytes in memory.
    const char* path() const { return path_; }
    // The bytes in memory, or nullptr for a file.
    std::vector<std::uint8_t>* memory() const { return memory_; }

  private:
    const char* name_;
    const char* path_ = nullptr;
    std::vector<std::uint8_t>* memory_ = nullptr;
};

class output_file {
  public:
    // Opens filename for writing; mode is "wb" or "w" (the C library's text
    // mode, with the platform's line ends). A symbolic link stays a link:
    // the file at the end of its chain is the one replaced. Throws
    // fatal_error "fopen" if the destination cannot be opened, or if its
    // temporary file cannot be made for any reason but the folder's
    // permissions (no room, no inode, no descriptor): nothing is touched.
    // Each failure's detailed form names filename, what failed and why.
    // While the temporary file exists, a signal left to its default action
    // that would end the process removes it first; the handler then stays
    // installed for the process's next file, and with none it hands the
    // signal on to the default action.
    output_file(const char* filename, const char* mode);

    // The file of to's path, as above, or to's bytes in memory, emptied
    // first, which every write extends and nothing else changes; a write
    // that finds no memory throws std::bad_alloc.
    output_file(const font_destination& to, const char* mode);

    // A file that was not closed (a failure is unwinding past it) is closed;
    // its temporary file is removed, or, written in place, it stays as far as
    // it was written.
    ~output_file();

    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Throws fatal_error "write" if the stream takes fewer bytes.
    void write(const void* data, std::size_t size);
    void write(std::string_view text) { write(text.data(), text.size()); }

    // Closes the stream and puts the new file in the destination's place.
    // Throws fatal_error "fclose" if the close fails or the new file cannot
    // take the destination's name.
    void close();

  private:
    // Opens the file as the constructor of a path says.
    void open(const char* filename, const char* mode);

    // The destination as the caller named it, for messages.
    std::string name_;
    // The bytes in memory written to instead of a file, or nullptr.
    std::vector<std::uint8_t>* memory_ = nullptr;
    // The stream's buffer, when it has one of its own; it outlives the stream.
    std::unique_ptr<char[]> buffer_;
    std::FILE* stream_ = nullptr;
    // The file that is replaced, the end of a chain of links; empty when the
    // destination is written in place.
    std::string target_;
    // The temporary file, while it exists.
    std::string temp_;
    // Where the system has handles of folders, the folder both are in, open
    // while the temporary file exists; the two names above are then names in
    // it, so that a folder path of any length takes a temporary file. -1
    // otherwise, and the names are paths.
    int folder_ = -1;
};

}  // namespace glyphmint
