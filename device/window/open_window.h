// The desktop window as the entry opens it: the one call that does not depend on whether this
// build has the window (SDL2) at all.
#pragma once

#include <memory>
#include <string>

#include "device/window/picture_fit.h"
#include "pc/device_port.h"

namespace device::window {

inline constexpr int default_window_scale = 2;

// How the host ends its run at once, giving back its device first: with `status` on a break
// (Ctrl-C), or by the signal itself (`signal_number`, else 0) on an ending signal, so that a
// shell sees it. It does not return.
using EndRun = void (*)(int status, int signal_number);

// Opens the window titled "Quentorvallium", its picture at `aspect`, its first client size
// `scale` times the picture's (see first_window_size). Null, with the reason in `error`, when
// there is no display to open it on, or no window in this build. The window ends a run at once
// through this program's sys::end_run, never a copy of its own.
std::unique_ptr<pc::Device> open_window(int scale, Aspect aspect, std::string& error);

}  // namespace device::window
