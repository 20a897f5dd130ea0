// The key decoder on any bytes: never a crash, and the same keys and reports whether the bytes
// come at once or one by one.
#include <string>
#include <string_view>
#include <vector>

#include "device/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Keys and reports are kept in two lists, so their order relative to each other is not recorded or
// compared.
struct Decoded {
    std::vector<pc::Key> keys;
    std::vector<std::string> reports;
};

// Empties both queues of the decoder, adding to what earlier calls put in out.
void take(device::terminal::KeyDecoder& decoder, Decoded& out) {
    while (const auto key = decoder.next()) out.keys.push_back(*key);
    while (auto report = decoder.next_report()) out.reports.push_back(std::move(*report));
}

// Feeds the bytes in pieces of chunk, which must be at least 1 or the loop would not advance. The
// last piece may be shorter, as substr stops at the end.
Decoded decode(std::string_view bytes, std::size_t chunk) {
    device::terminal::KeyDecoder decoder;
    Decoded out;
    for (std::size_t at = 0; at < bytes.size(); at += chunk) {
        decoder.feed(bytes.substr(at, chunk));
        take(decoder, out);
    }
    // The end of input may complete a key that was waiting for more bytes. settle hands that key
    // back itself, so it is added before the queues are emptied again.
    if (const auto key = decoder.settle()) out.keys.push_back(*key);
    take(decoder, out);
    check(!decoder.incomplete(), "nothing is left waiting once settled");
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Decoded whole = decode(bytes, size ? size : 1);
    const Decoded bytewise = decode(bytes, 1);
    check(whole.keys == bytewise.keys, "the keys do not depend on how the bytes were read");
    check(whole.reports == bytewise.reports, "the reports do not depend on how the bytes were read");
    // Checking one run is enough, since both were just found equal.
    for (const auto& report : whole.reports) {
        check(report.size() <= device::terminal::KeyDecoder::longest_report, "a report is never longer than the limit");
    }
    for (const auto& key : whole.keys) check(key.code >= 0 && key.code <= 255, "a key code is a byte");
    return 0;
}
