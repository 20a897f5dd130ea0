// The forecast by the program's own rule, against cases worked out by hand.
#include "app/saturation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Forecast, DaysWithoutSmokeUntilADayIsShownUnderTheRedLine) {
    // The level the 73rd high day in a row shows: 100 added each day, a tenth given off after.
    double after_73_high_days = 0;
    for (int day = 1; day <= 73; ++day) {
        after_73_high_days += 100;
        if (day < 73) after_73_high_days *= 0.9;
    }
    ASSERT_NEAR(after_73_high_days, 999.5432, 0.0001);
    const struct {
        double level;
        int days;
    } cases[] = {
        {100, 7},  // 90, 81, 72.9, 65.61, 59.049, 53.1441, 47.82969: the 7th day after
        {195, 13},
        {107, 8},
        {201.7, 14},
        {50, 1},  // 45
        {49.9, 0},
        {0, 0},
        {after_73_high_days, 29},
        {std::nextafter(50.0, 100.0), 1},  // just above the line by one ulp
    };
    for (const auto& c : cases) EXPECT_EQ(app::days_without_smoke_until_under(c.level, 50), c.days) << c.level;
}

}  // namespace
