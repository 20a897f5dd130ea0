#include "device/terminal/terminal_session.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <cstring>

#include "device/terminal/write_all.h"

namespace display {
namespace {

// Alternate screen on, cursor hidden, autowrap off; and back.
constexpr char enter_alternate[] = "\x1b[?1049h\x1b[?25l\x1b[?7l";
constexpr char leave_alternate[] = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr char reset_text[] = "\x1b[0m\x1b[?25h";

constexpr int handled_signals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};

// Everything a signal handler touches: plain data, set up before the handlers go in.
struct Session {
    bool active = false;
    int in_fd = -1;
    int out_fd = -1;
    int event_pipe[2] = {-1, -1};
    termios saved{};
    termios raw{};
    volatile sig_atomic_t alternate = 0;
    char exit_sequence[64] = {};
    size_t exit_length = 0;
    struct sigaction previous[sizeof handled_signals / sizeof handled_signals[0]]{};
};

Session session;

// Async-signal-safe: write and tcsetattr only.
void restore_terminal() {
    write_all(session.out_fd, session.exit_sequence, session.exit_length);
    if (session.alternate) {
        write_all(session.out_fd, leave_alternate, sizeof leave_alternate - 1);
    } else {
        write_all(session.out_fd, reset_text, sizeof reset_text - 1);
    }
    tcsetattr(session.in_fd, TCSADRAIN, &session.saved);
}

void apply_raw_mode() {
    tcsetattr(session.in_fd, TCSADRAIN, &session.raw);
    if (session.alternate) write_all(session.out_fd, enter_alternate, sizeof enter_alternate - 1);
}

void post_event(TerminalEvent event) {
    const char byte = static_cast<char>(event);
    const int saved_errno = errno;
    [[maybe_unused]] const ssize_t ignored = write(session.event_pipe[1], &byte, 1);
    errno = saved_errno;
}

void install(int signal_number, void (*handler)(int)) {
    struct sigaction action{};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
}

void on_suspend(int) {
    const int saved_errno = errno;
    restore_terminal();
    install(SIGTSTP, SIG_DFL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(SIGTSTP);
    // Running again after SIGCONT: take the terminal back and have the screen repainted.
    install(SIGTSTP, on_suspend);
    apply_raw_mode();
    post_event(TerminalEvent::resumed);
    errno = saved_errno;
}

void on_fatal(int signal_number) {
    restore_terminal();
    _exit(signal_number == SIGINT ? 130 : 128 + signal_number);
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
    if (pipe(session.event_pipe) != 0) return false;
    for (const int fd : session.event_pipe) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    return true;
}

}  // namespace

bool begin_terminal_session(int in_fd, int out_fd, std::string& error) {
    if (session.active) end_terminal_session();
    session.in_fd = in_fd;
    session.out_fd = out_fd;
    if (tcgetattr(in_fd, &session.saved) != 0) {
        error = std::string("cannot read the terminal's modes: ") + std::strerror(errno);
        return false;
    }
    if (!open_event_pipe()) {
        error = std::string("cannot make a pipe: ") + std::strerror(errno);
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
    session.active = true;
    if (tcsetattr(in_fd, TCSADRAIN, &session.raw) != 0) {
        error = std::string("cannot set the terminal's modes: ") + std::strerror(errno);
        end_terminal_session();
        return false;
    }
    return true;
}

void end_terminal_session() {
    if (!session.active) return;
    restore_terminal();
    session.alternate = 0;
    for (size_t i = 0; i < std::size(handled_signals); ++i) {
        sigaction(handled_signals[i], &session.previous[i], nullptr);
    }
    for (int& fd : session.event_pipe) {
        close(fd);
        fd = -1;
    }
    session.active = false;
    session.exit_length = 0;
}

void set_alternate_screen(bool on) {
    if (!session.active || static_cast<bool>(session.alternate) == on) return;
    if (on) {
        write_all(session.out_fd, enter_alternate, sizeof enter_alternate - 1);
        session.alternate = 1;
    } else {
        session.alternate = 0;
        write_all(session.out_fd, leave_alternate, sizeof leave_alternate - 1);
    }
}

void set_exit_sequence(const std::string& bytes) {
    const size_t length = std::min(bytes.size(), sizeof session.exit_sequence - 1);
    session.exit_length = 0;  // never half-written if a signal comes now
    std::memcpy(session.exit_sequence, bytes.data(), length);
    session.exit_length = length;
}

int event_fd() { return session.active ? session.event_pipe[0] : -1; }

void write_to_terminal(const std::string& bytes) {
    if (session.active) write_all(session.out_fd, bytes.data(), bytes.size());
}

}  // namespace display
