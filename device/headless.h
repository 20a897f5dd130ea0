// The headless device: shows nothing, takes its keys from a source (a list, a script read as it
// plays), and keeps what it was last asked to show so that a caller can read the screen.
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

    // Only the screen the keys led to is read: the glyphs the screen owes are drawn then, once,
    // not for every key.
    void present(const pc::Frame& frame) override;
    std::optional<pc::Key> read_key() override;

    // How many keys the program has read.
    size_t keys_read() const { return keys_read_; }

    // Why the keys ended before their script did (see KeySource::fault), or nothing.
    std::optional<std::string> keys_fault() const { return keys_->fault(); }

    // A copy of the screens and mode as they were when the program last waited for a key: when
    // the keys had run out, or before an Escape that ended it (the screen it showed then, not
    // the one it left). Null until then.
    struct Snapshot {
        pc::Mode mode = pc::Mode::text;
        pc::PixelScreen pixels;
        pc::TextScreen text;

        pc::Frame frame() const { return pc::Frame{mode, pixels, text}; }
    };
    const Snapshot* at_last_wait() const { return at_last_wait_.get(); }

    // The screen of the run as a screenshot in the format that the ending of `name` chooses (see
    // view::screenshot_bytes): as it was at the program's last wait for a key (see at_last_wait),
    // or as the program left it if it ended otherwise. Empty where it could not be encoded.
    std::string screenshot(const std::string& name) const;

    // Whether screenshot knows the ending of `path`: ".png" or ".txt".
    static bool can_save_as(const std::string& path);

private:
    // Whether the source has no key left: reads one ahead, which read_key then delivers.
    bool keys_ran_out();

    std::unique_ptr<KeySource> keys_;
    std::optional<pc::Key> ahead_;  // read from the source, not yet delivered
    bool ended_ = false;            // the source has given its last key
    size_t keys_read_ = 0;
    std::unique_ptr<Snapshot> at_last_wait_;
    bool kept_when_keys_ran_out_ = false;  // at_last_wait_ is the screen when the keys ran out
};

}  // namespace device
