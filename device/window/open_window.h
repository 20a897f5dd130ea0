// The desktop window as the entry opens it: the one call that does not depend on whether this
// build has the window (SDL2) at all.
#pragma once

#include <memory>
#include <string>

#include "pc/device_port.h"

namespace display {

inline constexpr int default_window_scale = 2;
inline constexpr int largest_window_scale = 8;

// Whether this build has the desktop window.
bool has_window_device();

// Opens the window titled "Quentorvallium" at `scale` times the screen's size. Null, with the
// reason in `error`, when there is no display to open it on, or no window in this build.
std::unique_ptr<Device> open_window(int scale, std::string& error);

}  // namespace display
