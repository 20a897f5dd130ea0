// The plan in words, after keys played through the whole program, against sentences written out
// by hand.
#include "app/plan_words.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "app/day_log.h"
#include "tests/app/program_fixture.h"

namespace {

// The page's words, with the crossings heard as the page hears them.
class PlanWords : public ProgramTest {
protected:
    // Registered before the first run and not again: the same `crossings` hears the days of each
    // run in a test, so a loop over several key scripts needs no new registration.
    void SetUp() override { app::observe_days(crossings); }
    // Only the crossing is passed in; the day and its level come from the log that the latest run
    // left, so call this after `run`. The name hides the base fixture's int `status`, the
    // program's exit status, which `run_keys` still sets.
    std::string status() const { return app::plan_status(crossings.last()); }
    app::RedLineCrossings crossings;
};

constexpr const char* legend =
    "Keys: 1 = got high today, 2 = no smoke today, 3 = regen screen, Esc = quit. Your THC % must fall below the "
    "red line to pass standard drug test!";

TEST_F(PlanWords, TheStatusSaysEachScreenAndDayInItsGrammar) {
    // The forecast is the number of tenth-off days until the level is under the line: 100 is still
    // over after six (53.1441) and under after seven (47.82969). Smoking after day 9 gives 43.0467
    // * 0.9 + 100 = 138.74, which nine days bring to 53.75 and ten to 48.38, hence 10. The status
    // names a crossing on its own day only, so day 9 has just its level.
    const std::pair<const char*, const char*> cases[] = {
        {"", "The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits."},
        {"1", "Day 1: 100 %. 7 days without smoke to the red line."},  // 90, 81, ..., 47.82969
        {"1222222", "Day 7: 53 %. 1 day without smoke to the red line."},
        {"12222222", "Day 8: 48 %. Under the red line."},  // 47.82969
        {"122222222", "Day 9: 43 %."},
        {"1222222221", "Day 10: 139 %. Over the red line again. 10 days without smoke to the red line."},  // 138.74...
        {"1222222221x", "Day 11: 125 %. 9 days without smoke to the red line."},
        {"13", "A new plan: no day entered yet."},
    };
    for (const auto& [keys, said] : cases) {
        run(keys);
        EXPECT_EQ(status(), said) << keys;
    }
    // An empty log gives no words here, while the empty chart of the first case has its own
    // sentence.
    app::start_day_log();  // as on the explanation screen, before the first calculator run
    EXPECT_EQ(status(), "");
}

// The plan now says all that the status line says of it, so that hearing one is enough.
TEST_F(PlanWords, ThePlanNowIsTheLastDayWithAllTheStatusSaysOrNone) {
    // Unlike the status, these words say on day 9 too that the level is under the line, and they
    // add to the empty chart that no day is entered.
    const std::pair<const char*, const char*> cases[] = {
        {"", "The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits. No day entered yet."},
        {"1", "Day 1: 100 %. 7 days without smoke to the red line."},
        {"12222222", "Day 8: 48 %, under the red line."},
        {"122222222", "Day 9: 43 %, under the red line."},
        {"1222222221", "Day 10: 139 %. Over the red line again. 10 days without smoke to the red line."},
        {"1222222221x", "Day 11: 125 %. 9 days without smoke to the red line."},
        {"13", "A new plan: no day entered yet."},
    };
    for (const auto& [keys, now] : cases) {
        run(keys);
        EXPECT_EQ(app::plan_now(crossings.last()), now) << keys;
    }
    app::start_day_log();
    EXPECT_EQ(app::plan_now(crossings.last()), "No day entered yet.");
}

TEST_F(PlanWords, TheChartIsItsTitleItsLogItsCurveAndItsLegend) {
    run("");
    EXPECT_EQ(app::chart_words(), std::string("Vardolune, the chart of THC % by day. No day entered yet. ") + legend);
    // The "x" logs a day without smoke, as "2" does; only the high day is marked in the log.
    run("1x2");
    EXPECT_EQ(app::chart_words(), std::string("Vardolune, the chart of THC % by day. The log: Day 1: 100 %, high; "
                                              "Day 2: 90 %; Day 3: 81 %. The curve: Day 3: 81 %, falling. ") +
                                      legend);
    // Without a high day the level stays 0, so the curve is flat rather than falling.
    run("22");
    EXPECT_EQ(app::chart_words(), std::string("Vardolune, the chart of THC % by day. The log: Day 1: 0 %; Day 2: 0 %. "
                                              "The curve: Day 2: 0 %, flat. Under the red line. ") +
                                      legend);
}

TEST_F(PlanWords, TheLogsWordsAreItsLastTwentyDays) {
    // The level after n high days is 1000 * (1 - 0.9^n), which is 928 for 25. The last twenty of
    // these days are 6 to 25.
    run(std::string(25, '1'));
    const std::string words = app::chart_words();
    EXPECT_NE(words.find("The log: Day 6: "), std::string::npos) << words;
    // Days 15 and 25 can't match by accident, as the 5 must follow "Day " directly.
    EXPECT_EQ(words.find("Day 5: "), std::string::npos) << words;
    EXPECT_NE(words.find("Day 25: 928 %, high. The curve: Day 25: 928 %, rising. "), std::string::npos) << words;
}

// The words are made from the screen's texts: another legend gives other words.
TEST(LegendWords, AreTheLegendAndTheNoteAsTheyAreRead) {
    // Uneven blanks and capitals go in to show that both are tidied, while a one-letter key keeps
    // its capital; the "the" before the colour is in none of the inputs.
    const app::LegendWords words =
        app::legend_words(" <A> = FOO BAR  <ESC> = QUIT ", "  Stay under ", "BLUE", " line!");
    EXPECT_EQ(std::string(words.text, words.size), "Keys: A = foo bar, Esc = quit. Stay under the blue line!");
}

TEST(DayLine, SaysTheDaysKindAndWhereItStandsThenTheCrossingAndTheForecast) {
    using app::RedLineCrossing;
    // Days are built by hand, so no program runs. Going under adds nothing to a day already said
    // to be under the line, whereas going over again gets its own sentence before the forecast.
    // The run number, 2 in the last case, isn't spoken.
    const std::tuple<app::LoggedDay, RedLineCrossing, const char*> cases[] = {
        {{1, 9, false, 43.0467, 3}, RedLineCrossing::none, "Day 9: 43 %, no smoke, under the red line."},
        {{1, 8, false, 47.82969, 3}, RedLineCrossing::went_under, "Day 8: 48 %, no smoke, under the red line."},
        {{1, 10, true, 138.74, 5},
         RedLineCrossing::over_again,
         "Day 10: 139 %, high. Over the red line again. 10 days without smoke to the red line."},
        {{1, 7, false, 53.1441, 3},
         RedLineCrossing::none,
         "Day 7: 53 %, no smoke. 1 day without smoke to the red line."},
        {{2, 1, false, 0, 2}, RedLineCrossing::none, "Day 1: 0 %, no smoke, under the red line."},  // another key
    };
    for (const auto& [day, crossing, said] : cases) EXPECT_EQ(app::day_line(day, crossing), said);
}

}  // namespace
