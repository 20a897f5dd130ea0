// The terminal device: the program in the terminal that started it. Text mode is the terminal
// itself; the graphics screen goes on the alternate screen, as exact pixels where the terminal
// shows them (the kitty graphics protocol, sixel), else as the cell view in colour. It uses the
// machine (pc/), the views (view/) and the devices' common part (device/).
#pragma once

#include <memory>
#include <string>

#include "device/terminal/graphics_probe.h"
#include "device/terminal/key_decoder.h"
#include "device/terminal/pixel_renderer.h"
#include "device/terminal/terminal_renderer.h"
#include "pc/device_port.h"
#include "view/cell_view.h"
#include "view/pixel_image.h"

namespace display {

// 24-bit colour where COLORTERM says the terminal has it ("truecolor" or "24bit"), else the
// 16 ANSI colours.
ColourMode colour_mode_from_environment();

class TerminalDevice : public Device {
public:
    TerminalDevice(int in_fd, int out_fd, ColourMode colours, GraphicsChoice graphics = {});
    ~TerminalDevice() override;
    TerminalDevice(const TerminalDevice&) = delete;
    TerminalDevice& operator=(const TerminalDevice&) = delete;

    // Takes over the terminal (raw mode, handlers) and, unless told which, finds out how it
    // can show pixels. False, with the reason, when it cannot take it over.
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
    void show();

    int in_fd_;
    int out_fd_;
    GraphicsChoice choice_;
    PixelProtocol protocol_ = PixelProtocol::braille;
    TerminalRenderer renderer_;
    PixelRenderer pixel_renderer_{PixelProtocol::braille};
    KeyDecoder decoder_;
    std::vector<Key> keys_;  // keys read while probing, not yet taken
    Mode mode_ = Mode::text;
    std::unique_ptr<PixelScreen> screen_;  // the last graphics frame presented
    bool input_ended_ = false;
    bool started_ = false;
    TerminalGeometry geometry_;
};

}  // namespace display
