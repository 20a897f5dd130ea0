#include "app/days_csv.h"

#include "dos/format.h"

namespace app {
namespace {

// Appends `level` as level_text writes it: six decimals, the exact binary value correctly
// rounded, without trailing zeros.
void append_level(std::string& out, double level) {
    const size_t start = out.size();
    dos::append_fixed(out, level, 6);
    dos::drop_trailing_zeros(out, start);
}

}  // namespace

void append_day_row(std::string& out, const LoggedDay& day) {
    dos::append_fixed(out, day.run, 0);
    out += ',';
    dos::append_fixed(out, day.day, 0);
    out += day.high ? ",1," : ",0,";
    append_level(out, day.level);
    out += '\n';
}

std::string level_text(double level) {
    std::string text;
    append_level(text, level);
    return text;
}

void DaysCsv::program_started() { text_ = days_csv_header; }

void DaysCsv::day_logged(const LoggedDay& day) {
    append_day_row(text_, day);
    if (text_.size() >= spill_at) spill(text_);
}

}  // namespace app
