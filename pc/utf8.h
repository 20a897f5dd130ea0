// UTF-8, as terminals and text files speak it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace pc {

// Appends `ch` in UTF-8.
void append_utf8(std::string& out, char32_t ch);

// The character that starts `text` and how many bytes it takes, or nothing when `text` does
// not start with a whole, valid UTF-8 sequence (overlong forms and surrogates are invalid).
struct Decoded {
    char32_t ch;
    std::size_t length;
};
std::optional<Decoded> decode_utf8(std::string_view text);

}  // namespace pc
