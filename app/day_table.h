// The days entered, kept as the log writes them, to be given back: as a table of CSV lines
// (--days, the page's download) and as the last day (the page's status line).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The level, in percent, under which a urine test is passed: where the red line stands.
inline constexpr double red_line_level = 50;

// How a day's level stands to the red line against the day before in its calculator run: the
// day it goes under, the day it comes over again after having gone under, or neither (every day
// between, and the first time over from the start at 0).
enum class RedLineCrossing { none, went_under, over_again };

// One day as its log line shows it: the calculator run it belongs to (1, then 2 after the first
// "3", ...), its number, whether it was a high day, and its level.
struct DayRecord {
    int run = 0;
    double day = 0;
    bool high = false;
    double level = 0;
    RedLineCrossing crossing = RedLineCrossing::none;
};

// Whether every day's line is kept for day_table_csv() (by the entries that give the table
// back); without, only the last day is, since the table of an endless script would grow without
// end. A setting of the entry's, which start_day_table keeps; off until set.
void keep_every_day(bool keep);

// Where each day recorded goes besides the table, for the picture of the whole plan
// (plan_plot's keep_plan_plot sets it): `start` as a program run starts afresh, `day` with each
// day, its calculator run, level and its line's colour on the chart. Unset by default, and then
// none of the picture's code is linked in (the web page's first visit loads none of it).
struct DayWatcher {
    void (*start)() = nullptr;
    void (*day)(int run, double level, short colour) = nullptr;
};
void watch_days(DayWatcher watcher);

// Starts a program run afresh: no days, no calculator run yet (run_program calls it).
void start_day_table();

// A calculator run starts: the days from now on are the next run's.
void begin_calculator_run();

// Records the day whose log line has just been written, and its line's colour on the chart (for
// the days' watcher).
void record_day(double day, bool high, double level, short colour);

// "run,day,high,level" and then one line a day entered, in order, each ending in "\n": the day as
// a plain integer, high 1 or 0, the level as level_text gives it. Empty unless kept.
const std::string& day_table_csv();

// The days the log window shows: the last logged_days_shown of the calculator run now on, the
// oldest first.
inline constexpr int logged_days_shown = 20;
std::vector<DayRecord> logged_days();

// The day last recorded in this program run, if any; and the calculator run now on (0 before the first).
std::optional<DayRecord> last_day();
int current_run();

// The number of the day last recorded in this program run, as the page's downloads name it; 0
// before the first.
inline int last_day_number() {
    const auto day = last_day();
    return day ? static_cast<int>(day->day) : 0;
}

// The last day entered in the calculator run now on, if any (a "3" starts one with none).
std::optional<DayRecord> last_day_of_this_run();

// `level` with at most six decimals, correctly rounded, without trailing zeros or a trailing
// point: 100, 72.9, 47.82969.
std::string level_text(double level);

// A number written in fixed notation with decimals ("72.900000", "-0.00", as "%.Nf" writes it
// for N > 0) without its trailing zeros, its trailing point or the sign of a zero: "72.9", "0".
std::string without_trailing_zeros(std::string fixed);

}  // namespace app
