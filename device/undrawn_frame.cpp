/*
 * Gathers damage over successive frames but keeps only the newest frame, then turns both into one
 * update on request. Text frames are compared with the text last drawn and redrawn whole; other
 * frames use the gathered damage and its bounding box.
 */
#include "device/undrawn_frame.h"

#include <algorithm>

#include "view/frame_view.h"

namespace device {

void UndrawnFrame::presented(const pc::Frame& frame) {
    frame_.emplace(frame);
    undrawn_ |= frame.damage;
}

std::optional<PixelUpdate> UndrawnFrame::take() {
    if (!frame_) return std::nullopt;
    const pc::Frame frame = *frame_;
    frame_.reset();
    if (frame.mode == pc::Mode::text) {
        if (!whole_ && frame.text.cells == text_shown_.cells) return std::nullopt;
        whole_ = false;
        undrawn_.clear();
        text_shown_ = frame.text;
        // The returned update refers to these pixels, so they are kept here until the next text
        // redraw replaces them.
        text_pixels_ = std::make_unique<pc::PixelScreen>();
        view::draw_frame_pixels(frame, *text_pixels_);
        pc::Damage all;
        all.mark_all();
        return PixelUpdate{frame, *text_pixels_, all};
    }
    if (whole_) undrawn_.mark_all();
    whole_ = false;
    if (!undrawn_.any()) return std::nullopt;
    // Starts inverted so that the first marked cell sets all four: cells (2,5) and (4,3) give top
    // 2, left 3, height 3, width 3.
    int top = pc::text_rows, bottom = -1, left = pc::text_columns, right = -1;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            if (!undrawn_.at(row, column)) continue;
            top = std::min(top, row), bottom = std::max(bottom, row);
            left = std::min(left, column), right = std::max(right, column);
        }
    }
    PixelUpdate update{frame, frame.pixels(), undrawn_, pc::CellRect{top, left, bottom - top + 1, right - left + 1}};
    undrawn_.clear();
    return update;
}

}  // namespace device
