/*
 * Turns the day log, the run number and the last red line crossing into sentences for the page and
 * the terminal. Small helpers word a day, the curve's direction and the forecast, and the public
 * functions join them, so a day reads alike wherever it is told. Levels are compared unrounded but
 * printed in whole percent, so 49.6 reads as 50 % while it counts as under a line at 50. Only
 * PlanLines keeps state between calls; the rest works from its arguments and the log as it stands.
 */
#include "app/plan_words.h"

#include <optional>
#include <vector>

#include "app/day_log.h"
#include "app/saturation.h"
#include "chart/grid.h"
#include "chart/screen_texts.h"
#include "dos/format.h"

namespace app {
namespace {

// "Day 21: 107 %": a day as its log line shows it, the level in whole percent.
std::string day_words(const LoggedDay& day) { return dos::format("Day %.0f: %.0f %%", day.day, day.level); }

// What the curve did on the last of `days` against the day before (a run starts at 0).
std::string curve_words(const std::vector<LoggedDay>& days) {
    // `days` must hold at least one day, since back() of an empty vector is undefined; chart_words
    // checks this before it calls.
    const LoggedDay& last = days.back();
    const double before = days.size() > 1 ? days[days.size() - 2].level : 0;
    const char* way = last.level > before ? "rising" : last.level < before ? "falling" : "flat";
    std::string words = day_words(last) + ", " + way + ".";
    if (last.level < chart::red_line_level()) words += " Under the red line.";
    return words;
}

// " 13 days without smoke to the red line.": the forecast of a day over the line; nothing for
// one under it.
std::string forecast_words(const LoggedDay& day) {
    // With the line at 50, a level of 90 falls to 81, 72.9, 65.6, 59, 53.1 and 47.8, which makes 6
    // days; 0 means under already and gives no sentence.
    const int days = days_without_smoke_until_under(day.level, chart::red_line_level());
    return days == 0 ? "" : dos::format(" %d day%s without smoke to the red line.", days, days == 1 ? "" : "s");
}

}  // namespace

std::string plan_status(RedLineCrossing crossing) {
    // A logged day comes before the run number; without one, run 1 gets the keys, later runs the
    // new plan, and anything else an empty string.
    if (const auto day = last_day_of_this_run()) {
        const char* crossed = crossing == RedLineCrossing::went_under   ? " Under the red line."
                              : crossing == RedLineCrossing::over_again ? " Over the red line again."
                                                                        : "";
        return dos::format("%s.%s%s", day_words(*day).c_str(), crossed, forecast_words(*day).c_str());
    }
    if (current_run() == 1) return chart_keys_words;
    if (current_run() > 1) return new_plan_words;
    return "";
}

std::string day_line(const LoggedDay& day, RedLineCrossing crossing) {
    const bool under = day.level < chart::red_line_level();
    std::string line = day_words(day) + (day.high ? ", high" : ", no smoke") + (under ? ", under the red line." : ".");
    // went_under needs no sentence of its own here: its level is under the line, so `under` has
    // already said it.
    if (crossing == RedLineCrossing::over_again) line += " Over the red line again.";
    return line + forecast_words(day);
}

void PlanLines::run_begun(int run) {
    crossings_.run_begun(run);
    if (run == 1) {
        say_(to_, dos::format("%s The red line is at %.0f %%.", chart_keys_words, chart::red_line_level()));
    } else {
        say_(to_, new_plan_words);
    }
}

void PlanLines::day_logged(const LoggedDay& day) {
    // Passed on first so that last() answers for this day; asked earlier, it would give the
    // previous day's crossing.
    crossings_.day_logged(day);
    say_(to_, day_line(day, crossings_.last()));
}

std::string plan_now(RedLineCrossing crossing) {
    if (const auto day = last_day_of_this_run()) {
        const bool under = day->level < chart::red_line_level();
        const char* again = crossing == RedLineCrossing::over_again ? " Over the red line again." : "";
        return day_words(*day) + (under ? ", under the red line." : ".") + again + forecast_words(*day);
    }
    if (current_run() == 1) return std::string(chart_keys_words) + " No day entered yet.";
    if (current_run() > 1) return new_plan_words;
    return "No day entered yet.";
}

std::string chart_words() {
    std::string words = std::string(chart::title) + ", the chart of THC % by day. ";
    const std::vector<LoggedDay> days = logged_days();
    if (days.empty()) {
        words += "No day entered yet. ";
    } else {
        words += "The log: ";
        for (size_t i = 0; i < days.size(); ++i) {
            words += day_words(days[i]) + (days[i].high ? ", high" : "") + (i + 1 < days.size() ? "; " : ". ");
        }
        words += "The curve: " + curve_words(days) + " ";
    }
    // Made as the program is compiled: the page's first visit carries the words, not the code.
    static constexpr LegendWords legend =
        legend_words(chart::legend, chart::note_before_red, chart::note_red, chart::note_after_red);
    return words.append(legend.text, legend.size);
}

}  // namespace app
