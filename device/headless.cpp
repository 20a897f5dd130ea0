#include "device/headless.h"

#include "pc/machine.h"
#include "view/screenshot.h"

namespace device {

bool HeadlessDevice::keys_ran_out() {
    if (!ahead_ && !ended_) {
        ahead_ = keys_->next();
        ended_ = !ahead_;
    }
    return !ahead_;
}

void HeadlessDevice::present(const pc::Frame& frame) {
    if (when_keys_ran_out_ || !keys_ran_out()) return;
    pc::bring_screen_up_to_date();
    when_keys_ran_out_ = std::make_unique<Snapshot>();
    when_keys_ran_out_->mode = frame.mode;
    when_keys_ran_out_->pixels = frame.pixels;
    when_keys_ran_out_->text = frame.text;
}

std::optional<pc::Key> HeadlessDevice::read_key() {
    if (keys_ran_out()) return std::nullopt;
    const pc::Key key = *ahead_;
    ahead_.reset();
    ++keys_read_;
    return key;
}

bool HeadlessDevice::save_screenshot(const std::string& path, std::string& error) const {
    if (!when_keys_ran_out_) pc::bring_screen_up_to_date();
    const pc::Frame frame = when_keys_ran_out_ ? when_keys_ran_out_->frame() : pc::current_frame();
    return view::write_screenshot(frame, path, error);
}

bool HeadlessDevice::can_save_as(const std::string& path) { return view::is_screenshot_name(path); }

}  // namespace device
