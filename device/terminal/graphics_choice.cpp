/*
 * Parses the user's word separately from asking what the build supports, so "sixel" parses even
 * where can_send refuses it.
 */
#include "device/terminal/graphics_choice.h"

#include "view/sixel_encoder.h"

namespace device::terminal {

std::optional<GraphicsChoice> parse_graphics_choice(std::string_view word) {
    // A choice with nothing forced, as distinct from no choice at all for an unknown word.
    if (word == "auto") return GraphicsChoice{};
    if (word == "braille") return GraphicsChoice{PixelProtocol::braille};
    if (word == "sixel") return GraphicsChoice{PixelProtocol::sixel};
    if (word == "kitty") return GraphicsChoice{PixelProtocol::kitty};
    if (word == "ascii") return GraphicsChoice{PixelProtocol::ascii};
    return std::nullopt;
}

bool can_send(PixelProtocol protocol) { return protocol != PixelProtocol::sixel || view::has_sixel_encoder(); }

}  // namespace device::terminal
