// Writes the seed fonts of the two reader harnesses, built with the fixture
// fonts: <corpus>/fnt_reader/<name> and <corpus>/text_reader/<name>. Small
// binary fonts in both byte orders and with their tables in unusual places,
// and small text fonts that use the format's freedoms; some of each are
// refused, on purpose. fuzz/make_corpus.py compiles and runs it.
// Usage: make_seeds <corpus folder>

#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Relative, so that the program compiles with no include path at all.
#include "../tests/fixture_fonts.h"

namespace {

using glyphmint_fixture::fnt_bytes;
using glyphmint_fixture::txt_lines;

using seed_map = std::map<std::string, std::string>;

// The binary seed font and what a seed changes in it.
struct fnt_seed {
    // Both ends of the code range are inclusive. The offset table has one more entry than there
    // are codes, because the last entry ends the last character.
    std::uint16_t first = 65;
    std::uint16_t last = 68;
    std::optional<std::vector<std::uint16_t>> entries;  // default: 8 columns each
    std::optional<std::string> form;                    // default: a fixed pattern
    // Counted in bytes, not columns: 4 bytes give 32 columns, exactly what the four default
    // characters of 8 columns fill.
    std::uint16_t form_width = 4;
    std::uint16_t form_height = 2;
    bool little = false;
    std::uint16_t point = 10;
    std::string name = "seed";
    std::uint16_t flags = 0;
    std::uint16_t max_cell_width = 8;
    // When set, this goes into both hor_table and off_table, wherever the table itself stands in
    // the file.
    std::optional<std::uint32_t> off_at;
    std::string gap;
    bool form_first = false;
};

// The file of a seed. hor_table holds the offset table's position, as
// older tools write it.
std::string fnt(const fnt_seed& s) {
    std::vector<std::uint16_t> entries;
    if (s.entries) {
        entries = *s.entries;
    } else {
        // Codes 65..68 give 68 - 65 + 2 = 5 entries: 0, 8, 16, 24 and the end at 32.
        for (unsigned i = 0; i < unsigned{s.last} - s.first + 2u; ++i) {
            entries.push_back(static_cast<std::uint16_t>(8 * i));
        }
    }
    std::string form;
    if (s.form) {
        form = *s.form;
    } else {
        // The size follows from form_width and form_height, so a seed that changes only those
        // still gets a form that fits them. The bytes start 5, 22, 39 and wrap at 256: byte 15 is
        // 260 & 0xFF = 4.
        for (std::size_t i = 0; i < std::size_t{s.form_width} * s.form_height; ++i) {
            form.push_back(static_cast<char>((17 * i + 5) & 0xFF));
        }
    }
    // The header takes 88 bytes. The table follows it directly unless the form comes first; then
    // the default form of 8 bytes and no gap put it at 96.
    const std::uint32_t off_at = s.off_at.value_or(
        s.form_first ? static_cast<std::uint32_t>(88 + form.size() + s.gap.size()) : 88);
    fnt_bytes file;
    file.set("font_id", 3).set("point", s.point).name(s.name);
    file.set("first_ade", s.first).set("last_ade", s.last);
    file.set("top", 7).set("ascent", 6).set("half", 4).set("descent", 1).set("bottom", 2);
    file.set("max_char_width", 8).set("max_cell_width", s.max_cell_width).set("flags", s.flags);
    file.set("form_width", s.form_width).set("form_height", s.form_height);
    file.set("hor_table", off_at).entries(entries).form(form).gap(s.gap);
    file.little_endian(s.little).form_first(s.form_first);
    // Set only for an override, so that the other seeds keep the position the builder gives.
    if (s.off_at) {
        file.set("off_table", *s.off_at);
    }
    return file.build();
}

seed_map fnt_seeds() {
    // Each change starts from a fresh default seed, so a seed differs from big_endian only in what
    // its lambda sets.
    const auto with = [](auto change) {
        fnt_seed s;
        change(s);
        return fnt(s);
    };
    const std::string plain = fnt({});
    seed_map seeds;
    seeds["big_endian"] = plain;
    seeds["little_endian"] = with([](fnt_seed& s) { s.little = true; });
    seeds["gap_between_tables"] = with([](fnt_seed& s) { s.gap = std::string(5, '\xAA'); });
    seeds["form_before_table"] = with([](fnt_seed& s) { s.form_first = true; });
    // The third entry belongs to code 67 (65 + 2); code 68 goes on at column 16.
    seeds["absent_codes"] = with([](fnt_seed& s) { s.entries = {{0, 8, 0xFFFF, 16, 24}}; });
    // Here 0xFFFF stands in the entry after the last code, so the width of code 68 has no end to
    // be taken from.
    seeds["absent_end"] = with([](fnt_seed& s) { s.entries = {{0, 8, 16, 20, 0xFFFF}}; });
    // The default entries still run to column 32, although the form has no columns.
    seeds["empty_form"] = with([](fnt_seed& s) {
        s.form_width = 0;
        s.form = "";
    });
    seeds["no_rows"] = with([](fnt_seed& s) {
        s.form_height = 0;
        s.form = "";
    });
    seeds["printable_range"] = with([](fnt_seed& s) {
        s.first = 32;
        s.last = 126;
        // The optional starts without a value, so it needs an empty vector before anything is
        // pushed through it.
        s.entries = std::vector<std::uint16_t>();
        // Codes 32..126 are 95 characters and need 96 entries. The last is 6 * 95 = 570, within
        // the 72 * 8 = 576 columns of the form.
        for (std::uint16_t i = 0; i < 96; ++i) {
            s.entries->push_back(static_cast<std::uint16_t>(6 * i));
        }
        s.form_width = 72;
        s.form_height = 4;
    });
    seeds["wide_form"] = with([](fnt_seed& s) {
        s.first = 0;
        s.last = 3;
        // Each character is 300 columns wide, more than a byte can hold, and the end at 1200 meets
        // the 150 * 8 columns exactly.
        s.entries = {{0, 300, 600, 900, 1200}};
        s.form_width = 150;
        s.form_height = 3;
    });
    // The low byte of 144 is 0x90, outside the 0x01..0x7F by which the round trip harness expects
    // big-endian order to be recognised.
    seeds["point_144"] = with([](fnt_seed& s) { s.point = 144; });
    // The 32 characters leave no room for a NUL in the name field.
    seeds["name_full"] = with([](fnt_seed& s) { s.name = std::string(32, 'N'); });
    seeds["name_escapes"] = with([](fnt_seed& s) { s.name = "A\"B\\C\xe9\x01"; });
    // The last character ends at column 40, but the form has only 32 columns.
    seeds["runs_past_form"] = with([](fnt_seed& s) { s.entries = {{0, 8, 16, 24, 40}}; });
    // The three cuts rest on the layout of the plain seed: header in bytes 0..87, table in 88..97,
    // form in 98..105. They end one byte before the header is whole, after 7 of the table's 10
    // bytes, and one byte before the end of the form.
    seeds["short_header"] = plain.substr(0, 87);
    seeds["short_table"] = plain.substr(0, 95);
    seeds["short_form"] = plain.substr(0, plain.size() - 1);
    seeds["horizontal_offsets"] = with([](fnt_seed& s) { s.flags = 2; });
    seeds["one_code"] = with([](fnt_seed& s) {
        s.last = 65;
        s.entries = {{0, 8}};
    });
    seeds["cell_40"] = with([](fnt_seed& s) { s.max_cell_width = 40; });
    // As a signed 32-bit number this position is negative.
    seeds["seek_negative"] = with([](fnt_seed& s) { s.off_at = 0x80000000u; });
    return seeds;
}

using block = std::pair<std::string, std::vector<std::string>>;  // heading value, rows

// The text seed font: codes 32..126 of three rows, every header field on
// its line in the writer's layout.
txt_lines text_header(unsigned height = 3) {
    glyphmint::font_record font;
    font.font_id = 3;
    font.point = 10;
    font.name = {'s', 'e', 'e', 'd'};
    font.first_ade = 32;
    font.last_ade = 126;
    font.top = 7;
    font.ascent = 6;
    font.half = 4;
    font.descent = 1;
    font.bottom = 2;
    font.max_char_width = 8;
    font.max_cell_width = 8;
    font.thicken = 1;
    font.ul_size = 1;
    font.lighten = 0x5555;
    font.skew = 0x5555;
    font.form_height = static_cast<std::uint16_t>(height);
    return txt_lines(font);
}

// The text of a font with the given blocks; with comments, comment lines
// stand before the first line, after the name line and after every block's
// rows.
std::string text_font(txt_lines lines, const std::vector<block>& blocks,
                      const std::string& end = "\n", bool comments = false) {
    // The lines come in by value, so the header a caller passes stays unchanged for its next seed.
    if (comments) {
        lines.insert_before("GDOSFONT", "# made by make_corpus.py");
        lines.insert_before("first_ade", "#comment");
    }
    for (const auto& [heading, rows] : blocks) {
        std::vector<std::string> body = rows;
        if (comments) {
            body.push_back("# end of " + heading);
        }
        lines.character("char " + heading, body);
    }
    return lines.end_font().text(end);
}

// The text must contain from: otherwise find returns npos and replace throws std::out_of_range.
// Only the first occurrence changes.
std::string replaced_once(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

seed_map text_seeds() {
    const block a{"'A'", {"..X..", ".X.X.", "XXXXX"}};
    const block b{"0x42", {"XXXX.", "XXX..", "XXXX."}};
    const block blank{"' '", {"...", "...", "..."}};
    const block quote{"'\\''", {"X", "X", "."}};
    const block slash{"'\\\\'", {"X..", ".X.", "..X"}};
    const block high{"0xe9", {"XX", "..", "XX"}};
    const txt_lines header = text_header();
    seed_map seeds;
    seeds["three_chars"] = text_font(header, {blank, a, b});
    seeds["crlf"] = text_font(header, {a, b}, "\r\n");
    seeds["comments"] = text_font(header, {a}, "\n", true);
    // The headings mix quoted, octal and decimal codes, and they are out of code order: 39, 92, 65
    // (0101), 67.
    seeds["literals"] = text_font(header, {quote, slash, {"0101", a.second}, {"67", b.second}});
    // Code 0xe9 is 233, past the header's usual last code 126, so the range is widened.
    seeds["high_codes"] =
        text_font(txt_lines(header).value("first_ade", "0").value("last_ade", "255"), {high});
    seeds["duplicate_code"] = text_font(header, {a, {"65", {"X....", ".....", "....X"}}});
    seeds["no_chars"] = text_font(header, {});
    seeds["no_rows"] = text_font(text_header(0), {{"'A'", {}}, {"'B'", {}}});
    seeds["one_char"] =
        text_font(txt_lines(header).value("first_ade", "65").value("last_ade", "65"), {a});
    // In the file the name reads "A\042B\\\351\n\t", with octal escapes beside the short ones.
    seeds["name_escapes"] =
        text_font(txt_lines(header).value("name", "\"A\\042B\\\\\\351\\n\\t\""), {a});
    // Octal 040, hexadecimal 0x7e and '\b' are 32, 126 and 8, the values the header already has;
    // only their spelling is new.
    seeds["numbers_in_every_form"] = text_font(txt_lines(header)
                                                   .value("first_ade", "040")
                                                   .value("last_ade", "0x7e")
                                                   .value("max_cell_width", "'\\b'")
                                                   .value("flags", "'\\0'"),
                                               {a});
    // 39 pairs and the final X make 79 columns, the widest character the text reader harness
    // expects to read back exactly.
    std::string alternating;
    for (int i = 0; i < 39; ++i) {
        alternating += "X.";
    }
    seeds["wide_rows"] =
        text_font(txt_lines(header).value("max_cell_width", "1"),
                  {{"'W'", {std::string(79, 'X'), std::string(79, '.'), alternating + "X"}}});
    seeds["bad_row_lengths"] = text_font(header, {{"'A'", {"XX", "XXX", "XX"}}});
    seeds["bad_range"] =
        text_font(txt_lines(header).value("first_ade", "300").value("last_ade", "20"), {a});
    // This is 2^32 - 1, which a signed 32-bit number cannot hold.
    seeds["char_out_of_range"] = text_font(header, {{"4294967295", a.second}});
    // The search text includes the line feed, so it matches only a font written with plain "\n"
    // line ends.
    seeds["empty_line"] = replaced_once(text_font(header, {a}), "endchar\n", "endchar\n\n");
    seeds["long_line"] =
        replaced_once(text_font(header, {a}), "top 7", "top 7" + std::string(80, ' ') + "#");
    return seeds;
}

// The folder must exist, since fopen creates only the file. The first failure stops the run and
// leaves the seeds already written in place.
bool write_seeds(const std::string& folder, const seed_map& seeds) {
    for (const auto& [name, bytes] : seeds) {
        const std::string path = folder + "/" + name;
        // Binary mode keeps the bytes as built; a text mode could change the line ends that the
        // crlf seed is about.
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr) {
            std::perror(path.c_str());
            return false;
        }
        // The result is kept until after fclose, so the file is closed even when the write fell
        // short. A failing fclose counts too, because buffered bytes may reach the disk only then.
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (std::fclose(out) != 0 || !written) {
            std::perror(path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make_seeds <corpus folder>\n", stderr);
        return 2;
    }
    const std::string corpus = argv[1];
    // The text seeds are not written when the binary ones fail.
    const bool ok = write_seeds(corpus + "/fnt_reader", fnt_seeds()) &&
                    write_seeds(corpus + "/text_reader", text_seeds());
    return ok ? 0 : 1;
}
