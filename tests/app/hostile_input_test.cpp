// The program against careless input and a failing system: endless and broken key scripts,
// screenshots that cannot be written or would replace what they must not, full and read-only
// disks, and standard output that goes nowhere.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/app/binary_fixture.h"

namespace {

namespace fs = std::filesystem;
using app_test::Binary;
using namespace std::chrono_literals;

class HostileInput : public Binary {
protected:
    // Runs `command` (a shell command, QV standing for the binary) with stderr to "err" and stdin
    // from /dev/null unless the command says otherwise; returns its status.
    int shell(const std::string& command) {
        std::string full = command;
        for (size_t at; (at = full.find("QV ")) != std::string::npos;) full.replace(at, 2, QV_BINARY);
        return process_state::end_of(std::system(("exec 2>" + (dir / "err").string() + "; " + full).c_str()));
    }
    std::string err() { return read("err"); }
    void put(const std::string& name, const std::string& text) { std::ofstream(dir / name, std::ios::binary) << text; }

    // The largest resident size, in MiB, of the program running on `arguments`, read once it has
    // read `bytes` of its input (whatever the machine's load; at most a minute); -1 where it ended
    // before.
    double peak_mib_after_reading(const std::string& arguments, long bytes) {
        const pid_t pid = fork();
        if (pid == 0) {
            execl("/bin/sh", "sh", "-c", ("exec " + std::string(QV_BINARY) + " " + arguments + " </dev/null").c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        // A field of one of the process's files in /proc ("rchar:" of io), or -1.
        const auto field = [pid](const char* file, const std::string& name) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
            for (std::string line; std::getline(in, line);) {
                if (line.rfind(name, 0) == 0) return std::stod(line.substr(name.size()));
            }
            return -1.0;
        };
        double peak = -1;
        for (const auto deadline = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < deadline;
             std::this_thread::sleep_for(20ms)) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return -1;  // it ended: no peak to read
            if (field("io", "rchar:") < static_cast<double>(bytes)) continue;
            peak = field("status", "VmHWM:") / 1024;
            break;
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return peak;
    }

    // Mounts a file system for the test (as root only); false, after saying why, where it cannot.
    bool mount_at(const fs::path& where, const char* type, const char* source, unsigned long flags,
                  const char* options) {
        fs::create_directories(where);
        if (mount(source, where.c_str(), type, flags, options) != 0) return false;
        mounted.push_back(where);
        return true;
    }
    void TearDown() override {
        for (auto it = mounted.rbegin(); it != mounted.rend(); ++it) umount2(it->c_str(), MNT_DETACH);
        Binary::TearDown();
    }
    std::vector<fs::path> mounted;
};

TEST_F(HostileInput, AScriptIsReadAsItPlaysInBoundedMemory) {
    // An endless script of valid keys (NUL is a key) plays on and on; an endless one of random
    // bytes ends at its first byte that is no key.
    const double peak =
        peak_mib_after_reading("--keys-file /dev/zero --screenshot " + (dir / "x.png").string(), 4 * 64 * 1024);
    EXPECT_GT(peak, 0);
    EXPECT_LT(peak, 150) << "MiB";  // it grew past 1 GiB when the script was read whole first
    EXPECT_EQ(shell("timeout 20 QV --keys-file /dev/urandom --screenshot " + (dir / "r.png").string()), 2);
    const std::string said = err();
    EXPECT_EQ(said.rfind("quentorvallium: /dev/urandom: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_FALSE(fs::exists(dir / "r.png"));
}

TEST_F(HostileInput, AFaultFarIntoAScriptEndsTheRunThereWithoutAScreenshot) {
    put("plan", std::string(20000, '1') + "\\q");
    EXPECT_EQ(shell("QV --keys-file " + (dir / "plan").string() + " --screenshot " + (dir / "shot.png").string()), 2);
    EXPECT_EQ(err(), "quentorvallium: " + (dir / "plan").string() +
                         ": bad escape at character 20001 of the keys (use \\e, \\r, \\xHH or \\\\)\n");
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(HostileInput, AFaultFarIntoAScriptLeavesNoPartOfTheTableAnywhere) {
    put("plan", "\\r" + std::string(20000, '1') + "\\q");  // a table of about 400 KB before the fault
    put("days.csv", "the old table");
    const std::string plan = (dir / "plan").string();
    EXPECT_EQ(shell("QV --keys-file " + plan + " --days " + (dir / "days.csv").string()), 2);
    EXPECT_EQ(read("days.csv"), "the old table");
    EXPECT_EQ(shell("QV --keys-file " + plan + " --days - >" + (dir / "out").string()), 2);
    EXPECT_EQ(read("out"), "");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 4);  // no temporary
}

TEST_F(HostileInput, WhatCanBeRefusedIsRefusedBeforeTheFirstKeyIsRead) {
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir / "shots.png");
    put("plan.txt", "\\r12");
    fs::create_symlink("plan.txt", dir / "link.txt");
    const std::string plan = (dir / "plan.txt").string();
    const std::pair<std::string, std::string> cases[] = {
        // an endless script and one that nobody writes, each with a screenshot it cannot write
        {"QV --keys-file /dev/zero --screenshot /no/such/x.png",
         "cannot write /no/such/x.png: No such file or directory"},
        {"QV --keys-file " + (dir / "fifo").string() + " --screenshot " + (dir / "shots.png").string(),
         "cannot write " + (dir / "shots.png").string() + ": Is a directory"},
        // the screenshot would replace the script: by its name, through a link, as standard input
        {"QV --keys-file " + plan + " --screenshot " + plan,
         "cannot write " + plan + ": it is the key script (input file is output file)"},
        {"QV --keys-file " + plan + " --screenshot " + (dir / "link.txt").string(),
         "cannot write " + (dir / "link.txt").string() + ": it is the key script (input file is output file)"},
        {"QV --keys-file - --screenshot " + plan + " <" + plan,
         "cannot write " + plan + ": it is the key script (input file is output file)"},
    };
    for (const auto& [command, said] : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(shell("timeout 10 " + command), 2) << command;
        EXPECT_LT(std::chrono::steady_clock::now() - start, 5s) << command;
        EXPECT_EQ(err(), "quentorvallium: " + said + "\n") << command;
    }
    EXPECT_EQ(read("plan.txt"), "\\r12");
}

TEST_F(HostileInput, AFullDiskLeavesTheOldFileWholeAndSaysSo) {
    if (!mount_at(dir / "small", "tmpfs", "tmpfs", 0, "size=128k"))
        GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    put("small/shot.png", "the old picture");
    put("small/filler", std::string(160 * 1024, 'x'));  // fills it: the write stops where it is full
    const std::string shot = (dir / "small" / "shot.png").string();
    EXPECT_EQ(shell("QV --keys '\\r1' --screenshot " + shot), 1);
    EXPECT_EQ(err(), "quentorvallium: cannot write " + shot + ": No space left on device\n");
    EXPECT_EQ(read("small/shot.png"), "the old picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "small"), fs::directory_iterator()), 2);  // no temporary
}

// The table is written as the days come: a disk that fills on the way does not stop the run,
// which ends as it would have (its screenshot is of the last day), and is then a failure.
TEST_F(HostileInput, ADiskThatFillsMidRunEndsTheRunThenSaysSoAndKeepsTheOldTable) {
    if (!mount_at(dir / "small", "tmpfs", "tmpfs", 0, "size=128k"))
        GTEST_SKIP() << "cannot mount a tmpfs here (not root?)";
    put("plan", "\\r" + std::string(20000, '1'));  // about 400 KB of table
    put("small/days.csv", "the old table");
    const std::string days = (dir / "small" / "days.csv").string(), plan = (dir / "plan").string();
    EXPECT_EQ(shell("QV --keys-file " + plan + " --days " + days + " --screenshot " + (dir / "shot.txt").string()), 1);
    EXPECT_EQ(err(), "quentorvallium: cannot write " + days + ": No space left on device\n");
    EXPECT_EQ(read("small/days.csv"), "the old table");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "small"), fs::directory_iterator()), 1);  // no temporary
    EXPECT_NE(read("shot.txt").find("20000)"), std::string::npos);
    // Standard output's table waits in the temporary folder: the same there, and nothing is sent.
    EXPECT_EQ(shell("TMPDIR=" + (dir / "small").string() + " QV --keys-file " + plan + " --days - >" +
                    (dir / "out").string()),
              1);
    EXPECT_EQ(err(), "quentorvallium: cannot write to standard output: No space left on device\n");
    EXPECT_EQ(read("out"), "");
}

TEST_F(HostileInput, AReadOnlyFolderIsRefusedBeforeTheRun) {
    fs::create_directories(dir / "ro");
    if (!mount_at(dir / "ro", nullptr, (dir / "ro").c_str(), MS_BIND, nullptr) ||
        mount(nullptr, (dir / "ro").c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        GTEST_SKIP() << "cannot make a read-only bind mount here (not root?)";
    }
    const std::string shot = (dir / "ro" / "shot.png").string();
    EXPECT_EQ(shell("QV --keys-file /dev/zero --screenshot " + shot), 2);
    EXPECT_EQ(err(), "quentorvallium: cannot write " + shot + ": Read-only file system\n");
}

TEST_F(HostileInput, OutputThatDoesNotReachItsPlaceIsAFailure) {
    const std::pair<std::string, std::string> cases[] = {
        {"QV --help >/dev/full", "No space left on device"},
        {"QV --version >&-", "Bad file descriptor"},
        {"bash -c \"trap '' PIPE; (sleep 0.3; exec QV --help) | true; exit \\${PIPESTATUS[0]}\"", "Broken pipe"},
    };
    for (const auto& [command, reason] : cases) {
        EXPECT_EQ(shell(command), 1) << command;
        EXPECT_EQ(err(), "quentorvallium: cannot write to standard output: " + reason + "\n") << command;
    }
    EXPECT_EQ(shell("QV --version >/dev/null"), 0);
}

}  // namespace
