/*
 * Looks up rows of the ways_to_draw table, by drawing or by the first test the probe's replies
 * pass.
 */
#include "device/terminal/ways_to_draw.h"

#include "view/sixel_encoder.h"

namespace device::terminal {

bool every_build_sends() { return true; }
bool sixel_encoder_built() { return view::has_sixel_encoder(); }

const WayToDraw& way_of(Drawing drawing) {
    for (const WayToDraw& way : ways_to_draw) {
        if (way.drawing == drawing) return way;
    }
    return ways_to_draw[0];  // every Drawing has its row
}

Drawing drawing_shown_by(const ProbeReplies& replies) {
    for (const WayToDraw& way : ways_to_draw) {
        // The null check skips ascii; braille's test accepts any replies, so the search ends there
        // at the latest.
        if (way.shown_by && way.shown_by(replies)) return way.drawing;
    }
    return Drawing::braille;
}

}  // namespace device::terminal
