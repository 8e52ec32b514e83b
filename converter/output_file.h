#pragma once
// The destination of a conversion. A regular file with a single link, or a
// path where nothing is yet, is never written directly: the font goes to a
// fresh temporary file in the same folder, which takes the destination's name
// only once the last write and the close have succeeded; on any failure the
// temporary file is removed and the destination is as it was. Anything else
// (a device, a FIFO, a file with several links, a folder where no temporary
// file can be made) is opened and written in place.

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace glyphmint {

class output_file {
  public:
    // Opens filename for writing; mode is "wb" or "w" (the C library's text
    // mode, with the platform's line ends). A symbolic link stays a link:
    // the file at the end of its chain is the one replaced. Throws
    // fatal_error "fopen" if the destination cannot be opened.
    output_file(const char* filename, const char* mode);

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
    // The stream's buffer, when it has one of its own; it outlives the stream.
    std::unique_ptr<char[]> buffer_;
    std::FILE* stream_ = nullptr;
    // The file that is replaced, the end of a chain of links; empty when the
    // destination is written in place.
    std::string target_;
    // The temporary file, while it exists.
    std::string temp_;
};

}  // namespace glyphmint
