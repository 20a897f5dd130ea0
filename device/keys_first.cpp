#include "device/keys_first.h"

namespace device {

std::optional<pc::Key> KeysFirst::read_key() {
    if (fault_) return std::nullopt;
    if (script_) {
        if (const auto key = script_->next()) return key;
        fault_ = script_->fault();
        script_.reset();
        if (fault_) return std::nullopt;  // a fault in the script ends the run, as headless
    }
    return device_.read_key();
}

}  // namespace device
