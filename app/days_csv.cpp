#include "app/days_csv.h"

#include "dos/format.h"

namespace app {

void append_day_row(std::string& out, const LoggedDay& day) {
    dos::append_fixed(out, day.run, 0);
    out += ',';
    dos::append_fixed(out, day.day, 0);
    out += day.high ? ",1," : ",0,";
    const size_t start = out.size();
    dos::append_fixed(out, day.level, 6);  // the exact binary value, correctly rounded
    dos::drop_trailing_zeros(out, start);
    out += '\n';
}

std::string level_text(double level) {
    std::string text;
    dos::append_fixed(text, level, 6);
    dos::drop_trailing_zeros(text, 0);
    return text;
}

void DaysCsv::program_started() { text_ = days_csv_header; }

void DaysCsv::day_logged(const LoggedDay& day) {
    append_day_row(text_, day);
    if (text_.size() >= spill_at) spill(text_);
}

}  // namespace app
