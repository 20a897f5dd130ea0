/*
 * Looks a --graphics word up in the rows of ways_to_draw, after the two words that name no
 * Drawing, and asks a row whether its way can be sent.
 */
#include "device/terminal/graphics_choice.h"

#include "device/terminal/ways_to_draw.h"

namespace device::terminal {

std::optional<GraphicsChoice> parse_graphics_choice(std::string_view word) {
    if (word == "auto") return GraphicsChoice{};
    if (word == "words") return GraphicsChoice{std::nullopt, true};
    for (const WayToDraw& way : ways_to_draw) {
        if (way.word == word) return GraphicsChoice{way.drawing};
    }
    return std::nullopt;
}

bool can_send(Drawing drawing) { return way_of(drawing).sends(); }

}  // namespace device::terminal
