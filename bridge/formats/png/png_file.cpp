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
        std::snprintf(state->message, sizeof state->message, "%s", OUT_OF_MEMORY);
        png_longjmp(png, 1);
    }
}

void on_flush(png_structp) {}

// How a picture is written: one of ink and paper only (a text sample) as
// grey at one bit a pixel; one of four shades or fewer (a sheet: ink,
// paper, its grid and its bars) with a palette of them at two bits a pixel,
// four times fewer bytes to filter and compress than one byte a pixel; any
// other as grey at eight bits.
struct png_form {
    int bit_depth = 8;
    int color_type = PNG_COLOR_TYPE_GRAY;
    std::vector<png_color> palette;
    std::size_t row_bytes = 0;
    std::vector<std::uint8_t> bits;  // the rows below eight bits a pixel
};

// The picture's rows at two bits a pixel, first pixel in the most
// significant bits, each shade given the next index of form's palette the
// first time it is met; false where the picture has more than four shades.
// A font's picture is mostly long runs of paper and rows drawn again at its
// scale, so a row the same as the one before it takes the same bytes, and
// eight pixels the same as the eight before them the same two, without a
// look at each pixel.
bool pack_two_bits(const raster& picture, png_form& form) {
    std::uint8_t index[256];
    std::memset(index, 0xFF, sizeof index);
    const auto index_of = [&](std::uint8_t shade) -> unsigned {
        if (index[shade] == 0xFF) {
            if (form.palette.size() == 4) {
                return 4;
            }
            index[shade] = static_cast<std::uint8_t>(form.palette.size());
            form.palette.push_back({shade, shade, shade});
        }
        return index[shade];
    };
    const auto width = static_cast<std::size_t>(picture.width());
    form.row_bytes = (width + 3) / 4;
    form.bits = alloc_zeroed(form.row_bytes * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.row(y);
        std::uint8_t* out = form.bits.data() + static_cast<std::size_t>(y) * form.row_bytes;
        if (y > 0 && std::memcmp(row, picture.row(y - 1), width) == 0) {
            std::memcpy(out, out - form.row_bytes, form.row_bytes);
            continue;
        }
        std::uint64_t last = 0;
        unsigned last_bits = 0;
        bool have_last = false;
        std::size_t x = 0;
        for (; x + 8 <= width; x += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, row + x, sizeof eight);
            if (!have_last || eight != last) {
                last_bits = 0;
                for (std::size_t k = 0; k < 8; ++k) {
                    const unsigned i = index_of(row[x + k]);
                    if (i == 4) {
                        return false;
                    }
                    last_bits = last_bits << 2 | i;
                }
                last = eight;
                have_last = true;
            }
            out[x / 4] = static_cast<std::uint8_t>(last_bits >> 8);
            out[x / 4 + 1] = static_cast<std::uint8_t>(last_bits);
        }
        for (; x < width; ++x) {
            const unsigned i = index_of(row[x]);
            if (i == 4) {
                return false;
            }
            out[x / 4] = static_cast<std::uint8_t>(out[x / 4] | i << (6 - 2 * (x % 4)));
        }
    }
    return true;
}

// The rows of a black and white picture at one bit a pixel, first pixel in
// the most significant bit, 1 for paper (white) as in a grey PNG.
void pack_one_bit(const raster& picture, png_form& form) {
    form.row_bytes = (static_cast<std::size_t>(picture.width()) + 7) / 8;
    form.bits = alloc_zeroed(form.row_bytes * static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        const std::uint8_t* row = picture.row(y);
        std::uint8_t* out = form.bits.data() + static_cast<std::size_t>(y) * form.row_bytes;
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == PAPER) {
                out[x / 8] = static_cast<std::uint8_t>(out[x / 8] | (0x80u >> (x % 8)));
            }
        }
    }
}

png_form form_of(const raster& picture) {
    png_form form;
    if (!pack_two_bits(picture, form)) {
        return png_form{};
    }
    if (std::all_of(form.palette.begin(), form.palette.end(),
                    [](const png_color& c) { return c.red == INK || c.red == PAPER; })) {
        form.palette.clear();
        form.bit_depth = 1;
        pack_one_bit(picture, form);
    } else {
        form.bit_depth = 2;
        form.color_type = PNG_COLOR_TYPE_PALETTE;
    }
    return form;
}

// The library reports failures by a long jump back into this function, so
// nothing here has a destructor to skip: every buffer belongs to the caller.
// Returns false with state.message set on failure.
bool encode(const raster& picture, const png_form& form, png_text* texts, int text_count,
            png_bytep* rows, encoder_state& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning);
    if (png == nullptr) {
        std::snprintf(state.message, sizeof state.message, "%s", OUT_OF_MEMORY);
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(state.message, sizeof state.message, "%s", OUT_OF_MEMORY);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, on_write, on_flush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width()),
                 static_cast<png_uint_32>(picture.height()), form.bit_depth, form.color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!form.palette.empty()) {
        png_set_PLTE(png, info, form.palette.data(), static_cast<int>(form.palette.size()));
    }
    // A picture of a font is mostly long runs of paper, and a font pixel
    // drawn at scale s repeats its row s times: zlib's fast level 2 packs
    // the runs. The library's choice of filter for each row and the higher
    // levels cost many times as much for a file a third or so smaller.
    // Rows of one or two bits a pixel are left unfiltered, which packs them
    // best and costs least (the 8 x 13 example's sheet: 5805 bytes, where
    // the Up filter at level 2 gives 5628 for 1 % more instructions, and at
    // level 1 5949); rows of eight bits take the Up filter, which makes a
    // repeated row zeros. zlib's hash table at memory level 4 (2K entries,
    // not 32K) costs less to slide along the rows and packs these pictures
    // within 1% as well.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, form.bit_depth < 8 ? PNG_FILTER_NONE : PNG_FILTER_UP);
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
                    const font_destination& to) {
    const char* const filename = to.name();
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
    const png_form form = form_of(picture);
    for (int y = 0; y < picture.height(); ++y) {
        rows[static_cast<std::size_t>(y)] = form.bit_depth < 8
                                                ? const_cast<png_bytep>(form.bits.data()) +
                                                      static_cast<std::size_t>(y) * form.row_bytes
                                                : const_cast<png_bytep>(picture.row(y));
    }

    std::vector<std::uint8_t> bytes;
    encoder_state state;
    state.out = &bytes;
    if (!encode(picture, form, chunks.data(), static_cast<int>(chunks.size()), rows.data(),
                state)) {
        fatal("cannot write %s: %s", filename, state.message);
    }
    output_file file(to, "wb");
    file.write(bytes.data(), bytes.size());
    file.close();
}

}  // namespace glyphmint
