/*
 * Checks how page_key turns a browser's key name into the key a console program would read, or
 * into nothing when the browser should keep it.
 */
#include "device/web/page_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using device::web::page_key;
using pc::Key;

TEST(PageKeys, NamedKeysGiveTheConsoleCodes) {
    // `true` marks an extended key, and the number is then its second code. F1 to F10 run from 59
    // to 68.
    const std::pair<const char*, Key> cases[] = {
        {"Enter", {13}},         {"Escape", {27}},          {"Backspace", {8}},        {"Tab", {9}},
        {"ArrowUp", {72, true}}, {"ArrowDown", {80, true}}, {"ArrowLeft", {75, true}}, {"ArrowRight", {77, true}},
        {"Home", {71, true}},    {"End", {79, true}},       {"PageUp", {73, true}},    {"PageDown", {81, true}},
        {"Insert", {82, true}},  {"Delete", {83, true}},    {"F1", {59, true}},        {"F10", {68, true}},
    };
    for (const auto& [name, key] : cases) EXPECT_EQ(page_key(name, false), key) << name;
    // The flag turns Tab into the back-tab code, while "A" below is the same character with it.
    EXPECT_EQ(page_key("Tab", true), (Key{15, true}));
}

TEST(PageKeys, CharactersGiveTheirCodePage437Code) {
    EXPECT_EQ(page_key("1", false), Key{'1'});
    EXPECT_EQ(page_key(" ", false), Key{' '});
    EXPECT_EQ(page_key("A", true), Key{'A'});
    EXPECT_EQ(page_key("é", false), Key{0x82});
    EXPECT_EQ(page_key("£", false), Key{0x9C});
}

TEST(PageKeys, OtherKeysAreLeftToTheBrowser) {
    // Near misses of valid names, a character code page 437 lacks, control characters and a broken
    // UTF-8 byte all give nothing.
    for (const char* name : {"F11", "F12", "F0", "F01", "F100", "Shift", "Control", "Unidentified", "Dead", "€", "ab",
                             "", "\x7f", "\x1b", "\xff"}) {
        EXPECT_EQ(page_key(name, false), std::nullopt) << name;
    }
}

}  // namespace
