// The one way a run ends at once, from any layer: what the device took is given back first, so
// that the reason, written after it, can be read where the program was started.
#pragma once

#include <string_view>

namespace pc {

// The name that starts every line the program says of itself ("quentorvallium: ...").
inline constexpr std::string_view program_name = "quentorvallium";

// The exit status of a run refused before it starts: a bad command line, no usable device.
inline constexpr int usage_status = 2;

// Has the attached device give back what it took (the terminal's modes, a window), writes
// "quentorvallium: `reason`" as one line to standard error unless `reason` is empty, and exits
// with `status`.
[[noreturn]] void end_run(int status, std::string_view reason = {});

}  // namespace pc
