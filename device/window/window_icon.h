// The desktop window's icon, the page's icon drawn small: palette indices of the screen's
// colours, row by row. The build draws it (make_icons --window-icon) into a source of its own.
#pragma once

namespace device::window {

inline constexpr int window_icon_side = 64;

extern const unsigned char window_icon[window_icon_side * window_icon_side];

}  // namespace device::window
