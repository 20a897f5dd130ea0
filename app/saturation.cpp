/*
 * Holds the shared level and forecasts by repeated decay, without touching that level.
 */
#include "app/saturation.h"

namespace app {

double thc_level = 0;

int days_without_smoke_until_under(double level, double line) {
    int days = 0;
    // From 100 to under 60 takes 5 days, ending at 59.049.
    for (; level >= line && level > 0; ++days) level = after_a_day_without_smoke(level);
    return days;
}

}  // namespace app
