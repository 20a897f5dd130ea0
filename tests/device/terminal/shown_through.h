// The bytes a pixel renderer sends for a screen as the terminal device hands it over: through a
// keeper, which gives the renderer the picture the terminal showed before.
#pragma once

#include <string>

#include "device/screen_keeper.h"
#include "device/terminal/pixel_renderer.h"

// The bytes for `screen` and the damage drawn on it since the last call, which this takes.
inline std::string shown_through(device::ScreenKeeper& keeper, device::terminal::PixelRenderer& renderer,
                                 pc::PixelScreen& screen, const device::terminal::TerminalGeometry& terminal) {
    static const pc::TextScreen text{};
    keeper.presented(pc::Frame{pc::Mode::graphics, screen, text, screen.damage}, pc::Settler{&screen});
    screen.damage.clear();
    const auto update = keeper.show(device::ScreenKeeper::Clock::now());
    return update ? renderer.render(update->pixels, update->before, update->changed, terminal) : "";
}
