/*
 * Turns each screen update into terminal bytes through the pixel or the cell renderer and returns
 * them for the caller to send, keeping the character view in cells_ between shows.
 */
#include "device/terminal/shown_screen.h"

#include <utility>

#include "view/kitty_encoder.h"

namespace device::terminal {

void ShownScreen::use(TerminalRenderer cells_renderer, PixelRenderer pixel_renderer) {
    cells_renderer_ = std::move(cells_renderer);
    pixel_renderer_ = std::move(pixel_renderer);
    invalidate();
}

std::string ShownScreen::show(const ScreenKeeper::Update& update, Drawing as, const TerminalGeometry& geometry) {
    shown_as_ = as;
    // Pictures leave cells_ untouched, so it misses these changes until invalidate() has it
    // rebuilt.
    if (!shows_characters(as)) return pixel_renderer_.render(update.pixels, update.before, update.changed, geometry);
    if (cells_valid_) {
        update_cells(cells_, update.pixels, update.changed);
    } else {
        cells_ = view::view_cells(update.pixels);
        cells_valid_ = true;
    }
    return cells_renderer_.render(cells_);
}

std::string ShownScreen::rest_cursor_at(int row) {
    return shows_characters(shown_as_) && cells_valid_ ? cells_renderer_.rest_at(row) : "";
}

std::string ShownScreen::show_blank() {
    // The blank is not copied into cells_: the next show in characters converts the whole screen,
    // and until then rest_cursor_at() gives nothing.
    cells_valid_ = false;
    return cells_renderer_.render(view::CellView{});
}

std::string ShownScreen::removal_of_all_pictures() {
    return view::kitty_delete() + view::kitty_delete(view::kitty_patch_id);
}

std::string ShownScreen::remove_pictures() const {
    return shown_as_ == Drawing::kitty ? removal_of_all_pictures() : "";
}

// shown_as_ is kept, so remove_pictures() still works after this.
void ShownScreen::invalidate() {
    cells_renderer_.invalidate();
    pixel_renderer_.invalidate();
    cells_valid_ = false;
}

}  // namespace device::terminal
