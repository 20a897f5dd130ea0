// Where the screen's picture goes in a window of any size: the shape it is shown at, the largest
// rectangle of that shape that fits, centred, and the whole factor that the sharp two-step
// scaling enlarges by before it smooths down. Plain numbers, so that they are tested without a
// display.
#pragma once

namespace device::window {

// The shape of the picture. The monitor this screen was made for showed its 640 x 350 pixels on
// a 4:3 tube, each pixel 48/35 times as tall as it is wide; square pixels make it 64:35.
enum class Aspect { four_to_three, square };

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Placement {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// The picture's width to height at `aspect`: 4:3, or 640:350.
Size aspect_ratio(Aspect aspect);

// The largest rectangle of `aspect` that fits `room` (at least 1 x 1), centred in it.
Placement fit_picture(Size room, Aspect aspect);

// The window's first client size: `scale` times 640 x 480 at 4:3, or times 640 x 350 at 1:1;
// where that is larger than `usable` (a size of 0 x 0: unknown), the largest of that shape that
// fits `usable` instead.
Size first_window_size(int scale, Aspect aspect, Size usable);

// The smallest whole factor by which 640 x 350 covers `shown` in both directions: the first,
// nearest-neighbour step of the sharp scaling, which the second, linear step then shrinks. Each
// device pixel wholly inside one screen pixel then has that pixel's colour exactly.
int enlargement_for(Placement shown);

// Whether `shown` is exactly 640 x 350 times one whole factor: then nearest neighbour alone
// shows every screen pixel as a block of device pixels of its colour, with no blend at all.
bool is_whole_factor(Placement shown);

}  // namespace device::window
