#include "device/terminal/terminal_device.h"

#include "device/terminal/environment.h"
#include "device/terminal/terminal_session.h"
#include "device/terminal/ways_to_draw.h"
#include "pc/key_codes.h"
#include "sys/process.h"

namespace device::terminal {

TerminalDevice::TerminalDevice(int in_fd, int out_fd, ColourMode colours, GraphicsChoice graphics, bool utf8)
    : input_(in_fd), output_(out_fd, colours, utf8), choice_(graphics), utf8_(utf8) {}

TerminalDevice::~TerminalDevice() { release(); }

bool TerminalDevice::start(std::string& error) {
    started_ = begin_terminal_session(input_.fd(), output_.fd(), error);
    if (!started_) return false;
    const auto probe = [this] {
        return probe_terminal(input_.fd(), output_.fd(), input_.decoder(), input_.early_keys());
    };
    ProbeReplies replies;
    Drawing drawing = Drawing::braille;
    if (choice_.forced) {
        drawing = *choice_.forced;
        // Forced pictures still ask which terminal this is (only kitty itself shows frame edits)
        // and its background (for sixel's register 0).
        if (way_of(drawing).pictures && !multiplexer()) replies = probe();
    } else if (!utf8_ || terminal_is_linux_console()) {
        drawing = Drawing::ascii;
    } else if (!multiplexer()) {
        replies = probe();
        drawing = drawing_shown_by(replies);
        if (!can_send(drawing)) drawing = Drawing::braille;
    }
    output_.draw_as(drawing, replies, choice_.forced.has_value());
    handle_events();
    return true;
}

void TerminalDevice::release() {
    if (!started_) return;
    end_terminal_session();
    started_ = false;
}

// Gives the terminal back, says why the program cannot go on, and ends it.
void TerminalDevice::fail(const std::string& error) {
    release();  // also when this device is not the one attached
    sys::end_run(1, error);
}

void TerminalDevice::mode_changed(pc::Mode mode) {
    keeper_.mode_changed();  // the first frame of the mode is drawn whole
    output_.mode_changed(mode);
}

void TerminalDevice::console_output(std::string_view bytes) { output_.console_output(bytes); }

// Text mode reaches the terminal as console output; graphics frames wait to be drawn.
void TerminalDevice::present(const pc::Frame& frame, pc::Settler settle) {
    if (frame.mode != pc::Mode::graphics) return;
    keeper_.presented(frame, settle);
}

// Draws the frame presented last, if it is not drawn yet (and the terminal is large enough).
void TerminalDevice::draw_pending() {
    const auto update = keeper_.show(ScreenKeeper::Clock::now());
    if (!update) return;
    if (!output_.fits()) return;  // shown by the repaint once it fits
    output_.show(*update);
}

void TerminalDevice::draw_if_due() {
    if (keeper_.pending() && keeper_.due(ScreenKeeper::Clock::now())) draw_pending();
}

// The whole screen again: after a resize or a resume.
void TerminalDevice::repaint() {
    if (!output_.repaint()) return;
    keeper_.forget();
    if (const auto update = keeper_.show(ScreenKeeper::Clock::now())) {
        output_.show(*update);  // the whole screen
    } else {
        output_.show_blank();  // a clean black screen until the first frame
    }
}

void TerminalDevice::handle_events() {
    std::string error;
    if (!take_terminal_events(error)) fail(error);
    output_.read_size();
    repaint();
}

void TerminalDevice::before_waiting() {
    if (keeper_.pending()) draw_pending();  // what the program drew shows before it waits
}

// While the screen does not fit, a typed key is dropped, never kept for later: nobody saw what
// it would do. Escape still goes to the program, which acts on it as it would.
std::optional<pc::Key> TerminalDevice::read_key() {
    for (;;) {
        const auto key = input_.next(*this, event_fd());
        if (!key || output_.fits() || *key == pc::Key{pc::key::escape}) return key;
    }
}

}  // namespace device::terminal
