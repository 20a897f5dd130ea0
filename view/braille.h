// Braille patterns, U+2800 to U+28FF, as the views draw with them: a cell of 2 x 4 dots, each
// dot a bit of the character's offset from U+2800 (the Unicode numbering of dots 1-8).
#pragma once

#include <cstdint>

namespace view {

inline constexpr char32_t braille_blank = 0x2800;  // no dot lit

// The bit of each dot, indexed [dot row, 0 at the top][dot column, 0 at the left].
inline constexpr std::uint8_t braille_dot[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

inline bool is_braille(char32_t ch) { return ch >= braille_blank && ch <= braille_blank + 0xFF; }

}  // namespace view
