// The terminal device: the program in the terminal that started it. Text mode is the terminal
// itself; the graphics screen goes on the alternate screen, as exact pixels where the terminal
// shows them (the kitty graphics protocol, sixel), else as the cell view in colour. It uses the
// machine (pc/), the views (view/) and the devices' common part (device/).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/screen_keeper.h"
#include "device/terminal/graphics_choice.h"
#include "device/terminal/terminal_input.h"
#include "device/terminal/terminal_output.h"
#include "device/terminal/terminal_renderer.h"
#include "pc/device_port.h"

namespace device::terminal {

// The program in the terminal: its input and its output (terminal_input, terminal_output), the
// session around them, and the keeper of the frames that wait to be drawn. It takes the keys,
// draws what is due around them, and handles the session's events (a resize, a resume).
class TerminalDevice : public pc::Device, private KeyWaiter {
public:
    // `utf8` says whether the terminal takes UTF-8 (see locale_is_utf8); without it text mode
    // is written in ASCII, and "auto" shows the chart in ASCII.
    TerminalDevice(int in_fd, int out_fd, ColourMode colours, GraphicsChoice graphics = {}, bool utf8 = true);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes over the terminal (raw mode, handlers) and, unless told which, finds out how it
    // can show pixels. False, with the reason, when it cannot take it over.
    bool start(std::string& error);

    void mode_changed(pc::Mode mode) override;
    void console_output(std::string_view bytes) override;
    void present(const pc::Frame& frame, pc::Settler settle) override;
    std::optional<pc::Key> read_key() override;
    void release() override;

    // Where the hidden cursor rests after each frame of the graphics screen shown in characters:
    // at the start of the row that `row` gives (nothing where it gives -1), so that a screen
    // reader's review and a braille display land on it. The program's entry names the row.
    void rest_cursor_on(int (*row)()) { output_.rest_cursor_on(row); }

private:
    void repaint();
    void handle_events();
    void draw_pending();
    void draw_if_due();
    [[noreturn]] void fail(const std::string& error);

    // Around the reading of keys: what is due is drawn as a key goes to the program, and all
    // that waits before the program waits; the session's events are handled as they come.
    void key_taken() override { draw_if_due(); }
    void before_waiting() override;
    void events_came() override { handle_events(); }
    void input_ended() override { draw_pending(); }
    [[noreturn]] void cannot_wait(const std::string& error) override { fail(error); }

    TerminalInput input_;
    TerminalOutput output_;
    GraphicsChoice choice_;
    bool utf8_;
    // Frames are drawn only when the program would wait, or once a refresh while keys keep
    // coming: the keys already read run first. What it showed last is what a repaint shows.
    ScreenKeeper keeper_;
    bool started_ = false;
};

}  // namespace device::terminal
