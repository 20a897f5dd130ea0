// The ways the terminal draws the graphics screen, and which one the user chose: exact pixels
// (the kitty graphics protocol or sixel), or characters (braille, or ASCII where the terminal
// takes no UTF-8). Each has its row in ways_to_draw.h.
#pragma once

#include <optional>
#include <string_view>

namespace device::terminal {

// A way of drawing the graphics screen on the terminal.
enum class Drawing { braille, sixel, kitty, ascii };

// What --graphics asks for: a way of drawing, or nothing for "auto" (ASCII in a locale that is
// not UTF-8, else probe the terminal).
struct GraphicsChoice {
    std::optional<Drawing> forced;
    // "words": no drawing at all, but lines of words (see WordsDevice), chosen before any probe.
    bool words = false;
};

// A way's --graphics word, "words" or "auto"; nothing for any other word.
std::optional<GraphicsChoice> parse_graphics_choice(std::string_view word);

// Whether this build can send `drawing` (sixel needs QV_SIXEL).
bool can_send(Drawing drawing);

}  // namespace device::terminal
