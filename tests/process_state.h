// What another process is doing, as /proc tells it: for a test that must act only once the
// program is blocked in a system call (a write to a terminal nobody reads, a read of a pipe that
// has nothing more yet), or once it reads keys from its terminal, instead of sleeping and hoping
// that it is.
#pragma once

#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace process_state {

// How a process ended, as one number: its exit status (0 to 255), or killed_by(n) where signal
// n ended it, which no exit status can be; -1 for neither.
constexpr int killed_by(int signal_number) { return 256 + signal_number; }
inline int end_of(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    return WIFSIGNALED(wait_status) ? killed_by(WTERMSIG(wait_status)) : -1;
}

// The number of the system call that `pid` is blocked in (SYS_read, SYS_write, ...); -1 while
// it runs, or where /proc cannot tell.
inline long blocked_call(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/syscall");
    std::string first;
    if (!(file >> first) || first.empty() || first.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stol(first);
}

// Waits until `pid` has been blocked in system call `number` for 100 ms on end, for at most
// `limit`; whether it was.
inline bool wait_until_blocked_in(pid_t pid, long number, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + limit;
    int in_a_row = 0;
    while (Clock::now() < deadline) {
        in_a_row = blocked_call(pid) == number ? in_a_row + 1 : 0;
        if (in_a_row == 10) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The parent of process `pid`; 0 once it has gone.
inline pid_t parent_of(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t name_end = text.rfind(')');  // the name in parentheses may hold spaces
    if (name_end == std::string::npos || name_end + 2 >= text.size()) return 0;
    std::istringstream rest(text.substr(name_end + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    return parent;
}

// The processes under `ancestor` (its children, theirs, ...) that run `program`.
inline std::vector<pid_t> running_under(pid_t ancestor, const std::filesystem::path& program) {
    std::error_code error;
    const auto wanted = std::filesystem::canonical(program, error);
    std::vector<pid_t> found;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const pid_t pid = static_cast<pid_t>(std::strtol(entry.path().filename().c_str(), nullptr, 10));
        if (pid <= 0 || std::filesystem::read_symlink(entry.path() / "exe", error) != wanted) continue;
        pid_t above = pid;
        while (above > 1 && above != ancestor) above = parent_of(above);
        if (above == ancestor) found.push_back(pid);
    }
    return found;
}

// Whether the terminal of `pid`'s standard input is in raw mode: it passes on each key as typed,
// not whole lines.
inline bool reads_keys_raw(pid_t pid) {
    const int terminal = open(("/proc/" + std::to_string(pid) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (terminal < 0) return false;
    termios modes{};
    const bool raw = tcgetattr(terminal, &modes) == 0 && !(modes.c_lflag & ICANON);
    close(terminal);
    return raw;
}

}  // namespace process_state
