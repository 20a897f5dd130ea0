// Build helper: converts an 8 x 14 PSF1 console font (plain or gzip-compressed) into the C++ glyph
// table of the screen, one glyph per code page 437 code, found through the font's Unicode table.
//
// usage: psf2glyphs FONT.psf[.gz] OUT.cpp
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/screen.h"

namespace {

constexpr unsigned char psf1_magic[2] = {0x36, 0x04};
constexpr unsigned psf1_mode_512 = 0x01;
constexpr unsigned psf1_mode_has_table = 0x02;
constexpr unsigned psf1_mode_seq = 0x04;
constexpr char16_t table_separator = 0xFFFF;
constexpr char16_t sequence_start = 0xFFFE;
constexpr int glyph_height = pc::cell_height;  // a glyph is a text cell of the screen

// A hollow box: what a code the font does not have looks like.
constexpr unsigned char replacement[glyph_height] = {0x00, 0x00, 0x7E, 0x42, 0x42, 0x42, 0x42,
                                                     0x42, 0x42, 0x42, 0x7E, 0x00, 0x00, 0x00};

std::optional<std::vector<unsigned char>> read_all(const char* path) {
    gzFile file = gzopen(path, "rb");
    if (!file) return std::nullopt;
    std::vector<unsigned char> bytes;
    unsigned char chunk[4096];
    int got = 0;
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = got == 0;
    gzclose(file);
    if (!ok) return std::nullopt;
    return bytes;
}

struct Font {
    std::vector<unsigned char> bitmaps;   // glyph_count glyphs of glyph_height bytes
    std::map<char32_t, int> glyph_index;  // the first glyph that shows each Unicode character
};

// Reads the Unicode table: for each glyph, UCS-2 values, then optional sequences each starting with
// 0xFFFE, then 0xFFFF. Sequences (combining forms) are skipped: one character per cell here.
bool read_table(const std::vector<unsigned char>& bytes, size_t at, int glyph_count, Font& font) {
    for (int glyph = 0; glyph < glyph_count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (at + 2 > bytes.size()) return false;
            const char16_t value = static_cast<char16_t>(bytes[at] | bytes[at + 1] << 8);
            at += 2;
            if (value == table_separator) break;
            if (value == sequence_start) in_sequence = true;
            if (!in_sequence) font.glyph_index.emplace(value, glyph);
        }
    }
    return true;
}

std::optional<Font> parse_psf1(const std::vector<unsigned char>& bytes, std::string& error) {
    if (bytes.size() < 4 || bytes[0] != psf1_magic[0] || bytes[1] != psf1_magic[1]) {
        error = "not a PSF1 font";
        return std::nullopt;
    }
    const unsigned mode = bytes[2];
    if (bytes[3] != glyph_height) {
        error = "glyphs are " + std::to_string(bytes[3]) + " rows high, not " + std::to_string(glyph_height);
        return std::nullopt;
    }
    if (!(mode & (psf1_mode_has_table | psf1_mode_seq))) {
        error = "the font has no Unicode table";
        return std::nullopt;
    }
    const int glyph_count = (mode & psf1_mode_512) ? 512 : 256;
    const size_t table_at = 4 + static_cast<size_t>(glyph_count) * glyph_height;
    if (bytes.size() < table_at) {
        error = "the font file is truncated";
        return std::nullopt;
    }
    Font font;
    font.bitmaps.assign(bytes.begin() + 4, bytes.begin() + static_cast<long>(table_at));
    if (!read_table(bytes, table_at, glyph_count, font)) {
        error = "the font's Unicode table is truncated";
        return std::nullopt;
    }
    return font;
}

// The rows of the glyph for code page 437 code `code`; code 0 is a blank cell.
std::vector<unsigned char> glyph_rows(const Font& font, int code) {
    if (code == 0) return std::vector<unsigned char>(glyph_height, 0);
    const auto found = font.glyph_index.find(pc::cp437_to_unicode(static_cast<std::uint8_t>(code)));
    if (found == font.glyph_index.end()) return {replacement, replacement + glyph_height};
    const auto first = font.bitmaps.begin() + found->second * glyph_height;
    return {first, first + glyph_height};
}

bool write_table(const Font& font, const char* path, const char* source) {
    std::ofstream out(path);
    out << "// Generated at build time from " << source << " by tools/psf2glyphs. Do not edit.\n"
        << "#include \"pc/font.h\"\n\nnamespace pc {\n\n"
        << "const std::array<Glyph, 256> font_glyphs = {{\n";
    char hex[8];
    for (int code = 0; code < 256; ++code) {
        out << "    {{";
        for (unsigned char row : glyph_rows(font, code)) {
            std::snprintf(hex, sizeof hex, "0x%02X,", row);
            out << hex;
        }
        out << "}},\n";
    }
    out << "}};\n\n}  // namespace pc\n";
    return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: psf2glyphs FONT.psf[.gz] OUT.cpp\n");
        return 2;
    }
    const auto bytes = read_all(argv[1]);
    if (!bytes) {
        std::fprintf(stderr, "psf2glyphs: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string error;
    const auto font = parse_psf1(*bytes, error);
    if (!font) {
        std::fprintf(stderr, "psf2glyphs: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!write_table(*font, argv[2], argv[1])) {
        std::fprintf(stderr, "psf2glyphs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
