// The red line's crossings as the day table marks them, by levels worked out by hand.
#include "app/day_table.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using app::RedLineCrossing;

// The crossing of each of `levels`, entered as days of one calculator run.
std::vector<RedLineCrossing> crossings(const std::vector<double>& levels) {
    std::vector<RedLineCrossing> out;
    double day = 0;
    for (const double level : levels) {
        app::record_day(++day, false, level, 3);
        out.push_back(app::last_day()->crossing);
    }
    return out;
}

TEST(DayTable, TheRedLineIsCrossedUnderOnTheDayAndOverAgainOnlyAfterThat) {
    constexpr auto none = RedLineCrossing::none, under = RedLineCrossing::went_under,
                   again = RedLineCrossing::over_again;
    app::keep_every_day(false);
    app::start_day_table();
    app::begin_calculator_run();
    // From 0, over the line is no crossing; 53.1441 then 47.82969 goes under; 143 comes back over.
    EXPECT_EQ(crossings({100, 90, 53.1441, 47.82969, 43.046721, 143.0420489, 128.73784401, 49.9, 50}),
              (std::vector{none, none, none, under, none, again, none, under, again}));
    // A new plan starts at 0 again, under the line, and has not gone under yet.
    app::begin_calculator_run();
    EXPECT_EQ(crossings({0, 100, 90}), (std::vector{none, none, none}));
    app::start_day_table();
    app::begin_calculator_run();
    EXPECT_EQ(crossings({49}), (std::vector{none}));
}

}  // namespace
