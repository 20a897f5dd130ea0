#include "device/web/page_keys.h"

#include <utility>

#include "pc/cp437.h"
#include "pc/scan_codes.h"
#include "view/utf8.h"

namespace display {
namespace {

constexpr std::pair<std::string_view, Key> named_keys[] = {
    {"Enter", {13}},
    {"Escape", {27}},
    {"Backspace", {8}},
    {"Tab", {9}},
    {"ArrowUp", {scan::up, true}},
    {"ArrowDown", {scan::down, true}},
    {"ArrowLeft", {scan::left, true}},
    {"ArrowRight", {scan::right, true}},
    {"Home", {scan::home, true}},
    {"End", {scan::end, true}},
    {"PageUp", {scan::page_up, true}},
    {"PageDown", {scan::page_down, true}},
    {"Insert", {scan::insert, true}},
    {"Delete", {scan::del, true}},
};

std::optional<Key> function_key(std::string_view name) {
    if (name.size() < 2 || name.size() > 3 || name[0] != 'F') return std::nullopt;
    int number = 0;
    for (const char digit : name.substr(1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        number = number * 10 + (digit - '0');
    }
    if (number < 1 || number > 10 || name[1] == '0') return std::nullopt;
    return Key{scan::function_key(number), true};
}

// One character, and nothing else.
std::optional<Key> character_key(std::string_view name) {
    const auto decoded = decode_utf8(name);
    if (!decoded || decoded->length != name.size() || decoded->ch < 0x20) return std::nullopt;
    const auto code = cp437_from_unicode(decoded->ch);
    if (!code) return std::nullopt;
    return Key{*code};
}

}  // namespace

std::optional<Key> page_key(std::string_view name, bool shift) {
    if (name == "Tab" && shift) return Key{scan::shift_tab, true};
    for (const auto& [key_name, key] : named_keys) {
        if (name == key_name) return key;
    }
    if (const auto key = function_key(name)) return key;
    return character_key(name);
}

}  // namespace display
