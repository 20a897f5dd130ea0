// Keys typed on the web page (a KeyboardEvent's `key`) as the PC console's key codes, the same
// codes the terminal device delivers.
#pragma once

#include <optional>
#include <string_view>

#include "pc/device_port.h"

namespace device::web {

// A key crosses between the page and the program as one number: its code, plus extended_flag
// for an extended key; no_key is none (none queued, or no key of the program), end_of_input the
// page's asking the program to stop. The build writes them into page.js (see
// tools/page_constants.cmake), as it does the screen's size and the program's name.
inline constexpr int extended_flag = 256;
inline constexpr int no_key = -1;
inline constexpr int end_of_input = -2;

// The key named `name`: Enter 13, Escape 27, Backspace 8, Tab 9 (with `shift`, Shift+Tab as
// an extended key); arrows, Home, End, PageUp, PageDown, Insert, Delete and F1 to F10 as
// extended keys with their PC scan code; one character as its code page 437 code. Nothing for
// any other key (F11, F12, modifiers, a character code page 437 lacks), which the browser keeps.
std::optional<pc::Key> page_key(std::string_view name, bool shift);

}  // namespace device::web
