// Each way the terminal draws the graphics screen, in one row: its --graphics word, whether this
// build can send it, what in the probe's replies shows that the terminal draws it, and what
// draws it. Adding a way is adding its row, its encoder, its tests and its words in the docs.
#pragma once

#include <string_view>

#include "device/terminal/graphics_choice.h"
#include "device/terminal/graphics_probe.h"
#include "device/terminal/terminal_renderer.h"

namespace device::terminal {

struct WayToDraw {
    Drawing drawing;
    std::string_view word;  // its --graphics word
    bool (*sends)();        // whether this build can send it
    // Whether the probe's replies show that the terminal draws it; null for a way the probe
    // never chooses (ASCII comes of a locale without UTF-8).
    bool (*shown_by)(const ProbeReplies&);
    bool pictures;            // drawn as pictures by the pixel renderer, else as characters:
    CharacterSet characters;  // by the cell renderer, in these characters
};

// Whether this build sends a way: every build, or only one with the sixel encoder.
bool every_build_sends();
bool sixel_encoder_built();

// In the order the probe prefers them: the first whose replies show it is chosen.
inline constexpr WayToDraw ways_to_draw[] = {
    {Drawing::kitty, "kitty", every_build_sends, [](const ProbeReplies& replies) { return replies.kitty_ok; }, true,
     CharacterSet::utf8},
    {Drawing::sixel, "sixel", sixel_encoder_built, [](const ProbeReplies& replies) { return replies.sixel; }, true,
     CharacterSet::utf8},
    {Drawing::braille, "braille", every_build_sends, [](const ProbeReplies&) { return true; }, false,
     CharacterSet::utf8},
    {Drawing::ascii, "ascii", every_build_sends, nullptr, false, CharacterSet::ascii},
};

// The row of `drawing`.
const WayToDraw& way_of(Drawing drawing);

// The way the probe's `replies` show, as the table's order prefers.
Drawing drawing_shown_by(const ProbeReplies& replies);

}  // namespace device::terminal
