#include "device/undrawn_frame.h"

#include <algorithm>

#include "view/frame_view.h"

namespace device {

void UndrawnFrame::presented(const pc::Frame& frame) {
    frame_.emplace(frame);
    undrawn_ |= frame.pixels.damage;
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
        text_pixels_ = std::make_unique<pc::PixelScreen>(view::frame_pixels(frame));
        pc::Damage all;
        all.mark_all();
        return PixelUpdate{frame, *text_pixels_, all};
    }
    if (whole_) undrawn_.mark_all();
    whole_ = false;
    if (!undrawn_.any()) return std::nullopt;
    PixelUpdate update{frame, frame.pixels, undrawn_, pc::text_rows, -1, pc::text_columns, -1};
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            if (!undrawn_.at(row, column)) continue;
            update.top_row = std::min(update.top_row, row), update.bottom_row = std::max(update.bottom_row, row);
            update.left_column = std::min(update.left_column, column);
            update.right_column = std::max(update.right_column, column);
        }
    }
    undrawn_.clear();
    return update;
}

}  // namespace device
