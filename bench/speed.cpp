/*
 * Times the program in three settings: headless in this process, forked onto a pseudo-terminal,
 * and as a separately executed binary. The headless functions divide a key count by the wall time
 * of one run_on call. The pseudo-terminal functions hold the master end and know the explanation
 * screen by its text, "Hit <ENTER>", which marks the end of start-up. A file, pseudo-terminal or
 * fork that can't be had in the headless and start-up measurements gives zeros, not an error
 * message.
 */
#include "bench/speed.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <set>
#include <vector>

#include "app/program.h"
#include "device/headless.h"
#include "device/key_source.h"
#include "device/run_on.h"
#include "device/terminal/terminal_device.h"
#include "view/cell_view.h"

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The program on the terminal device, in the child, on the pseudo-terminal `slave`.
[[noreturn]] void run_in_terminal(int slave) {
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so setsid
    // comes first.
    setsid();
    ioctl(slave, TIOCSCTTY, 0);
    dup2(slave, STDIN_FILENO);
    dup2(slave, STDOUT_FILENO);
    device::terminal::TerminalDevice device(STDIN_FILENO, STDOUT_FILENO, device::terminal::ColourMode::ansi16,
                                            device::terminal::GraphicsChoice{device::terminal::Drawing::braille});
    std::string error;
    // _exit skips the exit handlers and stdio buffers copied from the parent, which would
    // otherwise run or print twice.
    if (!device.start(error)) _exit(1);
    _exit(device::run_on(device, app::run_program));
}

}  // namespace

double headless_keys_per_second(const std::vector<pc::Key>& keys) {
    device::HeadlessDevice device(keys);
    const auto start = Clock::now();
    device::run_on(device, app::run_program);
    return static_cast<double>(keys.size()) / seconds_since(start);
}

std::string realistic_mix(size_t count) {
    std::string script = "\\r";
    std::uint32_t state = 12345;  // a fixed linear congruential sequence: the same mix each run
    // The state wraps modulo 2^32; the shift drops the low bits, which repeat after short periods
    // in such a sequence.
    const auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    size_t keys = 0;
    while (keys < count) {
        const char key = next() % 800 == 0 ? '3' : next() % 100 < 45 ? '1' : '2';
        // `count` can cut the last run short: with 8 of 10 keys made, a run of 5 stops after 2.
        // The leading Enter is not counted.
        for (size_t run = 1 + next() % 7; run > 0 && keys < count; --run, ++keys) script += key;
    }
    return script;
}

double headless_file_keys_per_second(const std::string& path, size_t keys) {
    std::string error;
    auto source = device::open_key_script(path, error);
    if (!source) return 0;
    device::HeadlessDevice device(std::move(source));
    const auto start = Clock::now();
    device::run_on(device, app::run_program);
    // The rate rests on the caller's `keys`; nothing here counts what the file holds.
    return static_cast<double>(keys) / seconds_since(start);
}

double cell_view_ms(const pc::PixelScreen& screen) {
    std::vector<double> times;
    // An odd number of timings leaves one in the middle, index 50, with 50 on either side.
    for (int i = 0; i < 101; ++i) {
        const auto start = Clock::now();
        const view::CellView cells = view::view_cells(screen);
        times.push_back(seconds_since(start) * 1000);
        if (cells[0].ch == 0) return 0;  // keeps the work from being optimised away
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

namespace {

// One start of `program`: the time to its explanation screen, and what /proc tells of it then.
StartCost one_start(const std::string& program) {
    StartCost cost;
    int master = -1;
    winsize size{25, 80, 0, 0};
    // The clock starts before the fork, so process creation, exec and dynamic linking are all in
    // the figure.
    const auto start = Clock::now();
    const pid_t child = forkpty(&master, nullptr, nullptr, &size);
    if (child < 0) return cost;
    if (child == 0) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // braille: no graphics probe, whose 300 ms wait for an answer that a bare pty never gives
        // would be all that is measured
        execl(program.c_str(), program.c_str(), "--graphics", "braille", static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    char buffer[4096];
    // A read may end in the middle of the prompt, so the search covers everything gathered so far.
    // Five seconds of silence or a closed terminal also ends the wait.
    while (seen.find("Hit <ENTER>") == std::string::npos) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 5000) <= 0) break;
        const ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        seen.append(buffer, static_cast<size_t>(got));
    }
    cost.ms = seconds_since(start) * 1000;
    std::set<std::string> libraries;
    std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
    for (std::string line; std::getline(maps, line);) {
        const size_t at = line.find('/');
        // A library is mapped in several segments, each with its own line; cutting the line down
        // to the path lets the set count it once.
        if (at != std::string::npos && line.find(".so", at) != std::string::npos) libraries.insert(line.substr(at));
    }
    cost.libraries = static_cast<int>(libraries.size());
    std::ifstream status("/proc/" + std::to_string(child) + "/status");
    for (std::string line; std::getline(status, line);) {
        // The kernel gives this figure in kB after the six-character label: 20480 becomes 20 MiB.
        if (line.rfind("VmHWM:", 0) == 0) cost.peak_mib = std::stod(line.substr(6)) / 1024;
    }
    // The child must live until its /proc files are read; waitpid then reaps it, so that repeated
    // runs leave no zombies.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(master);
    return cost;
}

}  // namespace

StartCost start_cost(const std::string& program, int runs) {
    std::vector<StartCost> costs;
    for (int i = 0; i < runs; ++i) costs.push_back(one_start(program));
    std::sort(costs.begin(), costs.end(), [](const StartCost& a, const StartCost& b) { return a.ms < b.ms; });
    // With 15 runs this is index 7. Time and library count come from that run, the peak from the
    // largest of all runs; `runs` must be at least 1.
    StartCost median = costs[costs.size() / 2];
    for (const StartCost& cost : costs) median.peak_mib = std::max(median.peak_mib, cost.peak_mib);
    return median;
}

TerminalSpeed terminal_speed(const std::string& burst, int columns, int rows) {
    TerminalSpeed speed;
    int master = -1, slave = -1;
    winsize size{static_cast<unsigned short>(rows), static_cast<unsigned short>(columns), 0, 0};
    if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return speed;
    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        close(master);
        run_in_terminal(slave);
    }
    close(slave);
    // A blocking write of a large burst could wait for the program to read while the program waits
    // for its output to be drained, and neither would go on.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // Enter leaves the explanation screen and Escape ends the program; they are the 2 added to the
    // burst's size in the rate.
    const std::string input = "\r" + burst + "\x1b";
    std::string seen;
    size_t sent = 0;
    bool started = false;
    Clock::time_point first_key;
    std::vector<char> bytes(65536);  // what one read takes, on the heap
    for (int status = 0;;) {
        if (waitpid(child, &status, WNOHANG) == child) break;
        // Writability is asked for only while keys are left to send; otherwise poll would return
        // at once on each pass and the loop would spin.
        pollfd fd{master, static_cast<short>(POLLIN | (started && sent < input.size() ? POLLOUT : 0)), 0};
        if (poll(&fd, 1, 100) <= 0) continue;
        if (fd.revents & POLLIN) {
            const ssize_t got = read(master, bytes.data(), bytes.size());
            if (got > 0) {
                if (!started) seen.append(bytes.data(), static_cast<size_t>(got));
                // The read that completes the prompt still belongs to the first frame; counting
                // begins with the next one.
                speed.bytes += started ? static_cast<size_t>(got) : 0;
            }
        }
        if (!started && seen.find("Hit <ENTER>") != std::string::npos) {
            started = true;
            speed.first_frame_ms = seconds_since(start) * 1000;
            first_key = Clock::now();
        }
        if (started && (fd.revents & POLLOUT) && sent < input.size()) {
            const ssize_t wrote = write(master, input.data() + sent, input.size() - sent);
            if (wrote > 0) sent += static_cast<size_t>(wrote);
        }
    }
    speed.keys_per_second = static_cast<double>(burst.size() + 2) / seconds_since(first_key);
    close(master);
    return speed;
}

}  // namespace bench
