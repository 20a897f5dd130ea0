#include "device/window/x_errors.h"

#include <dlfcn.h>

#include <cstdlib>

namespace device::window {
namespace {

// Xlib's handler type, its Display and XErrorEvent passed through untouched.
using Handler = int (*)(void* display, void* error);
using SetHandler = Handler (*)(Handler);

Handler xlib_handler = nullptr;  // the handler found: Xlib's own, unless someone set another
bool ignoring = false;

extern "C" int x_error(void* display, void* error) {
    if (ignoring) return 0;
    return xlib_handler ? xlib_handler(display, error) : 0;
}

}  // namespace

bool catch_x_errors() {
    static void* const xlib = std::getenv("DISPLAY") ? dlopen("libX11.so.6", RTLD_LAZY) : nullptr;
    static const auto set_handler = xlib ? reinterpret_cast<SetHandler>(dlsym(xlib, "XSetErrorHandler")) : nullptr;
    if (!set_handler) return false;
    const Handler found = set_handler(x_error);
    if (found != x_error) xlib_handler = found;
    return true;
}

XErrorsIgnored::XErrorsIgnored() { ignoring = true; }

XErrorsIgnored::~XErrorsIgnored() { ignoring = false; }

}  // namespace device::window
