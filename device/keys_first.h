// A device that plays a key script before the keys of another device: the scripted keys run on
// the terminal or the window as a link runs on the page, and then the user goes on typing. The
// other device shows every frame; the script's keys run before anything is drawn, as keys
// already waiting do.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/device_around.h"
#include "device/key_source.h"

namespace device {

class KeysFirst : public DeviceAround {
public:
    KeysFirst(std::unique_ptr<KeySource> script, pc::Device& device)
        : DeviceAround(device), script_(std::move(script)) {}

    std::optional<pc::Key> read_key() override;

    // Why the script ended before its end (see KeySource::fault), or nothing.
    std::optional<std::string> fault() const { return fault_; }
    // Whether keys of the script were left unread when the run ended: the program ended before
    // its last. Asked once the run is over (it reads on in the script).
    bool script_left() { return script_ && script_->next().has_value(); }

private:
    std::unique_ptr<KeySource> script_;  // none once its keys have run out
    std::optional<std::string> fault_;
};

}  // namespace device
