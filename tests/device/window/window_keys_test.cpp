/*
 * Checks the two ways a key reaches the program from an SDL window. map_key_press takes key events
 * and yields a key, a break, a fullscreen switch or nothing; map_text_input takes the characters
 * SDL delivers as text. A character typed plainly must come through just one of them, or it would
 * be entered twice.
 */
#include "device/window/window_keys.h"

#include <gtest/gtest.h>

namespace {

using device::window::WindowKey;
using pc::Key;

// Builds the event by hand, with no window needed. The modifiers travel in the event itself, so
// the real keyboard's state plays no part.
SDL_KeyboardEvent press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
    SDL_KeyboardEvent event{};
    event.type = SDL_KEYDOWN;
    event.state = SDL_PRESSED;
    event.keysym.sym = key;
    event.keysym.scancode = SDL_GetScancodeFromKey(key);
    event.keysym.mod = mod;
    return event;
}

// Plain keys carry their character code, extended ones the second code with `true`. F12 is 134 and
// does not continue the run of F1 to F10, which ends at 68. Ctrl with a letter gives its place in
// the alphabet, so Ctrl+A is 1.
TEST(WindowKeys, KeyPressesMapToTheConsoleCodes) {
    struct Case {
        const char* what;
        SDL_KeyboardEvent event;
        Key want;
    };
    const Case cases[] = {
        {"Enter", press(SDLK_RETURN), Key{13}},
        {"keypad Enter", press(SDLK_KP_ENTER), Key{13}},
        {"Backspace", press(SDLK_BACKSPACE), Key{8}},
        {"Tab", press(SDLK_TAB), Key{9}},
        {"Escape", press(SDLK_ESCAPE), Key{27}},
        {"Up", press(SDLK_UP), Key{72, true}},
        {"Down", press(SDLK_DOWN), Key{80, true}},
        {"Left", press(SDLK_LEFT), Key{75, true}},
        {"Right", press(SDLK_RIGHT), Key{77, true}},
        {"Home", press(SDLK_HOME), Key{71, true}},
        {"End", press(SDLK_END), Key{79, true}},
        {"Page Up", press(SDLK_PAGEUP), Key{73, true}},
        {"Page Down", press(SDLK_PAGEDOWN), Key{81, true}},
        {"Insert", press(SDLK_INSERT), Key{82, true}},
        {"Delete", press(SDLK_DELETE), Key{83, true}},
        {"F1", press(SDLK_F1), Key{59, true}},
        {"F10", press(SDLK_F10), Key{68, true}},
        {"F12", press(SDLK_F12), Key{134, true}},
        {"Shift+Tab", press(SDLK_TAB, KMOD_LSHIFT), Key{15, true}},
        {"keypad 8 without Num Lock", press(SDLK_KP_8), Key{72, true}},
        {"Alt+X", press(SDLK_x, KMOD_LALT), Key{45, true}},
        {"Alt+Q", press(SDLK_q, KMOD_RALT), Key{16, true}},
        {"Alt+1", press(SDLK_1, KMOD_LALT), Key{120, true}},
        {"Ctrl+A", press(SDLK_a, KMOD_LCTRL), Key{1}},
    };
    for (const Case& c : cases) {
        const WindowKey got = device::window::map_key_press(c.event);
        // The kind is checked as well, since a value alone would not show that the press counts as
        // a key.
        EXPECT_EQ(got.kind, WindowKey::key) << c.what;
        EXPECT_EQ(got.value, c.want) << c.what;
    }
}

// Pause breaks only together with Ctrl; alone it gives nothing.
TEST(WindowKeys, BreakKeysAndTextKeys) {
    EXPECT_EQ(device::window::map_key_press(press(SDLK_c, KMOD_LCTRL)).kind, WindowKey::break_key);
    EXPECT_EQ(device::window::map_key_press(press(SDLK_PAUSE, KMOD_RCTRL)).kind, WindowKey::break_key);
    EXPECT_EQ(device::window::map_key_press(press(SDLK_PAUSE)).kind, WindowKey::none);
    // Fullscreen on and off, as desktop emulators have it: no key for the program.
    EXPECT_EQ(device::window::map_key_press(press(SDLK_F11)).kind, WindowKey::fullscreen);
    EXPECT_EQ(device::window::map_key_press(press(SDLK_RETURN, KMOD_LALT)).kind, WindowKey::fullscreen);
    EXPECT_EQ(device::window::map_key_press(press(SDLK_KP_ENTER, KMOD_RALT)).kind, WindowKey::fullscreen);
    // Characters come as text input, so their key presses give nothing; with Alt the press
    // gives the key and its text must be ignored.
    EXPECT_EQ(device::window::map_key_press(press(SDLK_1)).kind, WindowKey::none);
    EXPECT_EQ(device::window::map_key_press(press(SDLK_LSHIFT, KMOD_LSHIFT)).kind, WindowKey::none);
    // With Num Lock this key types an 8, which arrives as text. Without it the same key is Up, as
    // in the table above.
    EXPECT_EQ(device::window::map_key_press(press(SDLK_KP_8, KMOD_NUM)).kind, WindowKey::none);
    // Alt+X has already given its key, so an x arriving as text after it would be a second one. Up
    // produces no text, so there is nothing to swallow.
    EXPECT_TRUE(device::window::map_key_press(press(SDLK_x, KMOD_LALT)).swallows_text);
    EXPECT_FALSE(device::window::map_key_press(press(SDLK_UP)).swallows_text);
}

// Input is UTF-8, where é takes two bytes but gives one key. € is not in code page 437 and is left
// out, while its neighbours still come through in order.
TEST(WindowKeys, TextInputIsCodePage437) {
    EXPECT_EQ(device::window::map_text_input("12"), (std::vector<Key>{Key{'1'}, Key{'2'}}));
    EXPECT_EQ(device::window::map_text_input("é€£"), (std::vector<Key>{Key{0x82}, Key{0x9C}}));
    EXPECT_EQ(device::window::map_text_input(""), std::vector<Key>{});
}

}  // namespace
