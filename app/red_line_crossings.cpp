/*
 * Compares each logged day's level with the day before's to tell when a run goes under the red
 * line or comes back over it.
 */
#include "app/red_line_crossings.h"

#include "chart/grid.h"

namespace app {

void RedLineCrossings::run_begun(int) {
    before_ = 0;
    has_gone_under_ = false;
    last_ = RedLineCrossing::none;
}

void RedLineCrossings::day_logged(const LoggedDay& day) {
    const double line = chart::red_line_level();
    last_ = RedLineCrossing::none;
    // A level equal to the line counts as over.
    if (day.level < line && before_ >= line) {
        has_gone_under_ = true;
        last_ = RedLineCrossing::went_under;
    } else if (day.level >= line && before_ < line && has_gone_under_) {
        last_ = RedLineCrossing::over_again;
    }
    before_ = day.level;
}

}  // namespace app
