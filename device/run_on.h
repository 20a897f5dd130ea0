// Running the program on a device.
#pragma once

#include "pc/device_port.h"

namespace device {

// Runs `program` on the machine with `device` attached: the machine starts afresh (text mode,
// both screens cleared, nothing pending), `program` runs, and the device is detached again.
// Returns what `program` returns. The device must outlive the call.
int run_on(pc::Device& device, int (*program)());

}  // namespace device
