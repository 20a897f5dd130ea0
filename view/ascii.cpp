#include "view/ascii.h"

#include <bit>
#include <string_view>

#include "pc/cp437.h"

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

constexpr char32_t braille_first = 0x2800;
constexpr char32_t braille_last = 0x28FF;

// Dot bits of a braille character by column (left, right) and row (0 at the top).
constexpr std::uint8_t dot_bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};

// The mean row of a column's dots, in quarters; -1 when the column has none.
int mean_row(std::uint8_t dots, int column) {
    int sum = 0, count = 0;
    for (int row = 0; row < 4; ++row) {
        if (dots & dot_bits[column][row]) {
            sum += row;
            ++count;
        }
    }
    return count ? sum * 4 / count : -1;
}

int rows_used(std::uint8_t dots) {
    int rows = 0;
    for (int row = 0; row < 4; ++row) rows += (dots & (dot_bits[0][row] | dot_bits[1][row])) != 0;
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
    if (ch >= braille_first && ch <= braille_last)
        return ascii_of_braille(static_cast<std::uint8_t>(ch - braille_first));
    if (const auto code = pc::cp437_from_unicode(ch)) return ascii_of_cp437(*code);
    return ch == 0 ? ' ' : '?';
}

}  // namespace view
