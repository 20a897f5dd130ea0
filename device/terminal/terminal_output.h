// What the terminal shows: text mode on the user's own screen; the graphics screen on the
// alternate screen, in characters or as pictures, where it fits; and where the terminal is
// smaller than 80 x 25 (or, in pixel modes, than the picture), a line asking for a larger one,
// on the explanation screen and on the chart alike, which says that keys typed meanwhile are
// not taken (the device drops them). The screen is painted, and held text
// written, as soon as it fits. It writes through the terminal session.
#pragma once

#include <string>
#include <string_view>

#include "device/screen_keeper.h"
#include "device/terminal/graphics_choice.h"
#include "device/terminal/graphics_probe.h"
#include "device/terminal/shown_screen.h"
#include "device/terminal/terminal_geometry.h"
#include "device/terminal/terminal_renderer.h"

namespace device::terminal {

// Text-mode bytes as a terminal in raw mode takes them: "\n" as CR LF (output processing is off),
// code page 437 as UTF-8 where `utf8`, else as its nearest ASCII; without `controls`, the other
// control bytes (C0 and DEL) left out.
std::string terminal_text(std::string_view bytes, bool utf8, bool controls);

class TerminalOutput {
public:
    // `utf8` says whether the terminal takes UTF-8: without it text mode is written in ASCII.
    TerminalOutput(int fd, ColourMode colours, bool utf8) : fd_(fd), colours_(colours), utf8_(utf8), shown_(colours) {}

    int fd() const { return fd_; }

    // Draws the graphics screen as `drawing` from now on, as the probe's `replies` allow;
    // `forced` where the user asked for it, so that it is kept at any size.
    void draw_as(Drawing drawing, const ProbeReplies& replies, bool forced);

    // Where the hidden cursor rests after each frame of the graphics screen shown in characters
    // (see TerminalDevice::rest_cursor_on).
    void rest_cursor_on(int (*row)()) { rest_row_ = row; }

    // The terminal's size now, as it tells it.
    void read_size();
    // A new mode: pictures of the mode before go, and the alternate screen is taken or left.
    void mode_changed(pc::Mode mode);
    // Text-mode output, held while the terminal is too small.
    void console_output(std::string_view bytes);

    // Whether the screen fits: 80 x 25 cells, and for pictures the picture too.
    bool fits() const;
    // What changed since the last frame shown: as cells, or as pixels.
    void show(const ScreenKeeper::Update& update);
    // Everything again (after a resize or a resume): asks to be enlarged where the screen does
    // not fit; in text mode gives back the user's screen with the text held. True where the
    // graphics screen is to be shown whole next (show, or show_blank before the first frame).
    bool repaint();
    void show_blank();

private:
    bool cells_fit() const;
    bool picture_fits() const;
    Drawing shown_as() const;
    std::string enlarge_request() const;
    void ask_to_enlarge();
    void remove_pictures();

    int fd_;
    ColourMode colours_;
    bool utf8_;
    bool forced_ = false;
    Drawing drawing_ = Drawing::braille;  // what the graphics screen is shown as where it fits
    pc::Mode mode_ = pc::Mode::text;
    ShownScreen shown_;               // what the terminal shows
    std::string held_text_;           // text-mode output held while the terminal is too small
    bool asking_to_enlarge_ = false;  // the alternate screen shows the request, nothing else
    TerminalGeometry geometry_;
    int (*rest_row_)() = nullptr;
};

}  // namespace device::terminal
