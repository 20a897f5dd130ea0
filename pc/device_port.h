// What the machine needs of the thing that shows its screen and reads its keys: the
// terminal, a desktop window, or nothing at all (headless). Devices only read the screens.
#pragma once

#include <optional>
#include <string_view>

#include "pc/screen.h"

namespace pc {

enum class Mode { text, graphics };

// What is on view: the screen of the current mode (the other screen is not shown), and the
// cells of the pixel screen that changed since the frame before it was handed over.
class Frame {
public:
    // A frame of the machine's own screen, whose pixels may owe glyphs: pixels() draws them
    // first, so that a device that never reads a frame's pixels costs no drawing.
    Frame(Mode mode, PixelScreen& live, const TextScreen& text, Damage damage = {})
        : mode(mode), text(text), damage(damage), pixels_(&live), live_(&live) {}
    // A frame of a screen that owes nothing (a copy kept).
    Frame(Mode mode, const PixelScreen& pixels, const TextScreen& text, Damage damage = {})
        : mode(mode), text(text), damage(damage), pixels_(&pixels) {}

    // The pixel screen, every glyph it owes drawn.
    const PixelScreen& pixels() const {
        if (live_) settle(*live_);
        return *pixels_;
    }

    Mode mode;
    const TextScreen& text;
    Damage damage;

private:
    const PixelScreen* pixels_;
    PixelScreen* live_ = nullptr;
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
    // while it waits; the frame stays valid until the next call that changes the screen.
    // frame.damage holds the cells changed since the last call: a device that shows the frame
    // later keeps the damage until then (see device/screen_keeper.h).
    virtual void present(const Frame& frame) = 0;

    // Blocks until a key is read. Returns nothing once input has ended for good.
    virtual std::optional<Key> read_key() = 0;

    // The program is about to end without returning: give back whatever the device took (the
    // terminal's modes, a window). No key is read after this; a device that stays (the web
    // page) may go on showing the last frame.
    virtual void release() {}
};

}  // namespace pc
