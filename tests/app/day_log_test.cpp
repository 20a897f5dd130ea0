// The log of days and its observers: each day passed on at once to every observer, the log's last
// days kept, the red line's crossings by levels worked out by hand, and the table's lines.
#include "app/day_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/days_csv.h"
#include "app/red_line_crossings.h"

namespace {

using app::RedLineCrossing;

// What an observer heard, in order: "start", "run 2", "day 1.3" (run 1, day 3).
class Heard : public app::DayObserver {
public:
    std::vector<std::string> heard;
    void program_started() override { heard.push_back("start"); }
    void run_begun(int run) override { heard.push_back("run " + std::to_string(run)); }
    void day_logged(const app::LoggedDay& day) override {
        heard.push_back("day " + std::to_string(day.run) + "." + std::to_string(static_cast<int>(day.day)));
    }
};

TEST(DayLog, EveryObserverHearsEachDayAsItIsLoggedUntilItGoes) {
    Heard first, second;
    app::observe_days(first);
    app::observe_days(second);
    app::observe_days(first);  // once is enough
    app::start_day_log();
    app::begin_calculator_run();
    app::log_day(1, true, 100, 5);
    EXPECT_EQ(first.heard, (std::vector<std::string>{"start", "run 1", "day 1.1"}));
    app::stop_observing_days(second);
    {
        Heard third;
        app::observe_days(third);
        app::begin_calculator_run();
        app::log_day(1, false, 0, 3);
        EXPECT_EQ(third.heard, (std::vector<std::string>{"run 2", "day 2.1"}));
    }  // gone: the log must not call it again
    app::log_day(2, false, 0, 3);
    EXPECT_EQ(first.heard, (std::vector<std::string>{"start", "run 1", "day 1.1", "run 2", "day 2.1", "day 2.2"}));
    EXPECT_EQ(second.heard.size(), 3u);
    app::stop_observing_days(first);
}

TEST(DayLog, ItKeepsTheLastDayAndTheTwentyDaysTheLogShows) {
    app::start_day_log();
    EXPECT_FALSE(app::last_day());
    EXPECT_EQ(app::current_run(), 0);
    EXPECT_EQ(app::last_day_number(), 0);
    app::begin_calculator_run();
    for (int day = 1; day <= 25; ++day) app::log_day(day, day % 2 == 1, day * 10.0, 5);
    const std::vector<app::LoggedDay> shown = app::logged_days();
    ASSERT_EQ(shown.size(), 20u);
    EXPECT_EQ(shown.front().day, 6);
    EXPECT_EQ(shown.back().day, 25);
    EXPECT_EQ(shown.back().level, 250);
    EXPECT_EQ(app::last_day_number(), 25);
    app::begin_calculator_run();  // a "3": a new run shows no day yet, but the last day stays
    EXPECT_TRUE(app::logged_days().empty());
    EXPECT_FALSE(app::last_day_of_this_run());
    EXPECT_EQ(app::last_day()->day, 25);
    EXPECT_EQ(app::current_run(), 2);
}

// The crossing of each of `levels`, logged as days of the calculator run now on.
std::vector<RedLineCrossing> crossings(const app::RedLineCrossings& heard, const std::vector<double>& levels) {
    std::vector<RedLineCrossing> out;
    for (const double level : levels) {
        app::log_day(app::last_day_number() + 1, false, level, 3);
        out.push_back(heard.last());
    }
    return out;
}

TEST(DayLog, TheRedLineIsCrossedUnderOnTheDayAndOverAgainOnlyAfterThat) {
    constexpr auto none = RedLineCrossing::none, under = RedLineCrossing::went_under,
                   again = RedLineCrossing::over_again;
    app::RedLineCrossings heard;
    app::observe_days(heard);
    app::start_day_log();
    app::begin_calculator_run();
    // From 0, over the line is no crossing; 53.1441 then 47.82969 goes under; 143 comes back over.
    EXPECT_EQ(crossings(heard, {100, 90, 53.1441, 47.82969, 43.046721, 143.0420489, 128.73784401, 49.9, 50}),
              (std::vector{none, none, none, under, none, again, none, under, again}));
    // A new plan starts at 0 again, under the line, and has not gone under yet.
    app::begin_calculator_run();
    EXPECT_EQ(heard.last(), none);
    EXPECT_EQ(crossings(heard, {0, 100, 90}), (std::vector{none, none, none}));
    app::start_day_log();
    app::begin_calculator_run();
    EXPECT_EQ(crossings(heard, {49}), (std::vector{none}));
}

// A table that keeps what each spill was given.
class SpilledCsv : public app::DaysCsv {
public:
    std::string spilled;
    int spills = 0;

private:
    void spill(std::string& rows) override {
        spilled += rows;
        rows.clear();
        ++spills;
    }
};

TEST(DaysCsv, TheTableIsItsHeaderAndALineADayAndASpillTakesItInBlocks) {
    app::DaysCsv kept;
    SpilledCsv written;
    app::observe_days(kept);
    app::observe_days(written);
    app::start_day_log();
    app::begin_calculator_run();
    app::log_day(1, true, 100, 5);
    app::log_day(2, false, 90, 3);
    app::log_day(3, false, 47.82969, 3);
    app::begin_calculator_run();
    app::log_day(1, false, 1e-7, 3);  // under a millionth: "0", not "-0" or "0.000000"
    EXPECT_EQ(kept.text(), "run,day,high,level\n1,1,1,100\n1,2,0,90\n1,3,0,47.82969\n2,1,0,0\n");
    EXPECT_EQ(written.spills, 0);
    const size_t line = std::string("2,1000,0,72.9\n").size();
    for (size_t i = 0; i < 2 * app::DaysCsv::spill_at / line; ++i) app::log_day(1000, false, 72.9, 3);
    EXPECT_GE(written.spills, 1);
    EXPECT_LT(written.text().size(), app::DaysCsv::spill_at);  // what memory holds stays bounded
    written.flush();
    EXPECT_EQ(written.text(), "");
    EXPECT_EQ(written.spilled, kept.text());
}

TEST(DaysCsv, ALevelIsItsSixDecimalsCorrectlyRoundedWithoutTrailingZeros) {
    const std::pair<double, const char*> cases[] = {
        {100, "100"}, {72.9, "72.9"},   {47.82969, "47.82969"}, {0.0000005, "0"}, {0.0000015, "0.000002"},
        {-0.0, "0"},  {1e300, nullptr},
    };
    for (const auto& [level, text] : cases) {
        if (!text) {  // past 64 bits: as printf writes it, every digit
            EXPECT_EQ(app::level_text(level).size(), 301u);
            continue;
        }
        EXPECT_EQ(app::level_text(level), text) << level;
    }
}

}  // namespace
