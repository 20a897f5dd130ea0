// The --keys script parser on any bytes: a list of byte-sized key codes or a one-line error;
// the text of those keys reads back as the same keys; read in pieces (of sizes the first byte
// chooses), as a --keys-file is, the script gives the same keys and fault as read whole; played
// from bytes held elsewhere, as the page's address is, it gives them too; and what printable
// makes of the bytes holds no control byte.
#include <string>
#include <string_view>
#include <vector>

#include "device/key_script.h"
#include "tests/device/script_in_pieces.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void check_pieces_give_the_whole(std::string_view script) {
    const size_t size = script.empty() ? 1 : 1 + static_cast<unsigned char>(script[0]) % 7;
    std::string whole_error;
    const auto whole = device::parse_key_script(script, whole_error, false);
    const auto [keys, fault] = read_in_pieces(script, size);
    check(fault.empty() == whole.has_value(), "in pieces a script faults where it does whole");
    check(!whole || keys == *whole, "in pieces a script gives the keys it gives whole");
    check(whole || fault == whole_error, "in pieces a fault is named as whole");
}

// As the page plays its address: line ends are keys there.
void check_held_bytes_give_the_whole(std::string_view script) {
    std::string error;
    device::ScriptFault fault{};
    const auto whole = device::parse_key_script(script, error, true, &fault);
    const HeldPlay played = play_held_bytes(script);
    check(played.found.has_value() == !whole.has_value(), "held bytes fault where the whole script does");
    check(!whole || played.keys == *whole, "held bytes give the keys of the whole script");
    check(whole || (played.found->character == fault.character && played.fault == error),
          "held bytes fault at the same place");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto keys = device::parse_key_script(script, error);
    if (keys) {
        check(keys->size() <= script.size(), "no more keys than characters");
        for (const auto& key : *keys) check(key.code >= 0 && key.code <= 255 && !key.extended, "keys are bytes");
        std::string again_error;
        const auto again = device::parse_key_script(device::key_script_text(*keys), again_error);
        check(again && *again == *keys, "the text of the keys reads back as the same keys");
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos, "a fault is one line");
    }
    check_pieces_give_the_whole(script);
    check_held_bytes_give_the_whole(script);
    for (const char byte : device::printable(script)) {
        const auto code = static_cast<unsigned char>(byte);
        check(code >= 0x20 && code != 0x7F, "printable text has no control byte");
    }
    return 0;
}
