// The log of days: each day as the calculator run logs it, passed on at once to the observers
// that the entries register (the table of days, the picture of the whole plan, the red line's
// crossings). It keeps only the last day and the days the log window shows; each observer keeps
// what it needs of the rest.
#pragma once

#include <optional>
#include <vector>

namespace app {

// One day as its log line shows it: the calculator run it belongs to (1, then 2 after the first
// "3", ...), its number in that run, whether it was a high day, its level, and the colour of its
// line on the chart.
struct LoggedDay {
    int run = 0;
    double day = 0;
    bool high = false;
    double level = 0;
    short colour = 0;
};

// What hears of the log. It hears from observe_days until stop_observing_days, or until it is
// destroyed; any number may hear at once, each in the order they were registered.
class DayObserver {
public:
    DayObserver() = default;
    DayObserver(const DayObserver&) = delete;
    DayObserver& operator=(const DayObserver&) = delete;
    virtual ~DayObserver();

    virtual void program_started() {}             // a program run starts afresh: no days
    virtual void run_begun(int /*run*/) {}        // a calculator run starts: the days from now on are its
    virtual void day_logged(const LoggedDay&) {}  // a day's log line has just been written

private:
    friend struct ObserverList;    // the log's own, which links them
    DayObserver* next_ = nullptr;  // the observers are a list through them: a few, each heard in turn
    bool observing_ = false;
};

void observe_days(DayObserver& observer);
void stop_observing_days(DayObserver& observer);

// Starts a program run afresh: no days, no calculator run yet (run_program calls it).
void start_day_log();

// A calculator run starts: the days from now on are the next run's.
void begin_calculator_run();

// Logs the day whose log line has just been written, with its line's colour on the chart.
void log_day(double day, bool high, double level, short colour);

// The days the log window shows: the last chart::logged_days_shown of the calculator run now on,
// the oldest first.
std::vector<LoggedDay> logged_days();

// The day last logged in this program run, if any; and the calculator run now on (0 before the
// first).
std::optional<LoggedDay> last_day();
int current_run();

// The last day logged in the calculator run now on, if any (a "3" starts one with none).
std::optional<LoggedDay> last_day_of_this_run();

// The screen row (counted from 0) of the log window's newest line, where a screen reader's
// review and a braille display are to read on the chart: day n of the calculator run now on
// stands on row n, and from the 21st day on, once the log scrolls, on row 20 (the line feed after
// each day leaves row 21 blank). -1 before the run's first day.
int newest_log_line_row();

// The number of the day last logged in this program run, as the page's downloads name it; 0
// before the first.
int last_day_number();

}  // namespace app
