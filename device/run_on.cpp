/*
 * Brackets the program's run between attach and detach, passing its status through.
 */
#include "device/run_on.h"

#include "pc/machine.h"

namespace device {

int run_on(pc::Device& device, int (*program)()) {
    attach(device);
    const int status = program();
    pc::detach();
    return status;
}

}  // namespace device
