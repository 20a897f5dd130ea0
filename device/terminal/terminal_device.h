// The terminal device: the program in the terminal that started it. Text mode is the terminal
// itself; the graphics screen goes on the alternate screen, as exact pixels where the terminal
// shows them (the kitty graphics protocol, sixel), else as the cell view in colour. It uses the
// machine (pc/), the views (view/) and the devices' common part (device/).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/screen_keeper.h"
#include "device/terminal/graphics_probe.h"
#include "device/terminal/shown_screen.h"
#include "device/terminal/terminal_geometry.h"
#include "device/terminal/terminal_input.h"
#include "device/terminal/terminal_renderer.h"
#include "pc/device_port.h"

namespace device::terminal {

// Where the terminal is smaller than 80 x 25 (or, in pixel modes, than the picture), the
// alternate screen shows a line asking for a larger one, on the explanation screen and on the
// chart alike; the screen is painted, and held text written, as soon as it fits. Leaving the
// alternate screen gives back the user's own screen as it was: text mode never clears it.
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
    void rest_cursor_on(int (*row)()) { rest_row_ = row; }

private:
    void repaint();
    void handle_events();
    bool fits() const;
    bool cells_fit() const;
    bool picture_fits() const;
    PixelProtocol shown_as() const;
    std::string enlarge_request() const;
    void remove_pictures();
    void show(const ScreenKeeper::Update& update);
    void draw_pending();
    void draw_if_due();
    void ask_to_enlarge();
    std::string terminal_text(std::string_view bytes) const;
    [[noreturn]] void fail(const std::string& error);

    // Around the reading of keys: what is due is drawn as a key goes to the program, and all
    // that waits before the program waits; the session's events are handled as they come.
    void key_taken() override { draw_if_due(); }
    void before_waiting() override;
    void events_came() override { handle_events(); }
    void input_ended() override { draw_pending(); }
    [[noreturn]] void cannot_wait(const std::string& error) override { fail(error); }

    TerminalInput input_;
    int out_fd_;
    ColourMode colours_;
    GraphicsChoice choice_;
    bool utf8_;
    PixelProtocol protocol_ = PixelProtocol::braille;  // what the graphics screen is shown as where it fits
    pc::Mode mode_ = pc::Mode::text;
    // Frames are drawn only when the program would wait, or once a refresh while keys keep
    // coming: the keys already read run first. What it showed last is what a repaint shows.
    ScreenKeeper keeper_;
    ShownScreen shown_;               // what the terminal shows of it
    std::string held_text_;           // text-mode output held while the terminal is too small
    bool asking_to_enlarge_ = false;  // the alternate screen shows the request, nothing else
    bool started_ = false;
    TerminalGeometry geometry_;
    int (*rest_row_)() = nullptr;
};

}  // namespace device::terminal
