// The machine's state: the one screen the program has, its mode, positions and colours, the key
// still owed, and the device that shows it.
#pragma once

#include <optional>

#include "pc/device_port.h"
#include "pc/palette.h"
#include "pc/screen.h"

namespace pc {

struct TextPosition {
    int row = 0;
    int column = 0;

    friend bool operator==(const TextPosition&, const TextPosition&) = default;
};

// The positions and colours as a freshly set mode has them.
struct Pens {
    TextPosition text_position;   // where _outtext writes on the graphics screen
    TextPosition console_cursor;  // where printf writes; in text mode the only cursor
    int text_colour = white;
    int draw_colour = white;
    int pen_x = screen_width / 2;  // the graphics position, at the centre
    int pen_y = screen_height / 2;
};

struct Machine {
    Pens pens;
    Mode mode = Mode::text;
    PixelScreen pixels;
    TextScreen text;
    std::optional<int> pending_key;  // the scan code still owed after an extended key's 0
    Device* device = nullptr;
};

// The one machine of the program.
Machine& machine();

// Starts the display afresh on `device`: text mode, both screens cleared, nothing pending. The
// device must outlive its use; attach another device (or call detach) before it goes away.
void attach(Device& device);
void detach();

// Has the device give back what it took before the program ends at once, then detaches it.
void release_device();

// The frame now on view, with no damage: to look at. Its pixels are what the program drew once
// screen_settler() has settled them.
Frame current_frame();

// The handle that draws the glyphs the machine's pixel screen owes (see Settler).
inline Settler screen_settler() { return Settler{&machine().pixels}; }

// The frame now on view, to hand to the device: its damage is what was drawn since the last
// frame taken, which this takes from the pixel screen (and clears there).
Frame take_frame();

}  // namespace pc
