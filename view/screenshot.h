// Screenshots: what a frame shows, as the bytes of a PNG file or of a text file.
#pragma once

#include <string>

#include "pc/device_port.h"
#include "view/frame_view.h"

namespace view {

// What a screenshot of `frame` named `path` holds: a PNG file in the standard palette when the
// name ends in ".png", the screen's text when it ends in ".txt". Empty when the picture could
// not be encoded (no memory for it).
std::string screenshot_bytes(const pc::Frame& frame, const std::string& path);

// Whether `path` has an ending that screenshot_bytes knows: ".png" or ".txt" (".png" alone is
// such a name too).
bool is_screenshot_name(const std::string& path);

}  // namespace view
