// The devices: what shows the emulated machine's screen and reads its keys, headless here, the
// terminal in terminal/, a desktop window in window/. A device reads the machine (pc/) and turns
// it into something to show through the views (view/); it never draws on the screen itself.
#pragma once

#include "pc/device_port.h"

namespace device {

// Runs `program` on the machine with `device` attached: the machine starts afresh (text mode,
// both screens cleared, nothing pending), `program` runs, and the device is detached again.
// Returns what `program` returns. The device must outlive the call.
int run_on(pc::Device& device, int (*program)());

}  // namespace device
