/*
 * Remembers the frame presented last and, when a read gives a last key or nothing, hands it to the
 * keep callback. ScreenAtLastWait's callback runs it through the ScreenKeeper and copies the
 * result into kept_, which a later such wait overwrites. Without one, frame() copies the machine's
 * screen instead.
 */
#include "device/last_wait.h"

#include "view/screenshot.h"

namespace device {

void LastWait::present(const pc::Frame& frame, pc::Settler settle) {
    presented_.emplace(frame);
    settle_ = settle;
    device_.present(frame, settle);
}

// The frame presented before a read is still the screen: nothing draws between the two.
std::optional<pc::Key> LastWait::read_key() {
    const std::optional<pc::Key> key = device_.read_key();
    // ended_ is set only after this test, so the first end of input still keeps its screen.
    if (!ended_ && presented_ && (!key || is_last_(*key))) keep_(context_, *presented_, settle_);
    if (!key) ended_ = true;
    return key;
}

void ScreenAtLastWait::keep(void* self, const pc::Frame& frame, pc::Settler settle) {
    auto& kept = *static_cast<ScreenAtLastWait*>(self);
    kept.keeper_.mode_changed();
    kept.keeper_.presented(frame, settle);
    kept.keep_shown();
}

void ScreenAtLastWait::keep_shown() {
    const auto shown = keeper_.show(ScreenKeeper::Clock::now());
    if (!shown) return;
    if (!kept_) kept_ = std::make_unique<Screen>();
    kept_->mode = shown->mode;
    kept_->pixels = shown->pixels;
    // Blanked outside text mode, so that no text of an earlier copy stays.
    kept_->text = shown->mode == pc::Mode::text ? shown->text : pc::TextScreen{};
}

pc::Frame ScreenAtLastWait::frame() {
    if (!kept_) {
        keeper_.mode_changed();
        keeper_.presented_machine_screen();
        keep_shown();
    }
    return kept_->frame();
}

std::string ScreenAtLastWait::screenshot(const std::string& name) { return view::screenshot_bytes(frame(), name); }

}  // namespace device
