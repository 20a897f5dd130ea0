/*
 * Hands out the keys of a list in order and keeps a single snapshot: the first frame presented
 * once all of them are read.
 */
#include "display/headless.h"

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

}  // namespace display
