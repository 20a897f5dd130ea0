// Screenshots: what a frame shows, written to a file whole or not at all.
#pragma once

#include <string>

#include "pc/device_port.h"

namespace display {

// The frame as 640 x 350 pixels: the graphics screen as it is, a text screen drawn in the font.
PixelScreen frame_pixels(const Frame& frame);

// The frame's cell view as 25 lines of 80 characters in UTF-8, each ending in "\n".
std::string frame_text(const Frame& frame);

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
