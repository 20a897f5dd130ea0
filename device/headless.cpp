/*
 * Hands on the source's keys one by one, counting real keys but not the end of input.
 */
#include "device/headless.h"

#include "view/screenshot.h"

namespace device {

std::optional<pc::Key> HeadlessDevice::read_key() {
    std::optional<pc::Key> key = keys_->next();
    if (key) ++keys_read_;
    return key;
}

bool HeadlessDevice::can_save_as(const std::string& path) { return view::is_screenshot_name(path); }

}  // namespace device
