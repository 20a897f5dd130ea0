// The graphics probe's reading of replies, on any bytes: through the key decoder as a terminal's
// answer, and as one report taken whole.
#include <string>
#include <string_view>

#include "device/terminal/graphics_probe.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    display::ProbeReplies replies;
    if (!bytes.empty()) display::note_reply(replies, bytes);
    display::KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.settle();
    while (const auto report = decoder.next_report()) display::note_reply(replies, *report);
    const display::PixelProtocol protocol = replies.protocol();
    check(protocol != display::PixelProtocol::ascii, "a reply never asks for ASCII");
    return 0;
}
