// The entry of the window module (quentorvallium-window.so), which the program loads only for
// --window, so that SDL2 and what it brings (X11, Wayland, sound) are loaded by no other run.
// The module holds no machine of its own: the host's screen reaches it as frames, and the host's
// way to end a run comes in through this entry.
#include <cstddef>
#include <cstring>
#include <string>

#include "device/window/window_device.h"

// Opens the window (see open_window); null, with the reason in `error` (at most `size` bytes,
// ended by a zero), when it cannot be opened. The caller owns the device and deletes it.
extern "C" __attribute__((visibility("default"))) pc::Device* quentorvallium_open_window_3(
    int scale, int aspect, device::window::EndRun end_run, char* error, std::size_t size) {
    auto device = std::make_unique<device::window::WindowDevice>();
    std::string reason;
    if (device->open(scale, static_cast<device::window::Aspect>(aspect), end_run, reason)) return device.release();
    std::strncpy(error, reason.c_str(), size - 1);
    error[size - 1] = '\0';
    return nullptr;
}
