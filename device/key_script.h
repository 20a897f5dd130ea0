// Key scripts: the keys of a scripted run written as a string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/device_port.h"

namespace display {

// Each character of `script` is one key code: "\e" is Escape (27), "\r" Enter (13), "\xHH"
// the code HH (two hex digits, so "\x00H" is the Up arrow's two codes), "\\" a backslash. A
// non-ASCII character is its code page 437 code. With `line_ends_are_keys` false, line ends
// ("\n" and "\r\n") are no keys, so that a long script can be written over lines. Returns
// nothing, and says why in `error` (naming the character's position, counted in characters
// from 1), for any other escape or a character code page 437 lacks.
std::optional<std::vector<Key>> parse_key_script(std::string_view script, std::string& error,
                                                 bool line_ends_are_keys = true);

// A script that parse_key_script reads back as the codes of `keys`: printable ASCII as itself,
// Escape as "\e", Enter as "\r", a backslash as "\\", any other code as "\xHH", and an
// extended key as its two codes ("\x00H" for Up).
std::string key_script_text(const std::vector<Key>& keys);

// The script in file `path` ("-" for standard input), whose line ends are no keys. Returns
// nothing, and says why in `error`, when it cannot be read or is not a key script.
std::optional<std::vector<Key>> read_key_script(const std::string& path, std::string& error);

// `text` as a one-line message may show it: control characters (C0, DEL, C1) and bytes that
// are not UTF-8 written as "\xHH", as a key script writes them; everything else as it is.
std::string printable(std::string_view text);

}  // namespace display
