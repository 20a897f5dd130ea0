#include "pc/font.h"

#include <map>

namespace display {
namespace {

// Codes in the order in which they claim a glyph that several codes share: printable ASCII first,
// then the rest of the upper half, then the control-code symbols.
std::map<Glyph, std::uint8_t> build_reverse_index() {
    std::map<Glyph, std::uint8_t> index;
    for (int code = 0x20; code < 0x100; ++code) index.emplace(font_glyphs[code], code);
    for (int code = 0x01; code < 0x20; ++code) index.emplace(font_glyphs[code], code);
    return index;
}

}  // namespace

const Glyph& glyph_of(std::uint8_t code) { return font_glyphs[code]; }

std::optional<std::uint8_t> code_of_glyph(const Glyph& glyph) {
    static const std::map<Glyph, std::uint8_t> index = build_reverse_index();
    const auto found = index.find(glyph);
    if (found == index.end()) return std::nullopt;
    return found->second;
}

}  // namespace display
