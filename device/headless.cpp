#include "device/headless.h"

#include "pc/video.h"
#include "view/screenshot.h"

namespace display {

void HeadlessDevice::present(const Frame& frame) {
    if (next_ < keys_.size() || when_keys_ran_out_) return;
    when_keys_ran_out_ = std::make_unique<Snapshot>();
    when_keys_ran_out_->mode = frame.mode;
    when_keys_ran_out_->pixels = frame.pixels;
    when_keys_ran_out_->text = frame.text;
}

std::optional<Key> HeadlessDevice::read_key() {
    if (next_ == keys_.size()) return std::nullopt;
    return keys_[next_++];
}

bool HeadlessDevice::save_screenshot(const std::string& path, std::string& error) const {
    const Frame frame = when_keys_ran_out_ ? when_keys_ran_out_->frame() : current_frame();
    return write_screenshot(frame, path, error);
}

bool HeadlessDevice::can_save_as(const std::string& path) { return is_screenshot_name(path); }

bool HeadlessDevice::can_write(const std::string& path, std::string& error) {
    return can_write_screenshot(path, error);
}

}  // namespace display
