// The codes of the plain keys that have names, as the console delivers them (one code each;
// the extended keys are two, see pc/scan_codes.h).
#pragma once

namespace pc::key {

inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;

}  // namespace pc::key
