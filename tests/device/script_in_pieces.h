// A key script read as a KeyScriptReader reads a file: in pieces of `size` bytes, each added only
// when the keys of the last are taken; and played from bytes held elsewhere, as the page plays
// its address. For the tests and the fuzz harness that hold them to parse_key_script.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/key_script.h"
#include "device/key_source.h"

// The keys and the fault ("" for none) of `script`, read in pieces of `size` bytes.
inline std::pair<std::vector<pc::Key>, std::string> read_in_pieces(std::string_view script, size_t size) {
    device::KeyScriptReader reader(false);
    std::vector<pc::Key> keys;
    for (size_t at = 0;; at += size) {
        while (const auto key = reader.next()) keys.push_back(*key);
        if (!reader.needs_more()) break;
        if (at >= script.size()) {
            reader.finish();
        } else {
            reader.add(script.substr(at, size));
        }
    }
    return {keys, reader.fault().value_or("")};
}

// What `script` gives played from its bytes (line ends are keys, as on the page): its keys, its
// fault as a line ("" for none), and the fault script_fault finds in it.
struct HeldPlay {
    std::vector<pc::Key> keys;
    std::string fault;
    std::optional<device::ScriptFault> found;
};
inline HeldPlay play_held_bytes(std::string_view script) {
    device::KeyScriptBytes bytes(script, true);
    HeldPlay played;
    while (const auto key = bytes.next()) played.keys.push_back(*key);
    played.fault = bytes.fault().value_or("");
    played.found = device::script_fault(script, true);
    return played;
}
