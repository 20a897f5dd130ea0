#include "app/saturation.h"

namespace app {

double thc_level = 0;

std::vector<double> levels_until_under(double level, double line) {
    std::vector<double> levels;
    while (level >= line && level > 0) levels.push_back(level = level * daily_retention);
    return levels;
}

int days_without_smoke_until_under(double level, double line) {
    return static_cast<int>(levels_until_under(level, line).size());
}

}  // namespace app
