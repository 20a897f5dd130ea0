// A key script read as a KeyScriptReader reads a file: in pieces of `size` bytes, each added only
// when the keys of the last are taken. For the tests and the fuzz harness that hold it to
// parse_key_script.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "device/key_script.h"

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
