#include "app/day_table.h"

#include "dos/format.h"

namespace app {
namespace {

constexpr const char* header = "run,day,high,level\n";

bool keeping = false;
int run = 0;
std::optional<DayRecord> last;
std::string table;

}  // namespace

void start_day_table(bool keep_table) {
    keeping = keep_table;
    run = 0;
    last.reset();
    table = keep_table ? header : "";
}

void begin_calculator_run() { ++run; }

void record_day(double day, bool high, double level) {
    last = DayRecord{run, day, high, level};
    if (!keeping) return;
    table += dos::format("%d,%.0f,%d,", run, day, high ? 1 : 0);
    table += level_text(level);
    table += '\n';
}

const std::string& day_table_csv() { return table; }

std::optional<DayRecord> last_day() { return last; }

int current_run() { return run; }

std::string level_text(double level) {
    std::string out = dos::format("%.6f", level);  // the exact binary value, correctly rounded
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out == "-0" ? "0" : out;
}

}  // namespace app
