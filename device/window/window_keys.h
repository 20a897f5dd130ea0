// Keys from a desktop window (SDL's events) as the PC console's key codes, the same codes the
// terminal device delivers.
#pragma once

#include <SDL.h>

#include <optional>
#include <vector>

#include "pc/device_port.h"

namespace device::window {

// What one key press means to the program.
struct WindowKey {
    enum Kind {
        none,        // nothing for the program (a modifier, or text that SDL_TEXTINPUT brings)
        key,         // `value`
        break_key,   // Ctrl-C or Ctrl-Break: end at once
        fullscreen,  // F11 or Alt+Enter: fullscreen on or off, no key for the program
    } kind = none;
    pc::Key value{};
    bool swallows_text = false;  // the press also produces a text event, which must be ignored
};

// A key press: Enter 13, Backspace 8, Tab 9, Escape 27; arrows, Home, End, Page Up, Page Down,
// Insert, Delete, F1 to F10, F12, Shift+Tab, Alt+letter and Alt+digit as extended keys with their
// PC scan code; Ctrl+letter as its control code (Ctrl-A 1); Ctrl-C and Ctrl-Break as the break
// key; F11 and Alt+Enter switch fullscreen, as in desktop emulators, and are no keys. Plain characters come from text
// input instead, so they map to none here.
WindowKey map_key_press(const SDL_KeyboardEvent& event);

// Text input: each character as its code page 437 code; characters it lacks are skipped.
std::vector<pc::Key> map_text_input(const char* utf8);

}  // namespace device::window
