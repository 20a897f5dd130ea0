// The table of days as CSV, made as the log of days logs them: "run,day,high,level" and then
// one line a day, in order, each ending in "\n": the day as a plain integer, high 1 or 0, the
// level as level_text gives it. --days writes it, and the page offers it as a download.
#pragma once

#include <string>
#include <string_view>

#include "app/day_log.h"

namespace app {

inline constexpr std::string_view days_csv_header = "run,day,high,level\n";

// Appends the line of `day` to `out`.
void append_day_row(std::string& out, const LoggedDay& day);

// `level` with at most six decimals, correctly rounded, without trailing zeros or a trailing
// point: 100, 72.9, 47.82969.
std::string level_text(double level);

// The table heard from the log: the header as a program run starts, then each day's line. What
// it holds is the table less what spill took; spill, given the lines held once they pass
// `spill_at` bytes and at flush, takes what it wants (all, for a writer) and may clear them.
class DaysCsv : public DayObserver {
public:
    static constexpr size_t spill_at = 64 * 1024;

    const std::string& text() const { return text_; }
    void flush() { spill(text_); }

    void program_started() override;
    void day_logged(const LoggedDay& day) override;

protected:
    virtual void spill(std::string&) {}  // keeps every line: the page's download

private:
    std::string text_;
};

}  // namespace app
