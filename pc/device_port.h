// What the machine needs of the thing that shows its screen and reads its keys: the
// terminal, a desktop window, or nothing at all (headless). Devices only read the screens.
#pragma once

#include <optional>
#include <string_view>

#include "pc/screen.h"

namespace pc {

enum class Mode { text, graphics };

// What is on view: the screen of the current mode (the other screen is not shown), and the
// cells of the pixel screen that changed since the frame before it was handed over. Read only:
// the machine's pixels may still owe glyphs, which the Settler handed with the frame draws.
struct Frame {
    Frame(Mode mode_, const PixelScreen& pixels_, const TextScreen& text_, Damage damage_ = {})
        : mode(mode_), pixels(pixels_), text(text_), damage(damage_) {}

    Mode mode;
    const PixelScreen& pixels;
    const TextScreen& text;
    Damage damage;
};

// The handle that draws the glyphs a frame's pixel screen still owes (see owe_char), so that its
// pixels read as drawn: the machine hands it with each frame, and a device's keeper
// (device/screen_keeper.h) uses it when it shows, so that a device that never reads a frame's
// pixels costs no drawing. A frame of a copy needs none: its handle settles nothing.
class Settler {
public:
    explicit Settler(PixelScreen* screen = nullptr) : screen_(screen) {}
    void settle() const {
        if (screen_) pc::settle(*screen_);
    }

private:
    PixelScreen* screen_;
};

// One key as a device reads it. A plain key is its character code (Enter 13, Escape 27, "1" 49);
// an extended key (arrows, function keys, Alt+letter) is its PC scan code, which the console
// delivers as two codes, 0 and then the scan code.
struct Key {
    int code = 0;
    bool extended = false;

    friend bool operator==(const Key&, const Key&) = default;
};

class Device {
public:
    virtual ~Device() = default;

    // The layer has switched to `mode` and cleared its screen (called after the switch).
    virtual void mode_changed(Mode) {}

    // Bytes the console has just written in text mode (code page 437, "\n" ending a line), also
    // already written to the text screen. A device that shows the text screen itself ignores it.
    virtual void console_output(std::string_view) {}

    // Shows `frame`. Called before every key wait, so that what the program drew is on view
    // while it waits; the frame and `settle` stay valid until the next call that changes the
    // screen. frame.damage holds the cells changed since the last call: a device that shows the
    // frame later keeps the damage until then (see device/screen_keeper.h), and settles before
    // it reads the pixels.
    virtual void present(const Frame& frame, Settler settle) = 0;

    // Blocks until a key is read. Returns nothing once input has ended for good.
    virtual std::optional<Key> read_key() = 0;

    // The program is about to end without returning: give back whatever the device took (the
    // terminal's modes, a window). No key is read after this; a device that stays (the web
    // page) may go on showing the last frame.
    virtual void release() {}
};

}  // namespace pc
