// The process around the program: its name, the status of a refused run, and the one way a run
// ends at once, from any layer. Below every layer of the project: it includes none of them.
#pragma once

#include <string_view>

namespace sys {

// The name that starts every line the program says of itself ("quentorvallium: ...").
inline constexpr std::string_view program_name = "quentorvallium";

// The exit status of a run refused before it starts: a bad command line, no usable device.
inline constexpr int usage_status = 2;

// What end_run calls first, to have whatever took the terminal or a window give it back; the
// machine sets it as a device is attached. Null for nothing.
void on_end_run(void (*give_back)());

// The descriptor of a file that every end syncs to the disk first (end_run, end_run_by_signal,
// die_by_signal, a signal handler's end): -1 for none.
void sync_at_end(int fd);
// Syncs that file now, if there is one. Safe in a signal handler.
void sync_the_file_kept();

// Calls the hook of on_end_run, writes "quentorvallium: `reason`" as one line to standard error
// unless `reason` is empty, and exits with `status`: the reason is then read where the program
// was started, not under a picture.
[[noreturn]] void end_run(int status, std::string_view reason = {});

// Calls the hook of on_end_run, then ends the process by `signal_number` (see die_by_signal).
[[noreturn]] void end_run_by_signal(int signal_number);

// Ends the process by `signal_number` once the file of sync_at_end is synced, its default action
// taken: the signal's handler is reset
// and the signal unblocked and raised again, so that the parent sees it (a shell's loop stops at
// a Ctrl-C, as it does for any program). Exits with 128 + `signal_number` should the process
// outlive it. Safe in a signal handler.
[[noreturn]] void die_by_signal(int signal_number);

}  // namespace sys
