// Screenshots: what a frame shows, written to a file whole or not at all.
#pragma once

#include <string>

#include "pc/device_port.h"
#include "view/frame_view.h"

namespace view {

// Writes `frame` to `path`: a PNG file in the standard palette when the name ends in ".png",
// its text when it ends in ".txt". The file is replaced whole or not at all, keeping its mode
// and its links (see replace_file). On failure returns false and says why in `error`.
bool write_screenshot(const pc::Frame& frame, const std::string& path, std::string& error);

// Whether `path` has an ending that write_screenshot knows: ".png" or ".txt" (".png" alone is
// such a name too).
bool is_screenshot_name(const std::string& path);

}  // namespace view
