#include "pc/font.h"

#include <algorithm>
#include <array>
#include <utility>

namespace display {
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
    // An insertion sort, once: stable, so that among equal glyphs the order of claiming above
    // stays and the first one wins; and small, where std::stable_sort costs kilobytes of code.
    for (size_t i = 1; i < index.size(); ++i) {
        const Entry entry = index[i];
        size_t j = i;
        for (; j > 0 && entry.first < index[j - 1].first; --j) index[j] = index[j - 1];
        index[j] = entry;
    }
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

}  // namespace display
