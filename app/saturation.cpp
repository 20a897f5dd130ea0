#include "app/saturation.h"

namespace app {

double thc_level = 0;

}  // namespace app
