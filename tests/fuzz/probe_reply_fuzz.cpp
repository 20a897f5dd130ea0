// The graphics probe's reading of replies, on any bytes: through the key decoder as a terminal's
// answer, and as one report taken whole.
#include <string>
#include <string_view>

#include "device/terminal/graphics_probe.h"
#include "device/terminal/ways_to_draw.h"
#include "tests/fuzz/fuzz_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    device::terminal::ProbeReplies replies;
    if (!bytes.empty()) device::terminal::note_reply(replies, bytes);
    device::terminal::KeyDecoder decoder;
    decoder.feed(bytes);
    decoder.settle();
    while (const auto report = decoder.next_report()) device::terminal::note_reply(replies, *report);
    const device::terminal::Drawing protocol = device::terminal::drawing_shown_by(replies);
    check(protocol != device::terminal::Drawing::ascii, "a reply never asks for ASCII");
    return 0;
}
