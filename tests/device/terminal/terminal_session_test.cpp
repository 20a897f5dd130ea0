// The program in a pseudo-terminal, ended along each way out: afterwards the terminal's modes
// are those it had before, the alternate screen is left and the cursor shows.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/device/terminal/vterm_terminal.h"

namespace {

using Clock = std::chrono::steady_clock;

bool same_modes(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

struct Pty {
    int master = -1;
    int slave = -1;
};

Pty open_pty() {
    Pty pty;
    winsize size{25, 80, 0, 0};
    EXPECT_EQ(openpty(&pty.master, &pty.slave, nullptr, nullptr, &size), 0);
    return pty;
}

// The program on a terminal: keys to `input`'s master, screen from `output`'s master, which is
// also its controlling terminal. With separate input and output terminals, closing the input's
// master is the end of standard input without a hangup.
class TerminalRun {
public:
    enum Setting { one_terminal, separate_input, under_a_shell };

    explicit TerminalRun(Setting setting = one_terminal, std::vector<std::string> options = {},
                         std::string binary = QV_BINARY)
        : output_(open_pty()) {
        arguments_.push_back(std::move(binary));
        for (auto& option : options) arguments_.push_back(std::move(option));
        input_ = setting == separate_input ? open_pty() : output_;
        // The emulator answers what the program asks of it (device attributes), as a terminal does.
        screen.on_reply([this](std::string_view reply) {
            if (input_.master >= 0) [[maybe_unused]] auto ignored = write(input_.master, reply.data(), reply.size());
        });
        tcgetattr(input_.slave, &before_);
        if (setting == under_a_shell) {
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
            if (setting == under_a_shell) act_as_shell();
            run_program();
        }
    }

    // Waits until the program has stopped, as a shell sees it; then has it continue.
    bool stopped() {
        pollfd fd{stops_[0], POLLIN, 0};
        char byte = 0;
        return poll(&fd, 1, 5000) == 1 && read(stops_[0], &byte, 1) == 1;
    }
    void resume() { ASSERT_EQ(write(resumes_[1], "c", 1), 1); }
    ~TerminalRun() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        for (const int fd : {output_.master, output_.slave, input_.master, input_.slave, stops_[0],
                             stops_[1], resumes_[0], resumes_[1]}) {
            close(fd);
        }
    }

    void send(const std::string& bytes) { ASSERT_EQ(write(input_.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size())); }
    void end_input() {
        close(input_.master);
        input_.master = -1;
    }
    void signal(int number) { kill(pid_, number); }
    void resize(unsigned short rows, unsigned short columns) {
        winsize size{rows, columns, 0, 0};
        ioctl(output_.slave, TIOCSWINSZ, &size);
    }

    // Reads the screen until `done` holds, for at most five seconds.
    bool read_until(const std::function<bool()>& done) {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (Clock::now() > deadline) return false;
            pump(50);
        }
        return true;
    }
    bool in_graphics() {
        return read_until([&] { return screen.alternate_screen() && screen.cell(0, 0).ch == U'╔'; });
    }

    // Waits for the program's end, reading what it still writes; its exit status, or -1.
    int wait_for_exit() {
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (Clock::now() < deadline) {
            pump(20);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                pump(0);
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
        }
        return -1;
    }

    bool modes_restored() {
        termios after{};
        tcgetattr(input_.slave, &after);
        return same_modes(before_, after);
    }

    VtermTerminal screen;
    std::string written;  // every byte the program wrote

private:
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

    // A minimal job-control shell: runs the program as its own foreground job, reports each
    // stop on `stops_` and continues the job, in the foreground again, on a byte from `resumes_`.
    [[noreturn]] void act_as_shell() {
        ::signal(SIGTTOU, SIG_IGN);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            tcsetpgrp(STDIN_FILENO, getpid());
            ::signal(SIGTTOU, SIG_DFL);
            run_program();
        }
        setpgid(job, job);
        for (;;) {
            int status = 0;
            if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
            if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
            if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
            tcsetpgrp(STDIN_FILENO, getpgrp());
            char byte = 's';
            if (write(stops_[1], &byte, 1) != 1 || read(resumes_[0], &byte, 1) != 1) _exit(125);
            tcsetpgrp(STDIN_FILENO, job);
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

void expect_restored(TerminalRun& run) {
    EXPECT_TRUE(run.modes_restored());
    EXPECT_FALSE(run.screen.alternate_screen());
    EXPECT_TRUE(run.screen.cursor_visible());
}

TEST(TerminalSession, EscapeEndsWithStatusZero) {
    TerminalRun run;
    ASSERT_TRUE(run.read_until([&] { return run.screen.cell(23, 28).ch == U'H'; }));  // "Hit <ENTER>"
    run.send("\r");
    ASSERT_TRUE(run.in_graphics());
    run.send("12\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
    expect_restored(run);
    EXPECT_EQ(run.screen.cell(0, 0).ch, U' ');  // the start-up mode, cleared
}

TEST(TerminalSession, TheBreakKeyEndsAtOnceWithStatus130) {
    TerminalRun run;
    run.send("\r");
    ASSERT_TRUE(run.in_graphics());
    run.send("\x03");
    EXPECT_EQ(run.wait_for_exit(), 130);
    expect_restored(run);
}

TEST(TerminalSession, TheBreakKeyOnTheExplanationScreen) {
    TerminalRun run;
    ASSERT_TRUE(run.read_until([&] { return run.screen.cell(23, 28).ch == U'H'; }));
    run.send("\x03");
    EXPECT_EQ(run.wait_for_exit(), 130);
    expect_restored(run);
}

TEST(TerminalSession, TerminationAndHangupRestoreTheTerminal) {
    for (const int number : {SIGTERM, SIGHUP}) {
        TerminalRun run;
        run.send("\r");
        ASSERT_TRUE(run.in_graphics());
        run.signal(number);
        EXPECT_EQ(run.wait_for_exit(), 128 + number) << strsignal(number);
        expect_restored(run);
    }
}

TEST(TerminalSession, TheEndOfInputEndsAsEscapeWould) {
    TerminalRun run(TerminalRun::separate_input);
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    run.end_input();
    EXPECT_EQ(run.wait_for_exit(), 0);
    // The input terminal is gone, modes and all; the screen's terminal shows the way out.
    EXPECT_FALSE(run.screen.alternate_screen());
    EXPECT_TRUE(run.screen.cursor_visible());
}

TEST(TerminalSession, SuspendingRestoresTheTerminalAndResumingRepaints) {
    TerminalRun run(TerminalRun::under_a_shell);
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    run.send("\x1a");  // Ctrl-Z
    ASSERT_TRUE(run.stopped());
    run.read_until([&] { return !run.screen.alternate_screen(); });
    expect_restored(run);
    run.resume();
    ASSERT_TRUE(run.in_graphics());
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));  // repainted
    run.send("\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
    expect_restored(run);
}

TEST(TerminalSession, PixelModesSendImagesAndTakeThemAwayOnTheWayOut) {
    const std::string kitty_delete = "\x1b_Ga=d,d=I,q=2,i=1\x1b\\";
    for (const char* mode : {"kitty", "sixel"}) {
        TerminalRun run(TerminalRun::one_terminal, {"--graphics", mode});
        run.send("\r");
        ASSERT_TRUE(run.read_until([&] { return run.screen.alternate_screen(); })) << mode;
        const std::string image_start = mode == std::string("kitty") ? "\x1b_Ga=T," : "\x1bP";
        ASSERT_TRUE(run.read_until([&] { return run.written.find(image_start) != std::string::npos; })) << mode;
        const size_t images = run.written.size();
        run.send("1");
        ASSERT_TRUE(run.read_until([&] { return run.written.find(image_start, images) != std::string::npos; })) << mode;
        run.send("\x03");
        EXPECT_EQ(run.wait_for_exit(), 130) << mode;
        expect_restored(run);
        if (mode == std::string("kitty")) {
            EXPECT_GT(run.written.rfind(kitty_delete), run.written.rfind(image_start));
        }
    }
}

TEST(TerminalSession, ExtendedKeysArriveAsTwoCodes) {
    TerminalRun run;
    run.send("\r");
    ASSERT_TRUE(run.in_graphics());
    run.send("\x1b[A");  // Up: its 0 enters a day, its 72 another
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(2, 2).ch == U'2'; }));
    run.send("\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
}

TEST(TerminalSession, ASmallTerminalAsksToBeEnlargedAndKeysStillWork) {
    TerminalRun run;
    run.send("\r");
    ASSERT_TRUE(run.in_graphics());
    run.resize(20, 60);
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(0, 0).ch == U'P'; }));  // "Please enlarge"
    run.send("1");
    run.resize(25, 80);
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));  // " 1) 100"
    EXPECT_EQ(run.screen.cell(0, 0).ch, U'╔');
    run.send("\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
}

TEST(TerminalSession, NoLogWindowRestoresTheTerminalThenSaysWhy) {
    TerminalRun run(TerminalRun::one_terminal, {}, QV_BINARY_WITHOUT_WINDOW_MEMORY);
    run.send("\r");
    EXPECT_EQ(run.wait_for_exit(), 1);
    expect_restored(run);
    const size_t message = run.written.find("quentorvallium: cannot open the log window");
    ASSERT_NE(message, std::string::npos);
    EXPECT_GT(message, run.written.rfind("\x1b[?1049l"));  // after leaving the alternate screen
}

TEST(TerminalSession, WithoutATerminalItSaysSoAndExits2) {
    const std::string command = std::string(QV_BINARY) + " </dev/null 2>&1";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    char line[256] = {};
    ASSERT_NE(fgets(line, sizeof line, output), nullptr);
    const int status = pclose(output);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(std::strstr(line, "needs a terminal"), nullptr);
    EXPECT_NE(std::strstr(line, "--keys"), nullptr);
    EXPECT_NE(std::strstr(line, "--window"), nullptr);
}

}  // namespace
