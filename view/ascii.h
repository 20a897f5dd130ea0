// The nearest ASCII character to what a cell shows, for terminals that take nothing else.
#pragma once

#include <cstdint>

namespace view {

// Printable ASCII stays as it is. A code page 437 character becomes the ASCII character it
// looks most like: box lines "-", "=", "|" and "+" at corners and joins, shades and blocks "#",
// accented letters their base letter. A braille character (a cell of line pixels) becomes the
// stroke its dots draw: "-" or "_" across, "|" down, "/" and "\" slanting, "." or "'" for a dot,
// "#" where most dots are set. Anything else is "?".
char ascii_of(char32_t ch);

// The ASCII character for code page 437 code `code`.
char ascii_of_cp437(std::uint8_t code);

}  // namespace view
