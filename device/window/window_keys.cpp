/*
 * Turns SDL key presses and text input into the console's key codes, keeping no state between
 * calls. map_key_press decides by the order of its tests: break and fullscreen first, then
 * extended keys, the named plain keys and last the Alt and Ctrl combinations. What is left maps to
 * none, and its character comes through map_text_input. A press marked swallows_text needs its
 * text event dropped by the caller, or one press would give two keys.
 */
#include "device/window/window_keys.h"

#include <cstring>

#include "pc/cp437.h"
#include "pc/key_codes.h"
#include "pc/scan_codes.h"
#include "pc/utf8.h"

namespace device::window {
namespace {

// The arrow and editing keys, each with its keypad twin (which is one only without Num Lock).
struct EditingKey {
    SDL_Keycode key, keypad;
    int scan_code;
};
constexpr EditingKey editing_keys[] = {
    {SDLK_UP, SDLK_KP_8, pc::scan::up},          {SDLK_DOWN, SDLK_KP_2, pc::scan::down},
    {SDLK_LEFT, SDLK_KP_4, pc::scan::left},      {SDLK_RIGHT, SDLK_KP_6, pc::scan::right},
    {SDLK_HOME, SDLK_KP_7, pc::scan::home},      {SDLK_END, SDLK_KP_1, pc::scan::end},
    {SDLK_PAGEUP, SDLK_KP_9, pc::scan::page_up}, {SDLK_PAGEDOWN, SDLK_KP_3, pc::scan::page_down},
    {SDLK_INSERT, SDLK_KP_0, pc::scan::insert},  {SDLK_DELETE, SDLK_KP_PERIOD, pc::scan::del},
};

std::optional<int> extended_scan_code(SDL_Keycode key, Uint16 mod) {
    for (const EditingKey& editing : editing_keys) {
        if (key == editing.key || key == editing.keypad) return editing.scan_code;
    }
    // Shift has to be looked at here: the switch in map_key_press ignores it and would return a
    // plain tab.
    if (key == SDLK_TAB && (mod & KMOD_SHIFT)) return pc::scan::shift_tab;
    // F11 lies in this range too, but map_key_press has already returned for it.
    if (key >= SDLK_F1 && key <= SDLK_F12) return pc::scan::function_key(static_cast<int>(key - SDLK_F1) + 1);
    return std::nullopt;
}

// Keypad keys are extended only without Num Lock; with it they type their digit as text.
bool is_keypad(SDL_Keycode key) { return key >= SDLK_KP_1 && key <= SDLK_KP_PERIOD; }

WindowKey pressed(pc::Key value, bool swallows_text = false) { return {WindowKey::key, value, swallows_text}; }

}  // namespace

WindowKey map_key_press(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const Uint16 mod = event.keysym.mod;
    const bool ctrl = mod & KMOD_CTRL, alt = mod & KMOD_ALT;
    // Ctrl-Break arrives as Pause with Ctrl held, or as Cancel, depending on the keyboard map.
    if ((ctrl && (key == SDLK_c || key == SDLK_PAUSE)) || key == SDLK_CANCEL) return {WindowKey::break_key};
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) return {WindowKey::fullscreen};
    // SDL numbers keypad 0 after keypad 9, so the range in is_keypad holds all ten digits and the
    // point, but not keypad Enter, which the switch takes with or without Num Lock.
    if (!(is_keypad(key) && (mod & KMOD_NUM))) {
        if (const auto scan_code = extended_scan_code(key, mod)) return pressed(pc::Key{*scan_code, true});
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return pressed(pc::Key{pc::key::enter});
        case SDLK_BACKSPACE:
            return pressed(pc::Key{pc::key::backspace});
        case SDLK_TAB:
            return pressed(pc::Key{pc::key::tab});
        case SDLK_ESCAPE:
            return pressed(pc::Key{pc::key::escape});
        default:
            break;
    }
    // Tested before Ctrl, so a letter pressed with both held (other than C) gives its Alt code.
    if (alt && key >= SDLK_a && key <= SDLK_z) return pressed(pc::Key{pc::scan::letters[key - SDLK_a], true}, true);
    if (alt && key >= SDLK_1 && key <= SDLK_9)
        return pressed(pc::Key{pc::scan::alt_1 + static_cast<int>(key - SDLK_1), true}, true);
    // SDL's code for 0 comes before 1, outside the range above, while its scan code follows that
    // of 9: Alt+9 is alt_1 + 8, Alt+0 alt_1 + 9.
    if (alt && key == SDLK_0) return pressed(pc::Key{pc::scan::alt_1 + 9, true}, true);
    if (ctrl && key >= SDLK_a && key <= SDLK_z) return pressed(pc::Key{static_cast<int>(key - SDLK_a) + 1}, true);
    return {};
}

std::vector<pc::Key> map_text_input(const char* utf8) {
    std::vector<pc::Key> keys;
    std::string_view text(utf8);
    while (!text.empty()) {
        const auto decoded = pc::decode_utf8(text);
        if (!decoded) {
            // Dropping a single byte lets decoding pick up again at the next valid character.
            text.remove_prefix(1);
            continue;
        }
        if (const auto code = pc::cp437_from_unicode(decoded->ch)) keys.push_back(pc::Key{*code});
        text.remove_prefix(decoded->length);
    }
    return keys;
}

}  // namespace device::window
