// The web device: the whole 640 x 350 screen, pixel for pixel, on the page's canvas, its 80 x 25
// characters in the page's text (for screen readers and copying), and keys from the page.
// Built with emscripten only; the page's script (page.js) does the browser's side.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/key_source.h"
#include "device/screen_keeper.h"
#include "pc/device_port.h"
#include "view/cell_view.h"

namespace device::web {

class WebDevice : public pc::Device {
public:
    // `script`'s keys play first (those of the page's address); then keys come from the page,
    // and each one taken is told to the page as key script text, so that its address can hold
    // them.
    explicit WebDevice(KeySource& script) : script_(script) {}

    void mode_changed(pc::Mode) override { keeper_.mode_changed(); }
    // Keeps the frame to draw when the program would wait for a key (see read_key): no pixel is
    // copied or drawn until then.
    void present(const pc::Frame& frame, pc::Settler settle) override { keeper_.presented(frame, settle); }
    // The script's keys, then the page's: keys already queued are taken without drawing; the
    // frame is drawn before the program waits, which lets the browser run (and paint) until a
    // key comes. The page hears of the keys taken once a wait, in one piece (an Escape in a piece
    // of its own, so that the page can tell the one that ended the run). Input ends for good when
    // the page asks the program to stop.
    std::optional<pc::Key> read_key() override;
    // The program ends at once: what it left on the screen is shown.
    void release() override;

    // Draws the frame presented last, only what changed: the canvas's pixels and the text.
    void draw();
    // Tells the page of the keys taken and not yet told.
    void tell_keys_taken();

private:
    KeySource& script_;
    bool script_ended_ = false;
    ScreenKeeper keeper_;   // what the canvas shows, and what it does not show yet
    view::CellView cells_;  // the cells of the text shown
    std::string text_shown_;
    std::string keys_taken_;  // the key script of the page's keys taken since the page last heard
};

// Runs `program` on the page (see WebDevice), `script` playing first. The screen of its last
// wait for a key (before a key that `is_last` names, or when the keys ended) is drawn then, even
// amid keys taken without drawing, and nothing is drawn after it: after a normal end, which clears
// the screen on its way out, the page keeps the screen the user last saw. Returns what `program`
// returns.
int run_on_page(KeySource& script, int (*program)(), bool (*is_last)(const pc::Key&));

// Shows "quentorvallium: `reason`" on the page, in place of a line on stderr.
void show_page_message(std::string_view reason);

}  // namespace device::web
