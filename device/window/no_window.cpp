// The desktop window in a build with QV_WINDOW=OFF (the default where SDL2 is not found):
// there is none, and the entry says so.
#include "device/window/open_window.h"

namespace device::window {

std::unique_ptr<pc::Device> open_window(int, Aspect, std::string& error) {
    error = "this build has no desktop window (it was built with QV_WINDOW=OFF)";
    return nullptr;
}

}  // namespace device::window
