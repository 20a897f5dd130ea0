// What another process is doing, as /proc tells it: for a test that must act only once the
// program is blocked in a system call (a write to a terminal nobody reads, a read of a pipe that
// has nothing more yet), instead of sleeping and hoping that it is.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace process_state {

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

}  // namespace process_state
