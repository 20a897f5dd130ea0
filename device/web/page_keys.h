// Keys typed on the web page (a KeyboardEvent's `key`) as the PC console's key codes, the same
// codes the terminal device delivers.
#pragma once

#include <optional>
#include <string_view>

#include "pc/device_port.h"

namespace device::web {

// The key named `name`: Enter 13, Escape 27, Backspace 8, Tab 9 (with `shift`, Shift+Tab as
// an extended key); arrows, Home, End, PageUp, PageDown, Insert, Delete and F1 to F10 as
// extended keys with their PC scan code; one character as its code page 437 code. Nothing for
// any other key (F11, F12, modifiers, a character code page 437 lacks), which the browser keeps.
std::optional<pc::Key> page_key(std::string_view name, bool shift);

}  // namespace device::web
