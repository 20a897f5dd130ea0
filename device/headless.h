// The headless device: shows nothing, and takes its keys from a source (a list, a script read as
// it plays). A run that keeps its screen for a screenshot runs on a LastWait around it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/key_source.h"
#include "pc/device_port.h"

namespace device {

class HeadlessDevice : public pc::Device {
public:
    // Keys are delivered in order; once they run out, read_key reports the end of input.
    explicit HeadlessDevice(std::vector<pc::Key> keys = {}) : keys_(std::make_unique<KeyList>(std::move(keys))) {}
    explicit HeadlessDevice(std::unique_ptr<KeySource> keys) : keys_(std::move(keys)) {}

    // Shows nothing: only the screen the keys led to is read, by the caller.
    void present(const pc::Frame&, pc::Settler) override {}
    std::optional<pc::Key> read_key() override;

    // How many keys the program has read.
    size_t keys_read() const { return keys_read_; }

    // Why the keys ended before their script did (see KeySource::fault), or nothing.
    std::optional<std::string> keys_fault() const { return keys_->fault(); }

    // Whether a screenshot (view::screenshot_bytes) knows the ending of `path`: ".png" or ".txt".
    static bool can_save_as(const std::string& path);

private:
    std::unique_ptr<KeySource> keys_;
    size_t keys_read_ = 0;
};

}  // namespace device
