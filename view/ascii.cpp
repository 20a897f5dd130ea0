#include "view/ascii.h"

#include <bit>
#include <string_view>

#include "pc/cp437.h"
#include "view/braille.h"

namespace view {
namespace {

// Code page 437 by sixteens, each character by the ASCII one it looks most like. Codes 0x00 to
// 0x1F are the PC's symbols (smileys, suits, arrows), 0x7F is the house.
constexpr std::string_view symbols = " oov***.#o#oodd*><|!PS-|^v><L-^v";
constexpr std::string_view high_half =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--24!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutPTOd8pen"
    "=+><()/=o..vn2# ";
static_assert(symbols.size() == 32 && high_half.size() == 128);

// The mean row of a column's dots, in quarters; -1 when the column has none.
int mean_row(std::uint8_t dots, int column) {
    int sum = 0, count = 0;
    for (int row = 0; row < 4; ++row) {
        if (dots & braille_dot[row][column]) {
            sum += row;
            ++count;
        }
    }
    return count ? sum * 4 / count : -1;
}

int rows_used(std::uint8_t dots) {
    int rows = 0;
    for (int row = 0; row < 4; ++row) rows += (dots & (braille_dot[row][0] | braille_dot[row][1])) != 0;
    return rows;
}

char ascii_of_braille(std::uint8_t dots) {
    const int count = std::popcount(dots);
    if (count == 0) return ' ';
    if (count >= 6) return '#';
    const int left = mean_row(dots, 0), right = mean_row(dots, 1);
    if (count == 1) return (left >= 8 || right >= 8) ? '.' : '\'';
    if (rows_used(dots) == 1) return (left == 12 || right == 12) ? '_' : '-';
    if (left < 0 || right < 0) return '|';
    if (left > right) return '/';
    if (left < right) return '\\';
    return '|';
}

}  // namespace

char ascii_of_cp437(std::uint8_t code) {
    if (code < 0x20) return symbols[code];
    if (code == 0x7F) return '^';
    if (code < 0x80) return static_cast<char>(code);
    return high_half[code - 0x80];
}

char ascii_of(char32_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    if (is_braille(ch)) return ascii_of_braille(static_cast<std::uint8_t>(ch - braille_blank));
    if (const auto code = pc::cp437_from_unicode(ch)) return ascii_of_cp437(*code);
    return ch == 0 ? ' ' : '?';
}

}  // namespace view
