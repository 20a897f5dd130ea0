// Code page 437, the PC's character set, and its Unicode equivalents.
#pragma once

#include <cstdint>
#include <optional>

namespace pc {

// The Unicode character that code page 437 code `code` shows. Code 0 gives U+0000 (a blank cell).
char32_t cp437_to_unicode(std::uint8_t code);

// The code page 437 code that shows `ch`, if there is one. U+0000 has none.
std::optional<std::uint8_t> cp437_from_unicode(char32_t ch);

}  // namespace pc
