// The desktop window in a build without SDL2: there is none, and the entry says so.
#include "device/window/open_window.h"

namespace display {

bool has_window_device() { return false; }

std::unique_ptr<Device> open_window(int, Aspect, std::string& error) {
    error = "this build has no desktop window (it was built without SDL2)";
    return nullptr;
}

}  // namespace display
