// Draws the graphics screen on a terminal as exact pixels: the bytes that bring the image the
// terminal shows to a new frame, sixel or kitty.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/terminal/graphics_choice.h"
#include "device/terminal/terminal_geometry.h"
#include "pc/palette.h"
#include "pc/screen.h"
#include "view/pixel_image.h"

namespace device::terminal {

class PixelRenderer {
public:
    // `protocol` is sixel or kitty; with kitty, `frame_edits` says whether the terminal shows edits
    // of a picture's frame (kitty itself does, Konsole does not).
    // With sixel, `background` is the terminal's background colour, where known (see encode_sixel).
    explicit PixelRenderer(Drawing protocol, bool frame_edits = true, std::optional<pc::Rgb> background = {})
        : protocol_(protocol), frame_edits_(frame_edits), background_(background) {}

    // Forget what the terminal shows: the next render clears it and sends the image whole.
    void invalidate() { sent_scale_ = 0; }

    // The bytes that make the terminal show `screen` from its top-left cell, scaled to fit
    // `terminal` (see image_scale); `damage` holds the cells changed since the last render, and
    // only they are looked at, against `before`, what the terminal shows there (its keeper's
    // copy before the show; null where it is all new: the whole image is sent). Sixel sends only the changed
    // rectangles, each from the corner of the cell where it starts and in tiles of at most 1000 x 1000 pixels (the
    // whole image when the cell size is unknown); kitty sends the whole image once (image 1, placement 1), then only
    // the changed rectangles: as edits of it where the terminal shows them, else as patches over it (image 2, a
    // placement a region's cell, a layer above), cell-aligned, which go when the whole image is sent again. Nothing if
    // nothing changed.
    std::string render(const pc::PixelScreen& screen, const pc::PixelScreen* before, const pc::Damage& damage,
                       const TerminalGeometry& terminal);

private:
    Drawing protocol_;
    bool frame_edits_;
    std::optional<pc::Rgb> background_;
    bool patches_shown_ = false;  // patches of image 2 stand over the picture
    int sent_scale_ = 0;          // the scale of the picture the terminal shows; 0 for none
};

}  // namespace device::terminal
