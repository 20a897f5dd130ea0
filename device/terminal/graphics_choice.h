// The terminal's ways to show the graphics screen, and which one the user chose: exact pixels
// (the kitty graphics protocol or sixel), or characters (braille, or ASCII where the terminal
// takes no UTF-8).
#pragma once

#include <optional>
#include <string_view>

namespace device::terminal {

enum class PixelProtocol { braille, sixel, kitty, ascii };

// What --graphics asks for: a protocol, or nothing for "auto" (ASCII in a locale that is not
// UTF-8, else probe the terminal).
struct GraphicsChoice {
    std::optional<PixelProtocol> forced;
};

// "braille", "sixel", "kitty", "ascii" or "auto"; nothing for any other word.
std::optional<GraphicsChoice> parse_graphics_choice(std::string_view word);

// Whether this build can send `protocol` (sixel needs QV_SIXEL).
bool can_send(PixelProtocol protocol);

}  // namespace device::terminal
