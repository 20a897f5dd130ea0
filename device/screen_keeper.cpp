#include "device/screen_keeper.h"

#include <algorithm>
#include <array>

#include "view/frame_view.h"

namespace device {
namespace {

// The bounding box of the cells `changed` marks within columns first..last (every row), or
// none.
std::optional<pc::CellRect> box_of(const pc::Damage& changed, int first, int last) {
    int top = pc::text_rows, bottom = -1, left = pc::text_columns, right = -1;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = first; column <= last; ++column) {
            if (!changed.at(row, column)) continue;
            top = std::min(top, row), bottom = std::max(bottom, row);
            left = std::min(left, column), right = std::max(right, column);
        }
    }
    if (bottom < 0) return std::nullopt;
    return pc::CellRect{top, left, bottom - top + 1, right - left + 1};
}

}  // namespace

std::vector<pc::CellRect> rects_of(const pc::Damage& changed, RectPolicy policy) {
    const std::optional<pc::CellRect> box = box_of(changed, 0, pc::text_columns - 1);
    if (!box) return {};
    if (policy.split_columns <= 0 || policy.most_rects < 2) return {*box};
    std::array<bool, pc::text_columns> column_changed{};
    for (int row = box->top; row < box->top + box->rows; ++row) {
        for (int column = box->left; column < box->left + box->columns; ++column) {
            column_changed[column] = column_changed[column] || changed.at(row, column);
        }
    }
    // The runs of unchanged columns that split, as (first column, length); the box starts and
    // ends with a change, so each stands between two.
    std::vector<std::pair<int, int>> gaps;
    for (int column = box->left, start = -1; column < box->left + box->columns; ++column) {
        if (!column_changed[column] && start < 0) start = column;
        if (column_changed[column] && start >= 0) {
            if (column - start >= policy.split_columns) gaps.emplace_back(start, column - start);
            start = -1;
        }
    }
    if (gaps.size() >= static_cast<size_t>(policy.most_rects)) {
        std::stable_sort(gaps.begin(), gaps.end(), [](auto a, auto b) { return a.second > b.second; });
        gaps.resize(static_cast<size_t>(policy.most_rects) - 1);
        std::sort(gaps.begin(), gaps.end());
    }
    std::vector<pc::CellRect> rects;
    int first = box->left;
    for (const auto& [start, length] : gaps) {
        rects.push_back(*box_of(changed, first, start - 1));
        first = start + length;
    }
    rects.push_back(*box_of(changed, first, pc::text_columns - 1));
    return rects;
}

int ScreenKeeper::rest_ms(Clock::time_point now) const {
    const auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(frame_interval - (now - last_shown_));
    return rest.count() > 0 ? static_cast<int>(rest.count()) : 0;
}

void ScreenKeeper::mode_changed() {
    frame_.reset();
    owed_shown_ = true;  // nothing owed
    whole_ = true;
    copy_is_shown_ = false;
}

void ScreenKeeper::presented(const pc::Frame& frame, pc::Settler settle) {
    frame_.emplace(frame);
    settle_ = settle;
    if (owed_shown_) {
        owed_ = frame.damage;
        owed_shown_ = false;
    } else {
        owed_ |= frame.damage;
    }
}

// What the show gives back, and the end of it: nothing where nothing changed.
std::optional<ScreenKeeper::Update> ScreenKeeper::shown(const pc::PixelScreen* pixels, const pc::Damage* changed,
                                                        Clock::time_point now) {
    owed_shown_ = true;
    const std::optional<pc::CellRect> box = changed ? box_of(*changed, 0, pc::text_columns - 1) : std::nullopt;
    if (!box) return std::nullopt;
    last_shown_ = now;
    return Update{mode_, *pixels, text_, *changed, *box};
}

// Takes the frame presented last into `taken`; in text mode draws its text screen into the copy
// where it changed. What the show changes: every cell, the cells owed, or none.
const pc::Damage* ScreenKeeper::take_frame(std::optional<pc::Frame>& taken) {
    if (!frame_) {
        if (!whole_ || !copy_is_shown_) return nullptr;
        whole_ = false;
        return &all_;  // forgotten: the copy again
    }
    taken.emplace(*frame_);
    frame_.reset();
    settle_.settle();  // its pixels as drawn
    mode_ = taken->mode;
    const bool fresh = whole_;  // the first frame of a mode, or after a forget
    whole_ = false;
    if (taken->mode == pc::Mode::text) {
        if (!fresh && taken->text.cells == text_.cells) return nullptr;
        text_ = taken->text;  // drawn whole in the font when it changed
        if (!pixels_) pixels_ = std::make_unique<pc::PixelScreen>();
        view::draw_frame_pixels(*taken, *pixels_);
        copy_is_shown_ = true;
        return &all_;
    }
    copy_is_shown_ = false;  // until show copies it
    return fresh ? &all_ : &owed_;
}

std::optional<ScreenKeeper::Update> ScreenKeeper::show(Clock::time_point now) {
    std::optional<pc::Frame> frame;
    const pc::Damage* changed = take_frame(frame);
    const bool in_part = frame && frame->mode == pc::Mode::graphics && changed != &all_;
    if (frame && frame->mode == pc::Mode::graphics) {
        if (!pixels_) pixels_ = std::make_unique<pc::PixelScreen>();
        if (!in_part) {
            *pixels_ = frame->pixels;
        } else {
            // The cells about to change, as they were shown: the rest of before_ is already so.
            if (!before_) before_ = std::make_unique<pc::PixelScreen>();
            copy_cells(*pixels_, *changed, *before_);
            copy_cells(frame->pixels, *changed, *pixels_);
        }
        copy_is_shown_ = true;
    }
    std::optional<Update> update = shown(pixels_.get(), changed, now);
    if (update && in_part) update->before = before_.get();  // right in the changed cells, all that is read
    return update;
}

std::optional<ScreenKeeper::Update> ScreenKeeper::show_in_place(Clock::time_point now) {
    std::optional<pc::Frame> frame;
    const pc::Damage* changed = take_frame(frame);
    if (frame && frame->mode == pc::Mode::graphics) return shown(&frame->pixels, changed, now);
    return shown(pixels_.get(), changed, now);
}

}  // namespace device
