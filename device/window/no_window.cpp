// The desktop window in a build without SDL2: there is none, and the entry says so.
#include "device/window/open_window.h"

namespace device::window {

std::unique_ptr<pc::Device> open_window(int, Aspect, std::string& error) {
    error = "this build has no desktop window (it was built without SDL2)";
    return nullptr;
}

}  // namespace device::window
