// The program in a pseudo-terminal, as a user's terminal and shell run it: keys in, the screen
// read back through a terminal emulator, signals, resizes, stops and continues as a shell sends
// them.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/device/terminal/vterm_terminal.h"
#include "tests/process_state.h"
#include "tests/scratch_files.h"

namespace terminal_run {

using Clock = std::chrono::steady_clock;

inline bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Pty {
    int master = -1;
    int slave = -1;
};

inline Pty open_pty(unsigned short rows = 25, unsigned short columns = 80, unsigned short pixel_width = 0,
                    unsigned short pixel_height = 0) {
    Pty pty;
    winsize size{rows, columns, pixel_width, pixel_height};
    EXPECT_EQ(openpty(&pty.master, &pty.slave, nullptr, nullptr, &size), 0);
    return pty;
}

// The program on a terminal: keys to `input`'s master, screen from `output`'s master, which is
// also its controlling terminal. With separate input and output terminals, closing the input's
// master is the end of standard input without a hangup.
enum Setting {
    one_terminal,
    separate_input,
    under_a_shell,      // a job-control shell runs it as a foreground job
    in_the_background,  // such a shell starts it as a background job ("&")
};

// How to start the program: Launch().in(under_a_shell).with_options({"--graphics", "kitty"}).
struct Launch {
    Setting setting = one_terminal;
    std::vector<std::string> options;
    std::string binary = QV_BINARY;
    // Changes to the environment of a terminal with UTF-8 and colour (TERM=xterm-256color,
    // LC_ALL=C.UTF-8): "NAME=VALUE" sets, "NAME" unsets.
    std::vector<std::string> environment;
    unsigned short rows = 25;
    unsigned short columns = 80;
    unsigned short pixel_width = 0, pixel_height = 0;  // the text area's pixels, as the terminal tells them
    bool answers_kitty = false;                        // answers the kitty graphics query OK, as kitty and Konsole do

    Launch& in(Setting how) { return setting = how, *this; }
    Launch& with_options(std::vector<std::string> words) { return options = std::move(words), *this; }
    Launch& with_binary(std::string path) { return binary = std::move(path), *this; }
    Launch& with_environment(std::vector<std::string> changes) { return environment = std::move(changes), *this; }
    Launch& of_size(unsigned short r, unsigned short c) { return rows = r, columns = c, *this; }
    Launch& of_pixels(unsigned short w, unsigned short h) { return pixel_width = w, pixel_height = h, *this; }
    Launch& answering_kitty() { return answers_kitty = true, *this; }
};

class TerminalRun {
public:
    explicit TerminalRun(Launch launch = Launch())
        : output_(open_pty(launch.rows, launch.columns, launch.pixel_width, launch.pixel_height)) {
        arguments_.push_back(std::move(launch.binary));
        for (auto& option : launch.options) arguments_.push_back(std::move(option));
        input_ = launch.setting == separate_input ? open_pty() : output_;
        // The emulator answers what the program asks of it (device attributes), as a terminal does.
        screen.on_reply([this, kitty = launch.answers_kitty](std::string_view reply) {
            if (input_.master < 0) return;
            // The kitty query's answer comes before that of the device attributes that follow it.
            const std::string answer =
                (kitty ? std::string("\x1b_Gi=31;OK\x1b\\") : std::string()) + std::string(reply);
            [[maybe_unused]] auto ignored = write(input_.master, answer.data(), answer.size());
        });
        screen.resize(launch.rows, launch.columns);
        tcgetattr(input_.slave, &before_);
        const bool shell = launch.setting == under_a_shell || launch.setting == in_the_background;
        if (shell) {
            EXPECT_EQ(pipe(stops_), 0);
            EXPECT_EQ(pipe(resumes_), 0);
        }
        pid_ = fork();
        if (pid_ == 0) {
            setsid();
            ioctl(output_.slave, TIOCSCTTY, 0);
            dup2(input_.slave, STDIN_FILENO);
            dup2(output_.slave, STDOUT_FILENO);
            dup2(output_.slave, STDERR_FILENO);
            for (const int fd : {output_.master, output_.slave, input_.master, input_.slave}) {
                if (fd > STDERR_FILENO) close(fd);
            }
            set_environment(launch.environment);
            if (shell) act_as_shell(launch.setting == in_the_background);
            run_program();
        }
    }

    // Waits until the program has stopped, as a shell sees it, reading its screen meanwhile;
    // then has it continue in the foreground ("fg") or in the background ("bg").
    // With `reading` false the screen is left unread, so that what the program writes stays
    // blocked.
    bool stopped(bool reading = true) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        pollfd fd{stops_[0], POLLIN, 0};
        char byte = 0;
        while (Clock::now() < deadline) {
            if (poll(&fd, 1, 20) == 1) return read(stops_[0], &byte, 1) == 1;
            if (reading) pump(0);
        }
        return false;
    }
    void resume() { ASSERT_EQ(write(resumes_[1], "f", 1), 1); }
    void resume_in_background() { ASSERT_EQ(write(resumes_[1], "b", 1), 1); }
    ~TerminalRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {output_.master, output_.slave, input_.master, input_.slave, stops_[0], stops_[1],
                             resumes_[0], resumes_[1]}) {
            close(fd);
        }
    }

    // Writes `bytes` as keys. What fits in the terminal's input at once goes without reading the
    // screen; a longer burst reads the screen meanwhile, as a terminal does, so that neither
    // side waits for the other forever.
    void send(const std::string& bytes) {
        size_t sent = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (sent < bytes.size() && Clock::now() < deadline) {
            pollfd fd{input_.master, POLLOUT, 0};
            if (poll(&fd, 1, 10) == 1 && (fd.revents & POLLOUT)) {
                const ssize_t wrote =
                    write(input_.master, bytes.data() + sent, std::min<size_t>(bytes.size() - sent, 4096));
                if (wrote > 0) sent += static_cast<size_t>(wrote);
            }
            if (sent < bytes.size()) pump(0);
        }
        ASSERT_EQ(sent, bytes.size());
    }
    void end_input() {
        close(input_.master);
        input_.master = -1;
    }
    void signal(int number) { kill(pid_, number); }
    // Sets O_NONBLOCK on the terminal's file description, which the program shares, as another
    // program on the same terminal may.
    void make_non_blocking() { fcntl(output_.slave, F_SETFL, fcntl(output_.slave, F_GETFL) | O_NONBLOCK); }
    void resize(unsigned short rows, unsigned short columns, unsigned short pixel_width = 0,
                unsigned short pixel_height = 0) {
        pump(0);  // what was written for the old size
        screen.resize(rows, columns);
        winsize size{rows, columns, pixel_width, pixel_height};
        ioctl(output_.slave, TIOCSWINSZ, &size);
    }

    // Reads the screen until `done` holds, for at most `limit`.
    bool read_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto deadline = Clock::now() + limit;
        while (!done()) {
            if (Clock::now() > deadline) return false;
            pump(50);
        }
        return true;
    }
    // The explanation screen shows on the user's screen ("Hit <ENTER>" on row 23).
    bool at_explanation() {
        return read_until([&] { return !screen.alternate_screen() && screen.cell(23, 28).ch == U'H'; });
    }
    bool in_graphics() {
        return read_until([&] { return screen.alternate_screen() && screen.cell(0, 0).ch == U'╔'; });
    }
    // Enter leaves the explanation screen: whether the chart then shows.
    bool enter_chart() {
        send("\r");
        return in_graphics();
    }
    // Escape ends the program: its exit status, or -1.
    int quit() {
        send("\x1b");
        return wait_for_exit();
    }

    // Waits for the program's end, reading what it still writes; how it ended (its exit status,
    // or process_state::killed_by its signal), or -1.
    int wait_for_exit() {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (Clock::now() < deadline) {
            pump(20);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                pump(0);
                return process_state::end_of(status);
            }
        }
        return -1;
    }

    // Waits at most `limit` for the program's end without reading its screen, so that what it
    // writes stays blocked; how it ended, as wait_for_exit tells it.
    int wait_for_exit_unread(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        int status = 0;
        while (Clock::now() < deadline) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return process_state::end_of(status);
            }
            usleep(10000);
        }
        return -1;
    }

    // Reads what the program has written so far.
    void read_screen() { pump(50); }

    // Waits, without reading, until what the program has written and nobody has read stops
    // growing for 200 ms (it has filled the terminal's buffer and waits for room, or it has no
    // more to write), for at most `limit`; how many bytes wait to be read.
    int wait_until_output_stalls(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto deadline = Clock::now() + limit;
        int waiting = -1, same = 0;
        while (Clock::now() < deadline && same < 10) {
            int now = 0;
            ioctl(output_.master, FIONREAD, &now);
            same = now == waiting ? same + 1 : 0;
            waiting = now;
            usleep(20000);
        }
        return waiting;
    }

    // Sends `key` again and again without reading the screen, each once the program has taken
    // the one before, until the program is blocked writing to the terminal that nobody reads (it
    // has filled the terminal's buffer); whether it came to that within `times` keys. Keys sent
    // at once would be taken together, and drawn as one frame that may fit the buffer.
    bool fill_unread_screen(const std::string& key, int times = 200) {
        const pid_t foreground = tcgetpgrp(output_.master);  // the program, also as a shell's job
        const pid_t program = foreground > 0 ? foreground : pid_;
        for (int i = 0; i < times; ++i) {
            send(key);
            if (process_state::wait_until_blocked_in(program, SYS_write, std::chrono::milliseconds(300))) return true;
        }
        return false;
    }

    bool modes_restored() {
        termios after{};
        tcgetattr(input_.slave, &after);
        return same_modes(before_, after);
    }

    // Whether the program's terminal is in raw mode: no echo, no line editing.
    bool in_raw_mode() {
        termios now{};
        tcgetattr(input_.slave, &now);
        return !(now.c_lflag & (ICANON | ECHO));
    }

    VtermTerminal screen;
    std::string written;  // every byte the program wrote

private:
    static void set_environment(const std::vector<std::string>& changes) {
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        for (const char* name : {"NO_COLOR", "TMUX", "STY", "COLORTERM"}) unsetenv(name);
        for (const std::string& change : changes) {
            const size_t equals = change.find('=');
            if (equals == std::string::npos) {
                unsetenv(change.c_str());
            } else {
                setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
            }
        }
    }

    void pump(int timeout_ms) {
        pollfd fd{output_.master, POLLIN, 0};
        while (poll(&fd, 1, timeout_ms) > 0 && (fd.revents & POLLIN)) {
            char bytes[4096];
            const ssize_t got = read(output_.master, bytes, sizeof bytes);
            if (got <= 0) return;
            screen.feed(std::string_view(bytes, static_cast<size_t>(got)));
            written.append(bytes, static_cast<size_t>(got));
            timeout_ms = 0;
        }
    }

    [[noreturn]] void run_program() {
        std::vector<char*> argv;
        for (auto& argument : arguments_) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    // A minimal job-control shell: runs the program as its own job, in the foreground or (with
    // `background`) behind the shell, which keeps the terminal; reports each stop on `stops_`
    // and continues the job on a byte from `resumes_`: "f" in the foreground, "b" in the
    // background.
    [[noreturn]] void act_as_shell(bool background) {
        ::signal(SIGTTOU, SIG_IGN);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            if (!background) tcsetpgrp(STDIN_FILENO, getpid());
            ::signal(SIGTTOU, SIG_DFL);
            run_program();
        }
        setpgid(job, job);
        for (;;) {
            int status = 0;
            if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
            if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
            if (WIFSIGNALED(status)) {  // ended as the job was, as a shell's parent would see it
                ::signal(WTERMSIG(status), SIG_DFL);
                raise(WTERMSIG(status));
                _exit(128 + WTERMSIG(status));
            }
            tcsetpgrp(STDIN_FILENO, getpgrp());
            char byte = 's';
            if (write(stops_[1], &byte, 1) != 1 || read(resumes_[0], &byte, 1) != 1) _exit(125);
            if (byte == 'f') tcsetpgrp(STDIN_FILENO, job);
            kill(-job, SIGCONT);
        }
    }

    std::vector<std::string> arguments_;
    Pty output_;
    Pty input_;
    int stops_[2] = {-1, -1};
    int resumes_[2] = {-1, -1};
    termios before_{};
    pid_t pid_ = -1;
    bool exited_ = false;
};

// The rows of the program's own text screenshot after `keys` (a --keys script).
inline std::vector<std::string> screenshot_rows(const std::string& keys) {
    const std::string file = testing::TempDir() + "qv-screenshot-" + std::to_string(getpid()) + ".txt";
    const pid_t pid = fork();
    if (pid == 0) {
        execl(QV_BINARY, QV_BINARY, "--keys", keys.c_str(), "--screenshot", file.c_str(), nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> rows;
    if (FILE* in = std::fopen(file.c_str(), "r")) {
        char line[1024];
        while (std::fgets(line, sizeof line, in)) rows.emplace_back(line, std::strcspn(line, "\n"));
        std::fclose(in);
    }
    std::remove(file.c_str());
    return rows;
}

// "" when the terminal shows `rows`, else the first row that differs.
inline std::string difference_from(const VtermTerminal& screen, const std::vector<std::string>& rows) {
    if (rows.size() != 25) return "the screenshot has " + std::to_string(rows.size()) + " rows";
    for (int row = 0; row < 25; ++row) {
        const std::string shown = screen.row_text(row);
        if (shown != rows[static_cast<size_t>(row)]) {
            return "row " + std::to_string(row) + ": shown '" + shown + "', want '" + rows[static_cast<size_t>(row)] +
                   "'";
        }
    }
    return "";
}

inline void expect_restored(TerminalRun& run) {
    EXPECT_TRUE(run.modes_restored());
    EXPECT_FALSE(run.screen.alternate_screen());
    EXPECT_TRUE(run.screen.cursor_visible());
}

using scratch_files::contents_of;

// Sends `key`, which ends the program with `status`, and holds the terminal to being as it was.
inline void expect_ends(TerminalRun& run, const std::string& key, int status) {
    run.send(key);
    EXPECT_EQ(run.wait_for_exit(), status);
    expect_restored(run);
}

}  // namespace terminal_run
