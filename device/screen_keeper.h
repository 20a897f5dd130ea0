// A device's own picture of the screen: the one place a device keeps the frames it is handed. It
// sums the damage of the frames it is handed, copying nothing; paces how often the device shows while
// keys keep coming; and when the device shows, brings its copy up to the frame presented last
// (the glyphs it owes drawn, the text screen drawn in the font in text mode) and gives back what
// changed, as cells and as the rectangles to send. What it shows last is what a repaint shows.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

#include "pc/device_port.h"
#include "pc/screen.h"

namespace device {

// How the changed cells become rectangles to send, chosen for the bytes a device sends: their
// bounding box; or, where `split_columns` is not 0, boxes split where a run of at least that many
// columns without a change stands between changes (the log at the left and the day's segment on
// the chart), at the widest runs first, into at most `most_rects` boxes.
struct RectPolicy {
    int split_columns = 0;
    int most_rects = 2;
};

// The rectangles of `policy` for the cells `changed` marks, left to right; none where it marks
// none.
std::vector<pc::CellRect> rects_of(const pc::Damage& changed, RectPolicy policy);

class ScreenKeeper {
public:
    using Clock = std::chrono::steady_clock;

    // While keys keep coming, a device shows a frame at most this often: about one a refresh of
    // the display. The frame before a wait for a key is shown whatever the pace.
    static constexpr std::chrono::milliseconds frame_interval{16};

    ScreenKeeper() { all_.mark_all(); }

    // A new mode: what is kept is of the mode before, a frame of it is no longer to be shown,
    // and the next show is the whole screen.
    void mode_changed();

    // Keeps `frame` and its `settle` (valid while the program waits) and adds its damage to what
    // is not shown.
    void presented(const pc::Frame& frame, pc::Settler settle);
    // The machine's screen now, as a frame presented: what a device shows when the program ends
    // without returning, and a screenshot where the program never waited. (In a file of its own,
    // screen_keeper_machine.cpp: the window's module, which holds no machine, links none of it.)
    void presented_machine_screen();

    // Whether a frame has been presented since the last show.
    bool pending() const { return frame_.has_value(); }

    // The device no longer shows what it was shown (a resize, a resume): the next show is the
    // whole screen, of the frame presented last or of the copy.
    void forget() { whole_ = true; }

    // Whether an interval has passed since the last show (true before the first); and what is
    // left of it at `now`, in whole milliseconds, 0 once it is due.
    bool due(Clock::time_point now) const { return now - last_shown_ >= frame_interval; }
    int rest_ms(Clock::time_point now) const;

    // What a show brings into view: the copy (the graphics screen, or the text screen drawn in
    // the font), the cells changed since the last show (all of them after a new mode or a
    // forget, and for a new text screen) and their bounding box, the rectangle to send by the
    // plain policy (see rects_of for others). Valid until the next call.
    struct Update {
        pc::Mode mode;
        const pc::PixelScreen& pixels;
        const pc::TextScreen& text;
        const pc::Damage& changed;
        pc::CellRect box;
        // From show, of the graphics screen: the copy as it was shown before, where the device
        // showed it and changed cells only (so that only the pixels that differ need sending);
        // null where the whole screen is new to the device.
        const pc::PixelScreen* before = nullptr;
    };

    // Brings the copy up to the frame presented last and gives back what changed; nothing where
    // the device shows that already.
    std::optional<Update> show(Clock::time_point now);
    // The same for a device whose own picture is its copy (a canvas, a texture), which paces
    // itself or not at all (`now` only marks the show): the graphics screen is not copied, and
    // the update's pixels are the frame's own, valid while the program waits. A forget then has
    // nothing to show again.
    std::optional<Update> show_in_place(Clock::time_point now);

private:
    const pc::Damage* take_frame(std::optional<pc::Frame>& taken);
    std::optional<Update> shown(const pc::PixelScreen* pixels, const pc::Damage* changed, Clock::time_point now);

    std::optional<pc::Frame> frame_;  // presented and not shown yet
    pc::Settler settle_;              // what settles its pixels
    pc::Damage owed_;                 // the cells its frames changed since the last show
    bool owed_shown_ = false;         // owed_ is what the last show changed: the next frame starts it afresh
    pc::Damage all_;                  // every cell, what a whole show changed
    bool whole_ = true;               // the next show is the whole screen
    bool copy_is_shown_ = false;      // the copy is what was shown last (not so after a show in place)
    pc::Mode mode_ = pc::Mode::text;
    std::unique_ptr<pc::PixelScreen> pixels_;  // made when first drawn into
    std::unique_ptr<pc::PixelScreen> before_;  // show's copy as it was before its last show
    pc::TextScreen text_;
    Clock::time_point last_shown_{};
};

}  // namespace device
