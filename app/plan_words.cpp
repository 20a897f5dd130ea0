#include "app/plan_words.h"

#include <optional>
#include <vector>

#include "app/day_log.h"
#include "app/saturation.h"
#include "chart/grid.h"
#include "dos/format.h"

namespace app {
namespace {

// "Day 21: 107 %": a day as its log line shows it, the level in whole percent.
std::string day_words(const LoggedDay& day) { return dos::format("Day %.0f: %.0f %%", day.day, day.level); }

// What the curve did on the last of `days` against the day before (a run starts at 0).
std::string curve_words(const std::vector<LoggedDay>& days) {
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
    const int days = days_without_smoke_until_under(day.level, chart::red_line_level());
    return days == 0 ? "" : dos::format(" %d day%s without smoke to the red line.", days, days == 1 ? "" : "s");
}

}  // namespace

std::string plan_status(RedLineCrossing crossing) {
    if (const auto day = last_day_of_this_run()) {
        const char* crossed = crossing == RedLineCrossing::went_under   ? " Under the red line."
                              : crossing == RedLineCrossing::over_again ? " Over the red line again."
                                                                        : "";
        return dos::format("%s.%s%s", day_words(*day).c_str(), crossed, forecast_words(*day).c_str());
    }
    if (current_run() == 1) return "The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits.";
    if (current_run() > 1) return "A new plan: no day entered yet.";
    return "";
}

std::string plan_now() {
    const auto day = last_day_of_this_run();
    if (!day) return "No day entered yet.";
    return day_words(*day) + (day->level < chart::red_line_level() ? ", under the red line." : ".");
}

std::string chart_words() {
    std::string words = "Vardolune, the chart of THC % by day. ";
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
    return words +
           "Keys: 1 = got high today, 2 = no smoke today, 3 = regen screen, Esc = quit. Your THC % must fall below "
           "the red line to pass standard drug test!";
}

}  // namespace app
