// The key after which the program waits for no other: the chart's Escape. The entries give it to
// the wrapper that keeps the screen of the program's last wait (device::LastWait), so that no
// device knows the program's keys. An extended key whose scan code is 27 is not it: its 0 comes
// first, as a key of its own.
#pragma once

#include "device/last_wait.h"
#include "dos/dos.h"

namespace app {

inline bool is_last_key(const pc::Key& key) { return key == pc::Key{dos::key::escape}; }

}  // namespace app
