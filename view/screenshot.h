// Screenshots: what a frame shows, written to a file whole or not at all.
#pragma once

#include <string>

#include "pc/device_port.h"
#include "view/frame_view.h"

namespace display {

// Writes `frame` to `path`: a PNG file in the standard palette when the name ends in ".png",
// its text when it ends in ".txt". The file appears whole or not at all (written under a
// temporary name beside it, then renamed). On failure returns false and says why in `error`.
bool write_screenshot(const Frame& frame, const std::string& path, std::string& error);

// Whether a screenshot could be written to `path` now: a temporary file can be made beside it,
// and `path` is no folder. On failure returns false and says why in `error`.
bool can_write_screenshot(const std::string& path, std::string& error);

// Whether `path` has an ending that write_screenshot knows.
bool is_screenshot_name(const std::string& path);

}  // namespace display
