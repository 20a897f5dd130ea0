#include "device/headless.h"

#include "pc/key_codes.h"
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

// A wait for a key: its frame is kept where it may be the last wait, when the keys have run out
// or the key to come is Escape, after which the chart waits no more. That is a copy or two in a
// run, not one a key; a later wait of that kind replaces it.
void HeadlessDevice::present(const pc::Frame& frame) {
    if (kept_when_keys_ran_out_) return;  // the screen when the keys ran out stays
    const bool ran_out = keys_ran_out();
    if (!ran_out && *ahead_ != pc::Key{pc::key::escape}) return;
    kept_when_keys_ran_out_ = ran_out;
    if (!at_last_wait_) at_last_wait_ = std::make_unique<Snapshot>();
    at_last_wait_->mode = frame.mode;
    at_last_wait_->pixels = frame.pixels();
    at_last_wait_->text = frame.text;
}

std::optional<pc::Key> HeadlessDevice::read_key() {
    if (keys_ran_out()) return std::nullopt;
    const pc::Key key = *ahead_;
    ahead_.reset();
    ++keys_read_;
    return key;
}

std::string HeadlessDevice::screenshot(const std::string& name) const {
    const pc::Frame frame = at_last_wait_ ? at_last_wait_->frame() : pc::current_frame();
    return view::screenshot_bytes(frame, name);
}

bool HeadlessDevice::can_save_as(const std::string& path) { return view::is_screenshot_name(path); }

}  // namespace device
