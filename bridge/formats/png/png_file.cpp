#include "formats/png/png_file.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

#include "failure.h"
#include "output_file.h"

namespace glyphmint {

namespace {

// What the library's callbacks tell the encoder: where the bytes go, and the
// first failure.
struct encoder_state {
    std::vector<std::uint8_t>* out = nullptr;
    char message[200] = {};
};

void on_error(png_structp png, png_const_charp message) {
    auto* state = static_cast<encoder_state*>(png_get_error_ptr(png));
    std::snprintf(state->message, sizeof state->message, "PNG: %s", message);
    png_longjmp(png, 1);
}

// Our pictures never give the library a reason to warn.
void on_warning(png_structp, png_const_charp) {}

bool append(std::vector<std::uint8_t>& out, const png_bytep data, std::size_t size) noexcept {
    try {
        out.insert(out.end(), data, data + size);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void on_write(png_structp png, png_bytep data, std::size_t size) {
    auto* state = static_cast<encoder_state*>(png_get_error_ptr(png));
    if (!append(*state->out, data, size)) {
        std::snprintf(state->message, sizeof state->message, "memory");
        png_longjmp(png, 1);
    }
}

void on_flush(png_structp) {}

// True when every pixel is INK or PAPER, as in a text sample: such a
// picture is written with one bit a pixel, eight times fewer bytes to filter
// and compress than one byte a pixel.
bool black_and_white(const raster& picture) {
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.row(y);
        const std::uint8_t* end = row + picture.width();
        if (std::find_if(row, end, [](std::uint8_t shade) {
                return shade != INK && shade != PAPER;
            }) != end) {
            return false;
        }
    }
    return true;
}

// The rows of a black and white picture at one bit a pixel, first pixel in
// the most significant bit, 1 for paper (white) as in a grey PNG; each row
// row_bytes long.
std::vector<std::uint8_t> one_bit_rows(const raster& picture, std::size_t row_bytes) {
    std::vector<std::uint8_t> bits =
        alloc_zeroed(row_bytes * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.row(y);
        std::uint8_t* out = bits.data() + static_cast<std::size_t>(y) * row_bytes;
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == PAPER) {
                out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (0x80u >> (x % 8)));
            }
        }
    }
    return bits;
}

// The library reports failures by a long jump back into this function, so
// nothing here has a destructor to skip: every buffer belongs to the caller.
// Returns false with state.message set on failure.
bool encode(const raster& picture, int bit_depth, png_text* texts, int text_count, png_bytep* rows,
            encoder_state& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (png == nullptr) {
        std::snprintf(state.message, sizeof state.message, "memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(state.message, sizeof state.message, "memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, on_write, on_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                 static_cast<png_uint_32>(picture.height()), bit_depth, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A picture of a font is mostly long runs of paper, and a font pixel
    // drawn at scale s repeats its row s times: the Up filter makes a
    // repeated row zeros, and zlib's fast level 2 packs the runs. The
    // library's choice of filter for each row and the higher levels cost
    // many times as much for a file a third or so smaller. Rows of one bit
    // a pixel are left unfiltered, which packs them best. zlib's hash table
    // at memory level 4 (2K entries, not 32K) costs less to slide along the
    // rows and packs these pictures within 1% as well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, bit_depth == 1 ? PNG_FILTER_NONE : PNG_FILTER_UP);
    png_set_compression_level(png, 2);
    png_set_compression_mem_level(png, 4);
    if (text_count > 0) {
        png_set_text(png, info, texts, text_count);
    }
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

std::string png_latin1_text(std::string_view bytes) {
    std::string text;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        const bool printable = (b >= 0x20 && b <= 0x7E) || b >= 0xA1 || b == '\n';
        text.push_back(printable ? c : '?');
    }
    return text;
}

void write_png_file(const raster& picture, const std::vector<picture_text>& texts,
                    const char* filename) {
    if (picture.width() == 0 || picture.height() == 0) {
        fatal_in_file("PNG: a picture of %d x %d pixels", picture.width(), picture.height());
    }
    std::vector<std::string> keys;
    std::vector<std::string> values;
    for (const picture_text& entry : texts) {
        keys.push_back(png_latin1_text(entry.keyword.substr(0, 79)));
        values.push_back(png_latin1_text(entry.text));
    }
    std::vector<png_text> chunks(texts.size());
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        chunks[i].compression = PNG_TEXT_COMPRESSION_NONE;
        chunks[i].key = keys[i].data();
        chunks[i].text = values[i].data();
        chunks[i].text_length = values[i].size();
    }
    // The library takes rows as writable pointers; it only reads them.
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height()));
    const bool one_bit = black_and_white(picture);
    const std::size_t row_bytes = (static_cast<std::size_t>(picture.width()) + 7) / 8;
    std::vector<std::uint8_t> bits;
    if (one_bit) {
        bits = one_bit_rows(picture, row_bytes);
    }
    for (int y = 0; y < picture.height(); ++y) {
        rows[static_cast<std::size_t>(y)] =
            one_bit ? bits.data() + static_cast<std::size_t>(y) * row_bytes
                    : const_cast<png_bytep>(picture.row(y));
    }

    std::vector<std::uint8_t> bytes;
    encoder_state state;
    state.out = &bytes;
    if (!encode(picture, one_bit ? 1 : 8, chunks.data(), static_cast<int>(chunks.size()),
                rows.data(), state)) {
        fatal("cannot write %s: %s", filename, state.message);
    }
    output_file file(filename, "wb");
    file.write(bytes.data(), bytes.size());
    file.close();
}

}  // namespace glyphmint
