// The red line's crossings, heard from the log of days: the page's status line says them.
#pragma once

#include "app/day_log.h"

namespace app {

// How a day's level stands to the red line against the day before in its calculator run: the
// day it goes under, the day it comes over again after having gone under, or neither (every day
// between, and the first time over from the start at 0).
enum class RedLineCrossing { none, went_under, over_again };

class RedLineCrossings : public DayObserver {
public:
    // The crossing of the last day logged in the calculator run now on; none before its first.
    RedLineCrossing last() const { return last_; }

    void program_started() override { run_begun(0); }
    void run_begun(int run) override;
    void day_logged(const LoggedDay& day) override;

private:
    double before_ = 0;            // the level of the run's day before; a run starts at 0
    bool has_gone_under_ = false;  // in this calculator run, the level has gone under the red line
    RedLineCrossing last_ = RedLineCrossing::none;
};

}  // namespace app
