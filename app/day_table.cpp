#include "app/day_table.h"

#include <deque>

#include "dos/format.h"

namespace app {
namespace {

constexpr const char* header = "run,day,high,level\n";

bool keeping = false;
int run = 0;
std::optional<DayRecord> last;
std::string table;
std::deque<DayRecord> logged;  // the last days of this calculator run, as its log shows them
bool has_gone_under = false;   // in this calculator run, the level has gone under the red line
DayWatcher watcher;

// How `level` stands to the red line against the run's day before (`last`, if of this run).
RedLineCrossing crossing_of(double level) {
    const double before = last && last->run == run ? last->level : 0;  // a run starts at 0
    if (level < red_line_level && before >= red_line_level) {
        has_gone_under = true;
        return RedLineCrossing::went_under;
    }
    if (level >= red_line_level && before < red_line_level && has_gone_under) return RedLineCrossing::over_again;
    return RedLineCrossing::none;
}

}  // namespace

void keep_every_day(bool keep) {
    keeping = keep;
    table = keep ? header : "";
}

void watch_days(DayWatcher days) { watcher = days; }

void start_day_table() {
    run = 0;
    has_gone_under = false;
    last.reset();
    logged.clear();
    table = keeping ? header : "";
    if (watcher.start) watcher.start();
}

void begin_calculator_run() {
    ++run;
    has_gone_under = false;
    logged.clear();
}

void record_day(double day, bool high, double level, short colour) {
    if (watcher.day) watcher.day(run, level, colour);
    const RedLineCrossing crossing = crossing_of(level);
    last = DayRecord{run, day, high, level, crossing};
    logged.push_back(*last);
    if (logged.size() > static_cast<size_t>(logged_days_shown)) logged.pop_front();
    if (!keeping) return;
    table += dos::format("%d,%.0f,%d,", run, day, high ? 1 : 0);
    table += level_text(level);
    table += '\n';
}

const std::string& day_table_csv() { return table; }

std::vector<DayRecord> logged_days() { return {logged.begin(), logged.end()}; }

std::optional<DayRecord> last_day() { return last; }

int current_run() { return run; }

std::optional<DayRecord> last_day_of_this_run() {
    if (last && last->run == run) return last;
    return std::nullopt;
}

std::string level_text(double level) {
    return without_trailing_zeros(dos::format("%.6f", level));  // the exact binary value, correctly rounded
}

std::string without_trailing_zeros(std::string fixed) {
    while (fixed.back() == '0') fixed.pop_back();
    if (fixed.back() == '.') fixed.pop_back();
    return fixed == "-0" ? "0" : fixed;
}

}  // namespace app
