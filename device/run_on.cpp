#include "device/run_on.h"

#include "pc/video.h"

namespace display {

int run_on(Device& device, int (*program)()) {
    attach(device);
    const int status = program();
    detach();
    return status;
}

}  // namespace display
