#include "device/last_wait.h"

#include "pc/machine.h"
#include "view/screenshot.h"

namespace device {

void LastWait::mode_changed(pc::Mode mode) {
    presented_.reset();
    device_.mode_changed(mode);
}

void LastWait::present(const pc::Frame& frame) {
    presented_.emplace(frame);
    device_.present(frame);
}

// The frame presented before a read is still the screen: nothing draws between the two.
std::optional<pc::Key> LastWait::read_key() {
    const std::optional<pc::Key> key = device_.read_key();
    if (!ended_ && presented_ && (!key || is_last_(*key))) keep(*presented_);
    if (!key) ended_ = true;
    return key;
}

void ScreenAtLastWait::keep(const pc::Frame& frame) {
    if (!kept_) kept_ = std::make_unique<Screen>();
    kept_->mode = frame.mode;
    kept_->pixels = frame.pixels();
    kept_->text = frame.text;
}

pc::Frame ScreenAtLastWait::frame() const { return kept_ ? kept_->frame() : pc::current_frame(); }

std::string ScreenAtLastWait::screenshot(const std::string& name) const {
    return view::screenshot_bytes(frame(), name);
}

}  // namespace device
