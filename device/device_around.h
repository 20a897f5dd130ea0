// A device in front of another: every call goes on to the device behind, but those that the one
// in front overrides (the keys of a script played first, the keys added to a plan, the screen of
// the last wait kept).
#pragma once

#include <optional>
#include <string_view>

#include "pc/device_port.h"

namespace device {

class DeviceAround : public pc::Device {
public:
    explicit DeviceAround(pc::Device& device) : device_(device) {}

    void mode_changed(pc::Mode mode) override { device_.mode_changed(mode); }
    void console_output(std::string_view bytes) override { device_.console_output(bytes); }
    void present(const pc::Frame& frame, pc::Settler settle) override { device_.present(frame, settle); }
    std::optional<pc::Key> read_key() override { return device_.read_key(); }
    void release() override { device_.release(); }

protected:
    pc::Device& device_;
};

}  // namespace device
