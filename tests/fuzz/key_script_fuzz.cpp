// The --keys script parser on any bytes: a list of byte-sized key codes or a one-line error;
// the text of those keys reads back as the same keys; and what printable makes of the bytes
// holds no control byte.
#include <string>
#include <string_view>

#include "device/key_script.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto keys = display::parse_key_script(script, error);
    if (keys) {
        check(keys->size() <= script.size(), "no more keys than characters");
        for (const auto& key : *keys) check(key.code >= 0 && key.code <= 255 && !key.extended, "keys are bytes");
        std::string again_error;
        const auto again = display::parse_key_script(display::key_script_text(*keys), again_error);
        check(again && *again == *keys, "the text of the keys reads back as the same keys");
    } else {
        check(!error.empty() && error.find('\n') == std::string::npos, "a fault is one line");
    }
    for (const char byte : display::printable(script)) {
        const auto code = static_cast<unsigned char>(byte);
        check(code >= 0x20 && code != 0x7F, "printable text has no control byte");
    }
    return 0;
}
