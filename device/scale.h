// How many times a device may enlarge the screen, by a whole factor: the desktop window at its
// first size (--scale), and the terminal's pictures.
#pragma once

namespace device {

inline constexpr int largest_scale = 8;

}  // namespace device
