// The web page's key names on any bytes (the first byte says whether Shift is held): nothing,
// or one key whose code a byte holds, extended only for a scan code of the PC keyboard.
#include <string_view>

#include "device/web/page_keys.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view name(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto key = device::web::page_key(name, data[0] & 1);
    if (!key) return 0;
    check(key->code > 0 && key->code <= 255, "a key's code is a byte");
    check(!key->extended || (key->code >= 15 && key->code <= 83), "an extended key is a scan code");
    check(name.size() <= 10, "only short names are keys");
    return 0;
}
