#include "chart/log_window.h"

namespace chart {

using dos::wn_close;
using dos::wn_natrib;
using dos::wn_open;
using dos::wn_printf;

namespace {

// The open log window; null when none is open or opening failed.
dos::TextWindow* log_window = nullptr;
// The log's text attribute (2 green at opening, 4 red after "1", 3 cyan after "2") and its
// border attribute (0x34, shown red).
int log_attribute = 2;
int log_border_attribute = 0x34;

}  // namespace

bool open_log_window() {
    log_attribute = 2;
    log_border_attribute = 0x34;
    log_window = wn_open(0, 0, 0, log_columns, log_rows, log_attribute, log_border_attribute);
    return log_window != nullptr;
}

void recolour_log(int attribute) {
    log_attribute = attribute;
    wn_natrib(log_window, log_attribute);
}

void log_day(double entry_count, double level) { wn_printf(log_window, "%2.0f) %3.0f  \n", entry_count, level); }

void close_log_window() {
    wn_close(log_window);
    log_window = nullptr;
}

}  // namespace chart
