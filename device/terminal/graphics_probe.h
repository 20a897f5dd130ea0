// Asking the terminal which way it can show pixels: one write of queries, and its replies read
// until the last of them or a deadline.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/terminal/graphics_choice.h"
#include "device/terminal/key_decoder.h"
#include "pc/device_port.h"
#include "pc/palette.h"

namespace device::terminal {

// The probe, in one write: kitty's graphics query (a 1 x 1 image, id 31), the terminal's name and
// version (XTVERSION), its background colour (OSC 11), and the primary device attributes request,
// which every terminal answers, and answers last.
inline constexpr std::string_view probe_request =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[>0q\x1b]11;?\x1b\\\x1b[c";
inline constexpr std::chrono::milliseconds probe_deadline{300};

// What the replies so far say.
struct ProbeReplies {
    bool kitty_ok = false;              // the graphics query was answered OK
    bool sixel = false;                 // the device attributes list attribute 4
    bool attributes = false;            // the device attributes have come: no more replies to wait for
    std::string name;                   // what XTVERSION answered ("kitty(0.26.5)", "Konsole 22.12.3"), if it did
    std::optional<pc::Rgb> background;  // what OSC 11 answered, if it did

    // Whether the terminal shows edits of a kitty picture's frame: kitty itself does; Konsole,
    // which answers the kitty query too, does not.
    bool shows_frame_edits() const { return name.rfind("kitty(", 0) == 0; }
};

// Takes one report from the terminal into `replies`. In "ESC [ ? 62 ; 4 c" the first number is
// the device class and the rest its attributes, so "?4;6c" does not list sixel.
void note_reply(ProbeReplies& replies, std::string_view report);

// Asks the terminal on `out_fd` and reads its replies from `in_fd` through `decoder` until the
// device attributes arrive or `deadline` passes; what they said. Keys typed meanwhile are
// appended to `keys`; replies that come later are left for the decoder to swallow.
ProbeReplies probe_terminal(int in_fd, int out_fd, KeyDecoder& decoder, std::vector<pc::Key>& keys,
                            std::chrono::milliseconds deadline = probe_deadline);

}  // namespace device::terminal
