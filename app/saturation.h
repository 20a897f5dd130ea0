// How the THC held in body fat changes from day to day, in percent of one day's full blood
// saturation: a high day adds 100, and each day fat gives off a tenth of what it holds.
#pragma once

namespace app {

// Program-wide; 0 at start and at the start of every calculator run. Never clamped: the rule
// keeps it within 0 to 1000.
extern double thc_level;

inline constexpr double high_day_gain = 100;
inline constexpr double daily_retention = 0.9;

inline void reset_level() { thc_level = 0; }
// Applied before the day is shown.
inline void add_high_day() { thc_level = thc_level + high_day_gain; }
// The level the day after a day shown at `level` shows, without smoke.
inline double after_a_day_without_smoke(double level) { return level * daily_retention; }
// Applied after the day has been shown.
inline void decay_one_day() { thc_level = after_a_day_without_smoke(thc_level); }

// The forecast: how many days without smoke after a day shown at `level` until a day is shown
// under `line`, by the same rule and in the same double arithmetic as the run (each such day
// shows the level of the day before times daily_retention). 0 where `level` is under the line
// already, and for a level of 0. The program's rule of thumb, not a test's result.
int days_without_smoke_until_under(double level, double line);

}  // namespace app
