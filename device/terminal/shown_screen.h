// What the terminal shows of the graphics screen: the cells or the pixels last sent, by the
// renderer that sent them, and the one way to forget it all. The terminal device draws the
// program's frames through it, and forgets what it shows (a resize, a resume, a new mode)
// through invalidate() alone.
#pragma once

#include <string>

#include "device/screen_keeper.h"
#include "device/terminal/graphics_choice.h"
#include "device/terminal/pixel_renderer.h"
#include "device/terminal/terminal_geometry.h"
#include "device/terminal/terminal_renderer.h"
#include "device/terminal/ways_to_draw.h"
#include "pc/screen.h"
#include "view/cell_view.h"

namespace device::terminal {

// Whether `drawing` shows the screen as characters (braille, ASCII), not as pixels.
inline bool shows_characters(Drawing drawing) { return !way_of(drawing).pictures; }

class ShownScreen {
public:
    explicit ShownScreen(ColourMode colours) : cells_renderer_(colours) {}

    // The renderers that the terminal's answers chose (see TerminalDevice::start); what is
    // shown is forgotten.
    void use(TerminalRenderer cells_renderer, PixelRenderer pixel_renderer);

    // The bytes that bring the terminal to the keeper's `update` shown `as` characters or
    // pictures at `geometry` (the whole of it after invalidate).
    std::string show(const ScreenKeeper::Update& update, Drawing as, const TerminalGeometry& geometry);
    // Where the screen is shown in characters, the bytes that leave the cursor at the start of
    // `row` (see TerminalRenderer::rest_at); else nothing.
    std::string rest_cursor_at(int row);

    // The bytes of a clean black screen of cells, for a graphics mode without a frame yet.
    std::string show_blank();

    // The bytes that remove the kitty pictures, where they were what was shown last.
    std::string remove_pictures() const;

    // The bytes that remove every kitty picture the screen may show (the image and its patches),
    // whatever was shown last: what the terminal is sent as the program leaves it.
    static std::string removal_of_all_pictures();

    // What the screen was last shown as.
    Drawing shown_as() const { return shown_as_; }

    // Forget what the terminal shows: the next show draws the whole screen.
    void invalidate();

private:
    TerminalRenderer cells_renderer_;
    PixelRenderer pixel_renderer_{Drawing::braille};
    view::CellView cells_{};  // the screen as cells, kept up to date cell by cell while valid
    bool cells_valid_ = false;
    Drawing shown_as_ = Drawing::braille;
};

}  // namespace device::terminal
