// The table of days as --days writes it (days_csv.h), kept in one bit a day, whether it was
// high, and the day each calculator run's days start at: the levels come again from the rule
// (saturation.h), in the same double arithmetic as the run, so exactly, since the keys fix them.
// A million days take about 125 KB, where their text would take about 22 MB. The page's
// "Download CSV" has it written out a piece at a time, so that the text is never whole in memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/day_log.h"

namespace app {

class CompactDays : public DayObserver {
public:
    // The least a piece holds where as much of the table is left: whole lines, about this many bytes.
    static constexpr size_t piece_size = 64 * 1024;

    void program_started() override;
    void day_logged(const LoggedDay& day) override;

    // Writing the table: restart() goes back to its header; each next_piece() then gives the lines
    // that follow (the header first), at least piece_size bytes of them while so many are left,
    // and "" once all are given. A piece is valid until the next call.
    void restart();
    const std::string& next_piece();

private:
    struct RunStart {
        int run;                  // its number
        std::uint64_t first_day;  // the day of the plan its first day is, counted from 0
    };
    bool high(std::uint64_t day) const { return (high_[day / 64] >> (day % 64)) & 1; }

    std::vector<std::uint64_t> high_;  // bit d: day d of the plan was high
    std::uint64_t days_ = 0;
    std::vector<RunStart> runs_;  // each run that has a day, in order

    // Where the writing stands: the next day, its run, the level that day starts from, and
    // whether the header has been given.
    std::uint64_t next_day_ = 0;
    size_t run_ = 0;
    double level_ = 0;
    bool header_given_ = false;
    std::string piece_;
};

}  // namespace app
