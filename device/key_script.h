// Key scripts: the keys of a scripted run written as a string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/device_port.h"

namespace device {

// What is wrong with a script, and where: the character's position, counted in characters from 1.
struct ScriptFault {
    enum Kind { bad_escape, no_key } kind;
    size_t character;
};

// The fault as the command line says it, of "the keys", with the escapes a script may hold:
// "bad escape at character 3 of the keys (use \e, \r, \xHH or \\)".
std::string fault_words(const ScriptFault& fault);

// The fault as the web page says it, of its address, in its status line's short words: "bad
// escape at character 3 of the address", "character 2 of the address is no PC key".
std::string address_fault_words(const ScriptFault& fault);

// Each character of `script` is one key code: "\e" is Escape (27), "\r" Enter (13), "\xHH"
// the code HH (two hex digits, so "\x00H" is the Up arrow's two codes), "\\" a backslash. A
// non-ASCII character is its code page 437 code. With `line_ends_are_keys` false, line ends
// ("\n" and "\r\n") are no keys, so that a long script can be written over lines. Returns
// nothing, and says why in `error` (naming the character's position, counted in characters
// from 1), for any other escape or a character code page 437 lacks; and the fault itself in
// `fault` where one is given.
std::optional<std::vector<pc::Key>> parse_key_script(std::string_view script, std::string& error,
                                                     bool line_ends_are_keys = true, ScriptFault* fault = nullptr);

// A script that parse_key_script reads back as the codes of `keys`: printable ASCII as itself,
// Escape as "\e", Enter as "\r", a backslash as "\\", any other code as "\xHH", and an
// extended key as its two codes ("\x00H" for Up).
std::string key_script_text(const std::vector<pc::Key>& keys);
// Appends the script of `key` to `out`, as key_script_text writes it.
void append_key_script(std::string& out, const pc::Key& key);

// Reads a script piece by piece, as it arrives: each key comes out as soon as the bytes that
// make it are in, so that a script of any length (an endless one too) plays in bounded memory.
// Read whole or in pieces of any sizes, a script gives the same keys and the same fault as
// parse_key_script.
class KeyScriptReader {
public:
    explicit KeyScriptReader(bool line_ends_are_keys) : line_ends_are_keys_(line_ends_are_keys) {}

    // Adds the next piece of the script; finish() says that no more will come.
    void add(std::string_view piece);
    void finish() { finished_ = true; }

    // The next key whose bytes are in. Nothing when the reader needs more (needs_more()), at
    // the end of the script, or once a fault has ended it (fault()).
    std::optional<pc::Key> next();
    bool needs_more() const;

    // The first fault of the script, worded as parse_key_script words it; nothing before one.
    const std::optional<std::string>& fault() const { return fault_; }
    const std::optional<ScriptFault>& fault_found() const { return found_; }

private:
    bool has_whole_token() const;

    bool line_ends_are_keys_;
    bool finished_ = false;
    std::string pending_;  // bytes in, from at_ on not yet taken
    size_t at_ = 0;
    size_t character_ = 1;  // the position of pending_[at_] in the script, counted in characters
    std::optional<std::string> fault_;
    std::optional<ScriptFault> found_;
};

// `text` as a one-line message may show it: control characters (C0, DEL, C1) and bytes that
// are not UTF-8 written as "\xHH", as a key script writes them; everything else as it is.
std::string printable(std::string_view text);

}  // namespace device
