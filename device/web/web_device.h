// The web device: the whole 640 x 350 screen, pixel for pixel, on the page's canvas, its 80 x 25
// characters in the page's text (for screen readers and copying), and keys from the page.
// Built with emscripten only; the page's script (page.js) does the browser's side.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "device/undrawn_frame.h"
#include "pc/device_port.h"
#include "view/cell_view.h"

namespace device::web {

class WebDevice : public pc::Device {
public:
    // `script` plays first (the keys of the page's address); then keys come from the page, and
    // each one taken is told to the page as key script text, so that its address can hold them.
    explicit WebDevice(std::vector<pc::Key> script) : script_(std::move(script)) {}

    void mode_changed(pc::Mode) override {
        undrawn_.mode_changed();
        kept_whole_ = false;
    }
    // Keeps the frame to draw when the program would wait for a key (see read_key), and a copy of
    // it for show_last_screen.
    void present(const pc::Frame& frame) override;
    // The script's keys, then the page's: keys already queued are taken without drawing; the
    // frame is drawn before the program waits, which lets the browser run
    // (and paint) until a key comes. Input ends for good when the page asks the program to stop.
    std::optional<pc::Key> read_key() override;
    // The program ends at once: what it left on the screen is shown.
    void release() override;

    // Draws the frame presented last, only what changed: the canvas's pixels and the text.
    void draw();
    // Shows the screen as it was when the program last read a key: after a normal end, which
    // clears the screen on its way out, the page keeps the screen the user last saw.
    void show_last_screen();

private:
    std::vector<pc::Key> script_;
    size_t next_ = 0;
    UndrawnFrame undrawn_;
    view::CellView cells_;  // the cells of the text shown
    std::string text_shown_;
    // The screen when a key was last read: only the damaged cells are copied each time.
    pc::Mode kept_mode_ = pc::Mode::text;
    std::unique_ptr<pc::PixelScreen> kept_pixels_ = std::make_unique<pc::PixelScreen>();
    pc::TextScreen kept_text_;
    bool kept_whole_ = false;  // kept_pixels_ holds the whole graphics screen of this mode
};

// Runs `program` on the page (see WebDevice), `script` playing first; once it has returned, the
// screen as it was when the program read its last key stays shown. Returns what `program`
// returns.
int run_on_page(std::vector<pc::Key> script, int (*program)());

// Shows "quentorvallium: `reason`" on the page, in place of a line on stderr.
void show_page_message(std::string_view reason);

}  // namespace device::web
