/*
 * Translates browser-style key names into key codes, trying the fixed names first, then F1 to F10,
 * then a single character that code page 437 contains. A name that matches none of these gives no
 * key.
 */
#include "device/web/page_keys.h"

#include <utility>

#include "pc/cp437.h"
#include "pc/key_codes.h"
#include "pc/scan_codes.h"
#include "pc/utf8.h"

namespace device::web {
namespace {

// Entries marked true carry scan codes; the others carry codes from pc::key.
constexpr std::pair<std::string_view, pc::Key> named_keys[] = {
    {"Enter", {pc::key::enter}},           {"Escape", {pc::key::escape}},
    {"Backspace", {pc::key::backspace}},   {"Tab", {pc::key::tab}},
    {"ArrowUp", {pc::scan::up, true}},     {"ArrowDown", {pc::scan::down, true}},
    {"ArrowLeft", {pc::scan::left, true}}, {"ArrowRight", {pc::scan::right, true}},
    {"Home", {pc::scan::home, true}},      {"End", {pc::scan::end, true}},
    {"PageUp", {pc::scan::page_up, true}}, {"PageDown", {pc::scan::page_down, true}},
    {"Insert", {pc::scan::insert, true}},  {"Delete", {pc::scan::del, true}},
};

std::optional<pc::Key> function_key(std::string_view name) {
    // A lone "F" is too short to be a function key and goes on to character_key as a letter.
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
    int number = 0;
    for (const char digit : name.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    // The check on the first digit refuses "F05", which would otherwise count as 5; "F10" adds up
    // to 10 and passes, "F11" does not.
    if (number < 1 || number > 10 || name[1] == '0') return std::nullopt;
    return pc::Key{pc::scan::function_key(number), true};
}

// One character, and nothing else.
std::optional<pc::Key> character_key(std::string_view name) {
    const auto decoded = pc::decode_utf8(name);
    // The decoded character must span the whole name, so an unlisted name such as "Shift" is not
    // taken for its first letter.
    if (!decoded || decoded->length != name.size() || decoded->ch < 0x20) return std::nullopt;
    const auto code = pc::cp437_from_unicode(decoded->ch);
    if (!code) return std::nullopt;
    return pc::Key{*code};
}

}  // namespace

std::optional<pc::Key> page_key(std::string_view name, bool shift) {
    // Comes before the table, whose Tab entry takes no account of shift.
    if (name == "Tab" && shift) return pc::Key{pc::scan::shift_tab, true};
    for (const auto& [key_name, key] : named_keys) {
        if (name == key_name) return key;
    }
    if (const auto key = function_key(name)) return key;
    return character_key(name);
}

}  // namespace device::web
