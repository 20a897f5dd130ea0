#include "pc/font.h"

#include <algorithm>
#include <array>
#include <utility>

#include "pc/small_sort.h"

namespace pc {
namespace {

using Entry = std::pair<Glyph, std::uint8_t>;

// Every glyph with the code that claims it, sorted by glyph for a binary search: where several
// codes share a glyph, printable ASCII claims it first, then the rest of the upper half, then
// the control-code symbols. (A sorted array, not a map: the same search in far less code.)
std::array<Entry, 255> build_reverse_index() {
    std::array<Entry, 255> index{};
    size_t at = 0;
    for (int code = 0x20; code < 0x100; ++code) index[at++] = {font_glyphs[code], static_cast<std::uint8_t>(code)};
    for (int code = 0x01; code < 0x20; ++code) index[at++] = {font_glyphs[code], static_cast<std::uint8_t>(code)};
    // Stable, so that among equal glyphs the order of claiming above stays and the first one wins.
    small_stable_sort(index.begin(), index.end(), [](const Entry& a, const Entry& b) { return a.first < b.first; });
    return index;
}

}  // namespace

const Glyph& glyph_of(std::uint8_t code) { return font_glyphs[code]; }

std::optional<std::uint8_t> code_of_glyph(const Glyph& glyph) {
    static const std::array<Entry, 255> index = build_reverse_index();
    const auto found = std::lower_bound(index.begin(), index.end(), glyph,
                                        [](const Entry& entry, const Glyph& wanted) { return entry.first < wanted; });
    if (found == index.end() || found->first != glyph) return std::nullopt;
    return found->second;
}

}  // namespace pc
