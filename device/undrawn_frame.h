// What a device that shows the whole screen as pixels (a desktop window, a canvas) still has to
// bring up to date: it keeps the frame presented last and what changed since it was drawn, so
// that drawing can wait until the program waits for a key and then touch only what changed.
#pragma once

#include <memory>
#include <optional>

#include "pc/device_port.h"
#include "pc/screen.h"

namespace device {

// What to draw to bring a frame into view: the cells of `box` of `pixels` (the graphics screen,
// or the text screen drawn in the font). `changed` marks the cells that changed, all of them for
// a new mode or a new text screen; `box` is their bounding rectangle.
struct PixelUpdate {
    pc::Frame frame;
    const pc::PixelScreen& pixels;
    pc::Damage changed;
    pc::CellRect box{0, 0, pc::text_rows, pc::text_columns};
};

class UndrawnFrame {
public:
    // A new mode: a frame of the mode before is no longer to be drawn, and the next update is
    // the whole screen.
    void mode_changed() {
        frame_.reset();
        undrawn_.clear();
        whole_ = true;
    }

    // Keeps `frame` (valid while the program waits) and adds its damage to what is undrawn.
    void presented(const pc::Frame& frame);

    // Whether a frame has been presented since the last take.
    bool pending() const { return frame_.has_value(); }

    // What to draw to show the frame presented last, and forgets it: the bounding rectangle of
    // the damaged cells on the graphics screen; the whole screen, drawn in the font, when the
    // text screen changed. Nothing when what is shown is already that frame. The update stays
    // valid until the next call.
    std::optional<PixelUpdate> take();

private:
    std::optional<pc::Frame> frame_;
    pc::Damage undrawn_;
    bool whole_ = true;
    pc::TextScreen text_shown_;
    std::unique_ptr<pc::PixelScreen> text_pixels_;
};

}  // namespace device
