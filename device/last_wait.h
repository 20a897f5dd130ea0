// The screen as it was when the program last waited for a key: what a screenshot of a run shows,
// and what the page shows once the program has ended (whose way out clears the screen). A
// device runs the program on such a wrapper around itself; which key the program waits no more
// after is the program's rule, given by its entry, so that no device knows the program's keys.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "device/device_around.h"
#include "device/screen_keeper.h"

namespace device {

class LastWait : public DeviceAround {
public:
    // Whether the program waits for no key after `key` (the chart's Escape).
    using IsLast = bool (*)(const pc::Key& key);

    // What keeps the frame of that wait (`context`, and the frame and its settling handle, valid
    // for the call only).
    using Keep = void (*)(void* context, const pc::Frame& frame, pc::Settler settle);

    LastWait(pc::Device& device, IsLast is_last, Keep keep, void* context)
        : DeviceAround(device), is_last_(is_last), keep_(keep), context_(context) {}

    void present(const pc::Frame& frame, pc::Settler settle) override;
    // The device's key. Where it is a last key or the end of the keys, the frame presented before
    // it is the screen of the last wait so far: keep has it (a few times a run, not once a key).
    // Once the keys have ended, no later wait replaces it.
    std::optional<pc::Key> read_key() override;

private:
    IsLast is_last_;
    Keep keep_;
    void* context_;
    std::optional<pc::Frame> presented_;  // the frame presented last: a read always follows one
    pc::Settler settle_;                  // and its handle
    bool ended_ = false;                  // the keys have ended
};

// A copy of the screen of the last wait, for a screenshot.
class ScreenAtLastWait : public LastWait {
public:
    ScreenAtLastWait(pc::Device& device, IsLast is_last) : LastWait(device, is_last, keep, this) {}

    // The copy's screens and mode.
    struct Screen {
        pc::Mode mode = pc::Mode::text;
        pc::PixelScreen pixels;
        pc::TextScreen text;

        pc::Frame frame() const { return pc::Frame{mode, pixels, text}; }
    };
    // Null until the program has waited so.
    const Screen* screen() const { return kept_.get(); }

    // The screen of that wait, or, where there was none, the machine's screen as the program
    // left it (kept from then on).
    pc::Frame frame();
    // That screen as a screenshot in the format that the ending of `name` chooses (see
    // view::screenshot_bytes). Empty where it could not be encoded.
    std::string screenshot(const std::string& name);

private:
    static void keep(void* self, const pc::Frame& frame, pc::Settler settle);
    void keep_shown();  // the keeper's screen, as the copy

    std::unique_ptr<Screen> kept_;
    ScreenKeeper keeper_;  // what copies the screen
};

}  // namespace device
