#include "view/ascii.h"

#include <gtest/gtest.h>

#include "view/braille.h"

namespace {

using view::ascii_of;

TEST(Ascii, CodePageCharactersByTheirNearestAscii) {
    // U'€' is not in code page 437 and expects '?', while character 0 expects a space.
    const std::pair<char32_t, char> cases[] = {{U'A', 'A'}, {U' ', ' '}, {U'╔', '+'}, {U'═', '='}, {U'║', '|'},
                                               {U'╝', '+'}, {U'─', '-'}, {U'│', '|'}, {U'┼', '+'}, {U'▓', '#'},
                                               {U'█', '#'}, {U'é', 'e'}, {U'Ñ', 'N'}, {U'£', 'L'}, {U'°', 'o'},
                                               {U'☺', 'o'}, {U'€', '?'}, {0, ' '}};
    for (const auto& [ch, ascii] : cases) EXPECT_EQ(ascii_of(ch), ascii) << static_cast<unsigned>(ch);
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code) {
        const char ch = view::ascii_of_cp437(static_cast<std::uint8_t>(code));
        EXPECT_TRUE(ch >= 0x20 && ch < 0x7F) << code;
    }
}

// Braille dots: 1 2 3 7 down the left column, 4 5 6 8 down the right (bits 0-7 in that order).
TEST(Ascii, BrailleCellsByTheStrokeTheirDotsDraw) {
    const std::pair<unsigned, char> cases[] = {{0x00, ' '},
                                               {0x02 | 0x10, '-'},         // across the middle
                                               {0x40 | 0x80, '_'},         // across the bottom
                                               {0x01 | 0x02 | 0x04, '|'},  // down the left
                                               {0x40 | 0x20 | 0x08, '/'},  // bottom left to top right
                                               {0x01 | 0x10 | 0x80, '\\'},
                                               {0x40, '.'},
                                               {0x08, '\''},
                                               {0xFF, '#'}};
    // Each pattern is an offset from the blank cell, so 0x00 tests the blank itself.
    for (const auto& [dots, ascii] : cases) EXPECT_EQ(ascii_of(view::braille_blank + dots), ascii) << dots;
}

}  // namespace
