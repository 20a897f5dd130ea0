// How often a device draws while keys keep coming: at most one frame an interval (about one a
// refresh of the display), so that keys already waiting run first; the frame before a wait for
// a key is drawn whatever the pacer says.
#pragma once

#include <chrono>

#include "pc/device_port.h"

namespace device {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Whether a frame interval has passed since the last frame drawn (true before the first).
    bool due(Clock::time_point now) const { return now - last_drawn_ >= pc::frame_interval; }
    // What is left of the interval at `now`, in whole milliseconds; 0 once it is due.
    int rest_ms(Clock::time_point now) const {
        const auto rest =
            std::chrono::duration_cast<std::chrono::milliseconds>(pc::frame_interval - (now - last_drawn_));
        return rest.count() > 0 ? static_cast<int>(rest.count()) : 0;
    }
    void drawn(Clock::time_point now) { last_drawn_ = now; }

private:
    Clock::time_point last_drawn_{};
};

}  // namespace device
