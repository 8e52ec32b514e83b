#include "page_picture.h"

#include <utility>

#include "formats/png/png_file.h"
#include "picture/raster.h"

namespace glyphmint {

namespace {

page_picture kept;

}  // namespace

const page_picture& last_page_picture() {
    return kept;
}

void forget_page_picture() {
    kept = {};
}

// The page's definition of the PNG writer png_file.h declares: the texts,
// which a canvas cannot carry, are left out.
void write_png_file(const raster& picture, const std::vector<png_text_entry>&, const char*) {
    page_picture taken;
    taken.width = picture.width();
    taken.height = picture.height();
    taken.grey.reserve(static_cast<std::size_t>(picture.width()) *
                       static_cast<std::size_t>(picture.height()));
    for (int y = 0; y < picture.height(); ++y) {
        taken.grey.insert(taken.grey.end(), picture.row(y), picture.row(y) + picture.width());
    }
    kept = std::move(taken);
}

}  // namespace glyphmint
