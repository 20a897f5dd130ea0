#include "device/terminal/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "sys/process.h"
#include "sys/write_all.h"

namespace device::terminal {
namespace {

// Alternate screen on, cursor hidden, autowrap off; and back.
constexpr char enter_alternate[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr char leave_alternate[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char reset_text[] = "\x1b[0m\x1b[?25h";

// How long a handler's restore may wait for a terminal that nobody reads.
constexpr int restore_timeout_ms = 200;

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};

// Everything a signal handler touches: plain data, set up before the handlers go in; what
// changes while they are installed is a volatile std::sig_atomic_t.
struct Session {
    volatile std::sig_atomic_t active = 0;
    volatile std::sig_atomic_t in_fd = -1;
    volatile std::sig_atomic_t out_fd = -1;
    volatile std::sig_atomic_t event_write_fd = -1;
    volatile std::sig_atomic_t alternate = 0;
    volatile std::sig_atomic_t exit_length = 0;
    volatile std::sig_atomic_t lines_only = 0;  // the terminal gets lines of text, never a sequence
    int event_read_fd = -1;
    termios saved{};
    termios raw{};
    char exit_sequence[64] = {};
    struct sigaction previous[std::size(handled_signals)]{};
};

Session session;

bool set_modes(const termios& modes) {
    for (;;) {
        if (tcsetattr(session.in_fd, TCSANOW, &modes) == 0) return true;
        if (errno != EINTR) return false;
    }
}

// Async-signal-safe, and never blocks: a bounded write, and modes set at once, not after the
// output has drained (which may be never).
void restore_terminal() {
    const int out = session.out_fd;
    sys::write_within(out, session.exit_sequence, static_cast<size_t>(session.exit_length), restore_timeout_ms);
    if (session.alternate) {
        sys::write_within(out, leave_alternate, sizeof leave_alternate - 1, restore_timeout_ms);
    } else if (!session.lines_only) {
        sys::write_within(out, reset_text, sizeof reset_text - 1, restore_timeout_ms);
    }
    set_modes(session.saved);
}

void post_event(TerminalEvent event) {
    const char byte = static_cast<char>(event);
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t ignored = write(session.event_write_fd, &byte, 1);
    errno = saved_errno;
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigfillset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void set_blocked(int signal_number, bool blocked) {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal_number);
    sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// Gives the shell a cooked terminal on the main screen, then stops as Ctrl-Z would. Raw mode
// comes back in the key loop (resume_terminal_session), never here: the program may go on in
// the background, where touching the terminal's modes would stop it again.
void on_suspend(int) {
    const int saved_errno = errno;
    restore_terminal();
    install(SIGTSTP, SIG_DFL);
    set_blocked(SIGTSTP, false);
    raise(SIGTSTP);
    set_blocked(SIGTSTP, true);
    install(SIGTSTP, on_suspend);
    errno = saved_errno;
}

// The terminal given back, then the end by the signal itself, as the shell expects.
void on_fatal(int signal_number) {
    restore_terminal();
    sys::die_by_signal(signal_number);
}

void on_event(int signal_number) {
    post_event(signal_number == SIGWINCH ? TerminalEvent::resized : TerminalEvent::resumed);
}

termios raw_mode_of(termios mode) {
    mode.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | INPCK);
    mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    mode.c_lflag |= ISIG;
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

bool open_event_pipe() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    for (const int fd : fds) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    session.event_read_fd = fds[0];
    session.event_write_fd = fds[1];
    return true;
}

// While the terminal belongs to another process group (the program was started with "&", or
// continued with "bg"), stops the program as a background job that wants the terminal does,
// until the shell brings it to the foreground. A terminal that is not the controlling one has
// no foreground: nothing to wait for.
void wait_for_foreground(int fd) {
    for (;;) {
        const pid_t foreground = tcgetpgrp(fd);
        const pid_t group = getpgrp();
        if (foreground < 0 || foreground == group) return;
        kill(-group, SIGTTIN);
        // An orphaned job is not stopped by that: then it checks again now and then, not in a spin.
        const timespec pause{0, 20'000'000};
        nanosleep(&pause, nullptr);
    }
}

std::string reason(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

bool begin_terminal_session(int in_fd, int out_fd, std::string& error, bool lines_only) {
    if (session.active) end_terminal_session();
    session.in_fd = in_fd;
    session.out_fd = out_fd;
    session.lines_only = lines_only;
    wait_for_foreground(in_fd);
    if (tcgetattr(in_fd, &session.saved) != 0) {
        error = reason("cannot read the terminal's modes");
        return false;
    }
    if (!open_event_pipe()) {
        error = reason("cannot make a pipe");
        return false;
    }
    session.raw = raw_mode_of(session.saved);
    session.alternate = 0;
    for (size_t i = 0; i < std::size(handled_signals); ++i) {
        sigaction(handled_signals[i], nullptr, &session.previous[i]);
    }
    install(SIGINT, on_fatal);
    install(SIGTERM, on_fatal);
    install(SIGHUP, on_fatal);
    install(SIGQUIT, on_fatal);
    install(SIGTSTP, on_suspend);
    install(SIGCONT, on_event);
    install(SIGWINCH, on_event);
    session.active = 1;
    if (!set_modes(session.raw)) {
        error = reason("cannot set the terminal's modes");
        end_terminal_session();
        return false;
    }
    return true;
}

bool resume_terminal_session(std::string& error) {
    if (!session.active) return true;
    wait_for_foreground(session.in_fd);
    if (!set_modes(session.raw)) {
        error = reason("cannot set the terminal's modes");
        return false;
    }
    if (session.alternate) sys::write_all(session.out_fd, enter_alternate, sizeof enter_alternate - 1);
    return true;
}

void end_terminal_session() {
    if (!session.active) return;
    restore_terminal();
    session.alternate = 0;
    for (size_t i = 0; i < std::size(handled_signals); ++i) {
        sigaction(handled_signals[i], &session.previous[i], nullptr);
    }
    close(session.event_read_fd);
    close(session.event_write_fd);
    session.event_read_fd = -1;
    session.event_write_fd = -1;
    session.active = 0;
    session.exit_length = 0;
}

void set_alternate_screen(bool on) {
    if (!session.active || session.lines_only || static_cast<bool>(session.alternate) == on) return;
    if (on) {
        sys::write_all(session.out_fd, enter_alternate, sizeof enter_alternate - 1);
        session.alternate = 1;
    } else {
        session.alternate = 0;
        sys::write_all(session.out_fd, leave_alternate, sizeof leave_alternate - 1);
    }
}

void set_exit_sequence(const std::string& bytes) {
    const size_t length = std::min(bytes.size(), sizeof session.exit_sequence - 1);
    session.exit_length = 0;  // never half-written if a signal comes now
    std::memcpy(session.exit_sequence, bytes.data(), length);
    session.exit_length = static_cast<std::sig_atomic_t>(length);
}

int event_fd() { return session.active ? session.event_read_fd : -1; }

bool take_terminal_events(std::string& error) {
    char events[64];
    bool resumed = false;
    for (const int fd = event_fd(); fd >= 0;) {
        const ssize_t got = read(fd, events, sizeof events);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // no more waiting: the pipe does not block
        resumed = resumed || std::memchr(events, static_cast<char>(TerminalEvent::resumed), static_cast<size_t>(got));
    }
    return !resumed || resume_terminal_session(error);
}

void write_to_terminal(const std::string& bytes) {
    if (session.active) sys::write_all(session.out_fd, bytes.data(), bytes.size());
}

}  // namespace device::terminal
