// The palette colours the calculator screen uses, by name.
#pragma once

namespace chart {

inline constexpr short green = 2;
inline constexpr short cyan = 3;
inline constexpr short red = 4;
inline constexpr short magenta = 5;

}  // namespace chart
