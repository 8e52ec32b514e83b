#pragma once
// TrueType fonts built in code for the tests: the few tables FreeType needs
// (head, hhea, maxp, hmtx, loca, glyf, cmap, post), each glyph one
// rectangle, and a character map of groups of code points. Small files that
// ask for as much as a hostile font does: a glyph far larger than its em,
// or one glyph for every code point. Header-only.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace glyphmint_test {

// A rectangle in font units, from (x0, y0) to (x1, y1).
struct truetype_box {
    std::int16_t x0, y0, x1, y1;
};

// Code points first to last mapped to a glyph: with one_glyph (cmap format
// 13) all to glyph, else (format 12) each to the next, from glyph on.
struct truetype_group {
    std::uint32_t first, last, glyph;
};

class truetype_builder {
  public:
    // Glyph 0 is the empty .notdef; glyphs added take 1, 2, ...
    explicit truetype_builder(std::uint16_t units_per_em = 16, std::uint16_t advance = 8)
        : em_(units_per_em), advance_(advance) {
        glyphs_.emplace_back();
    }

    // A glyph that is the filled rectangle box, or empty without one.
    truetype_builder& glyph(std::optional<truetype_box> box) {
        glyphs_.push_back(box);
        return *this;
    }
    truetype_builder& map(truetype_group group) {
        groups_.push_back(group);
        return *this;
    }
    // Format 13: every code of a group maps to its one glyph.
    truetype_builder& one_glyph_groups(bool on = true) {
        one_glyph_ = on;
        return *this;
    }

    std::string build() const {
        const auto count = static_cast<std::uint16_t>(glyphs_.size());
        std::string glyf;
        std::string loca;
        for (const std::optional<truetype_box>& box : glyphs_) {
            u32(loca, static_cast<std::uint32_t>(glyf.size()));
            if (box) {
                glyf += outline(*box);
            }
        }
        u32(loca, static_cast<std::uint32_t>(glyf.size()));

        std::string head;
        u32(head, 0x00010000);  // version
        u32(head, 0x00010000);  // font revision
        u32(head, 0);           // checksum adjustment
        u32(head, 0x5F0F3CF5);  // magic
        u16(head, 0);           // flags
        u16(head, static_cast<std::uint16_t>(em_));
        head += std::string(16, '\0');  // created, modified
        for (const int v : {-em_, -em_, +em_, +em_}) {
            u16(head, static_cast<std::uint16_t>(v));
        }
        u16(head, 0);  // mac style
        u16(head, 8);  // smallest readable size
        u16(head, 2);  // direction hint
        u16(head, 1);  // long offsets in loca
        u16(head, 0);  // glyph data format

        std::string hhea;
        u32(hhea, 0x00010000);
        u16(hhea, static_cast<std::uint16_t>(em_ * 3 / 4));  // ascender
        u16(hhea, static_cast<std::uint16_t>(-(em_ / 4)));   // descender
        u16(hhea, 0);                                        // line gap
        u16(hhea, advance_);                                 // widest advance
        for (int i = 0; i < 3; ++i) {
            u16(hhea, 0);  // bearings, extent
        }
        u16(hhea, 1);  // caret slope rise
        for (int i = 0; i < 7; ++i) {
            u16(hhea, 0);  // caret run and offset, reserved, metric data format
        }
        u16(hhea, count);

        std::string maxp;
        u32(maxp, 0x00010000);
        u16(maxp, count);
        u16(maxp, 4);  // points
        u16(maxp, 1);  // contours
        for (int i = 0; i < 2; ++i) {
            u16(maxp, 0);
        }
        u16(maxp, 2);  // zones
        for (int i = 0; i < 8; ++i) {
            u16(maxp, 0);
        }

        std::string hmtx;
        for (std::uint16_t g = 0; g < count; ++g) {
            u16(hmtx, advance_);
            u16(hmtx, 0);
        }

        std::string groups;
        for (const truetype_group& group : groups_) {
            u32(groups, group.first);
            u32(groups, group.last);
            u32(groups, group.glyph);
        }
        std::string cmap;
        u16(cmap, 0);   // version
        u16(cmap, 1);   // one encoding
        u16(cmap, 3);   // platform: Windows
        u16(cmap, 10);  // encoding: UCS-4
        u32(cmap, 12);  // its subtable's offset
        u16(cmap, one_glyph_ ? 13 : 12);
        u16(cmap, 0);
        u32(cmap, static_cast<std::uint32_t>(16 + groups.size()));
        u32(cmap, 0);  // language
        u32(cmap, static_cast<std::uint32_t>(groups_.size()));
        cmap += groups;

        std::string post;
        u32(post, 0x00030000);  // version 3: no glyph names
        post += std::string(28, '\0');

        // The tables in the order of their tags.
        const std::vector<std::pair<std::string, std::string>> tables = {
            {"cmap", cmap}, {"glyf", glyf}, {"head", head}, {"hhea", hhea},
            {"hmtx", hmtx}, {"loca", loca}, {"maxp", maxp}, {"post", post}};
        std::string file;
        u32(file, 0x00010000);
        const auto n = static_cast<std::uint16_t>(tables.size());
        u16(file, n);
        u16(file, 64);  // search range, entry selector, range shift for 8 tables
        u16(file, 2);
        u16(file, static_cast<std::uint16_t>(16 * n - 64));
        std::string body;
        const std::size_t start = 12 + 16 * tables.size();
        for (const auto& [tag, data] : tables) {
            std::string padded = data + std::string((4 - data.size() % 4) % 4, '\0');
            std::uint32_t sum = 0;
            for (std::size_t i = 0; i < padded.size(); i += 4) {
                sum += static_cast<std::uint32_t>(static_cast<unsigned char>(padded[i]) << 24 |
                                                  static_cast<unsigned char>(padded[i + 1]) << 16 |
                                                  static_cast<unsigned char>(padded[i + 2]) << 8 |
                                                  static_cast<unsigned char>(padded[i + 3]));
            }
            file += tag;
            u32(file, sum);
            u32(file, static_cast<std::uint32_t>(start + body.size()));
            u32(file, static_cast<std::uint32_t>(data.size()));
            body += padded;
        }
        return file + body;
    }

  private:
    static void u16(std::string& out, std::uint16_t v) {
        out += static_cast<char>(v >> 8);
        out += static_cast<char>(v & 0xFF);
    }
    static void u32(std::string& out, std::uint32_t v) {
        u16(out, static_cast<std::uint16_t>(v >> 16));
        u16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    }

    // One contour of four on-curve points round the box, in 16-bit deltas.
    static std::string outline(const truetype_box& b) {
        std::string out;
        for (const std::int16_t v : {std::int16_t{1}, b.x0, b.y0, b.x1, b.y1}) {
            u16(out, static_cast<std::uint16_t>(v));
        }
        u16(out, 3);  // the last point of the contour
        u16(out, 0);  // no instructions
        out += std::string(4, '\x01');
        const int xs[] = {b.x0, b.x0, b.x1, b.x1};
        const int ys[] = {b.y0, b.y1, b.y1, b.y0};
        int at = 0;
        for (const int x : xs) {
            u16(out, static_cast<std::uint16_t>(x - at));
            at = x;
        }
        at = 0;
        for (const int y : ys) {
            u16(out, static_cast<std::uint16_t>(y - at));
            at = y;
        }
        if (out.size() % 2 != 0) {
            out += '\0';
        }
        return out;
    }

    std::int32_t em_;
    std::uint16_t advance_;
    std::vector<std::optional<truetype_box>> glyphs_;
    std::vector<truetype_group> groups_;
    bool one_glyph_ = false;
};

}  // namespace glyphmint_test
