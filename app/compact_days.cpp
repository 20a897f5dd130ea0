#include "app/compact_days.h"

#include "app/days_csv.h"
#include "app/saturation.h"

namespace app {

void CompactDays::program_started() {
    high_.clear();
    days_ = 0;
    runs_.clear();
    restart();
}

void CompactDays::day_logged(const LoggedDay& day) {
    if (runs_.empty() || runs_.back().run != day.run) runs_.push_back({day.run, days_});
    if (days_ % 64 == 0) high_.push_back(0);
    if (day.high) high_.back() |= std::uint64_t{1} << (days_ % 64);
    ++days_;
}

void CompactDays::restart() {
    next_day_ = 0;
    run_ = 0;
    level_ = 0;
    header_given_ = false;
}

const std::string& CompactDays::next_piece() {
    piece_.clear();
    if (!header_given_) {
        piece_ = days_csv_header;
        header_given_ = true;
    }
    for (; next_day_ < days_ && piece_.size() < piece_size; ++next_day_) {
        if (run_ + 1 < runs_.size() && runs_[run_ + 1].first_day == next_day_) ++run_, level_ = 0;
        // The day as the calculator run has it: a high day adds before the day is shown, and the
        // day after starts from what fat keeps of it.
        const bool was_high = high(next_day_);
        if (was_high) level_ = level_ + high_day_gain;
        const double day = static_cast<double>(next_day_ - runs_[run_].first_day + 1);
        append_day_row(piece_, LoggedDay{runs_[run_].run, day, was_high, level_, 0});
        level_ = after_a_day_without_smoke(level_);
    }
    return piece_;
}

}  // namespace app
