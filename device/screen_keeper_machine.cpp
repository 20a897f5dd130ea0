// The one place a device reaches the machine: its screen now, handed to a keeper as a frame.
#include "device/screen_keeper.h"
#include "pc/machine.h"

namespace device {

void ScreenKeeper::presented_machine_screen() { presented(pc::take_frame(), pc::screen_settler()); }

}  // namespace device
