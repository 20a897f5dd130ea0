// The terminal device: the program in the terminal that started it. Text mode is the terminal
// itself; the graphics screen is the cell view on the alternate screen, in colour.
#pragma once

#include <memory>
#include <string>

#include "display/cell_view.h"
#include "display/device.h"
#include "display/key_decoder.h"
#include "display/terminal_renderer.h"

namespace display {

// 24-bit colour where COLORTERM says the terminal has it ("truecolor" or "24bit"), else the
// 16 ANSI colours.
ColourMode colour_mode_from_environment();

class TerminalDevice : public Device {
public:
    TerminalDevice(int in_fd, int out_fd, ColourMode colours);
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes over the terminal (raw mode, handlers). False, with the reason, when it cannot.
    bool start(std::string& error);

    bool has_graphics() const override { return true; }
    void mode_changed(Mode mode) override;
    void console_output(std::string_view bytes) override;
    void present(const Frame& frame) override;
    std::optional<Key> read_key() override;
    void release() override;

private:
    void repaint();
    void handle_events();
    bool fits() const;

    int in_fd_;
    int out_fd_;
    TerminalRenderer renderer_;
    KeyDecoder decoder_;
    Mode mode_ = Mode::text;
    std::unique_ptr<CellView> view_;  // the last graphics frame presented
    bool input_ended_ = false;
    bool started_ = false;
    int columns_ = 80;
    int rows_ = 25;
};

}  // namespace display
