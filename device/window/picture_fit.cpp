/*
 * Fits the picture to its room in whole numbers, then tells from the resulting placement how it
 * must be scaled; nothing here keeps state.
 */
#include "device/window/picture_fit.h"

#include <algorithm>

#include "pc/screen.h"

namespace device::window {

Size aspect_ratio(Aspect aspect) {
    return aspect == Aspect::four_to_three ? Size{4, 3} : Size{pc::screen_width, pc::screen_height};
}

Placement fit_picture(Size room, Aspect aspect) {
    const Size ratio = aspect_ratio(aspect);
    // Width-bound or height-bound, whichever is smaller; in integers, so that no rounding makes
    // the picture a pixel larger than its room.
    long width = room.width, height = static_cast<long>(room.width) * ratio.height / ratio.width;
    // At 4:3 a room of 1000 x 600 gives height 750, too tall, so height becomes 600, width 800 and
    // x 100.
    if (height > room.height) {
        height = room.height;
        width = static_cast<long>(room.height) * ratio.width / ratio.height;
    }
    // Division can round a side of a tiny room down to 0: 1 x 1 at 4:3 gives height 0.
    width = std::max(width, 1L);
    height = std::max(height, 1L);
    return Placement{static_cast<int>((room.width - width) / 2), static_cast<int>((room.height - height) / 2),
                     static_cast<int>(width), static_cast<int>(height)};
}

Size first_window_size(int scale, Aspect aspect, Size usable) {
    const Size wanted{pc::screen_width * scale, (aspect == Aspect::four_to_three ? 480 : pc::screen_height) * scale};
    if (usable.width <= 0 || usable.height <= 0) return wanted;
    if (wanted.width <= usable.width && wanted.height <= usable.height) return wanted;
    // Scale 2 at 4:3 wants 1280 x 960; a usable 1920 x 900 gives 1200 x 900.
    const Placement fitted = fit_picture(usable, aspect);
    return Size{fitted.width, fitted.height};
}

int enlargement_for(Placement shown) {
    // Both divisions round up: 1200 x 900 needs 2 across but 3 down, so 3.
    const int across = (shown.width + pc::screen_width - 1) / pc::screen_width;
    const int down = (shown.height + pc::screen_height - 1) / pc::screen_height;
    return std::max({across, down, 1});
}

bool is_whole_factor(Placement shown) {
    return shown.width % pc::screen_width == 0 && shown.height == shown.width / pc::screen_width * pc::screen_height;
}

}  // namespace device::window
