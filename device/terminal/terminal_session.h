// The terminal as this program borrows it: raw mode while it runs, the screen state it set,
// and one guard that puts everything back on every way out, signals included.
#pragma once

#include <string>

namespace device::terminal {

// Events that signal handlers pass to the key loop through a pipe.
enum class TerminalEvent : char {
    resized = 'w',  // SIGWINCH
    resumed = 'c',  // SIGCONT: running again after a stop; resume_terminal_session() is due
};

// Takes over the terminal on `in_fd` (keys) and `out_fd` (screen): raw mode with no echo, no
// line editing and no output processing, but with signals, so that Ctrl-C, Ctrl-Z and
// Ctrl-Backslash still work. Started in the background, it first waits, as a stopped job, until
// the shell brings it to the foreground. Installs handlers (restarting interrupted calls, every
// signal blocked while one runs) that restore the terminal without ever blocking on SIGINT,
// SIGTERM, SIGHUP and SIGQUIT, then end the program by that signal (sys::die_by_signal); that
// restore it and stop on SIGTSTP; and that report SIGCONT and SIGWINCH through event_fd().
// Returns false, with the reason in `error`, when the terminal's modes cannot be read or set.
// With `lines_only` the terminal gets lines of text alone: no sequence on any way out, and no
// alternate screen. One session at a time.
bool begin_terminal_session(int in_fd, int out_fd, std::string& error, bool lines_only = false);

// After a `resumed` event: waits (stopped) until the program is in the foreground again, then
// puts raw mode and the alternate screen back. The caller repaints. False, with the reason in
// `error`, when raw mode cannot be set.
bool resume_terminal_session(std::string& error);

// Puts the terminal back as it was (modes, alternate screen, cursor, colours) and removes the
// handlers. Safe to call more than once, or without a session.
void end_terminal_session();

// Tells the guard whether the alternate screen is in use, so that it leaves it on the way out;
// writes the sequences that enter or leave it (with the cursor hidden or shown).
void set_alternate_screen(bool on);

// Bytes the guard also writes on every way out, before leaving the alternate screen (such as
// deleting an image); at most 63 bytes.
void set_exit_sequence(const std::string& bytes);

// Read end of the pipe on which handlers write TerminalEvent bytes; -1 without a session.
int event_fd();

// Takes every event waiting on event_fd() and, where a resume is among them, puts raw mode
// back (see resume_terminal_session). False, with the reason in `error`, where it cannot.
bool take_terminal_events(std::string& error);

// Writes all of `bytes` to the session's terminal, retrying after interruptions and waiting
// while it is full.
void write_to_terminal(const std::string& bytes);

}  // namespace device::terminal
