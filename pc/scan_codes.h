// PC keyboard scan codes of the keys that the console delivers as two codes, 0 and then these.
#pragma once

namespace pc::scan {

inline constexpr int shift_tab = 15;
inline constexpr int home = 71, up = 72, page_up = 73, left = 75, right = 77;
inline constexpr int end = 79, down = 80, page_down = 81, insert = 82, del = 83;
inline constexpr int f1 = 59;  // F1 to F10 are 59 to 68
inline constexpr int f11 = 133, f12 = 134;
inline constexpr int alt_1 = 120;  // Alt+1 to Alt+9 are 120 to 128, Alt+0 is 129

// Scan codes of the letter keys, "a" to "z", which Alt+letter delivers.
inline constexpr int letters[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// F1 to F12 by number (1-based).
inline constexpr int function_key(int n) { return n <= 10 ? f1 + n - 1 : f11 + n - 11; }

}  // namespace pc::scan
