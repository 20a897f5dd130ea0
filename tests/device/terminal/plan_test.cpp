// --plan FILE in a pseudo-terminal: runs that continue each other, nothing lost to a kill, what
// cannot be kept refused before the first key, and a full disk told in one line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "tests/device/terminal/terminal_run.h"
#include "tests/scratch_files.h"

namespace {

using namespace terminal_run;
namespace fs = std::filesystem;

using scratch_files::write_file;

class TerminalPlanPty : public ::testing::Test {
protected:
    // Runs with the plan, waits until its keys have played (the explanation where it holds none,
    // else the program's own screenshot of `played`), types each of `typed`, the chart shown
    // between them, and waits for the end: how it ended.
    int continue_plan(const std::string& played, const std::vector<std::string>& typed) {
        TerminalRun run(Launch().with_options({"--plan", plan}));
        if (played.empty()) {
            EXPECT_TRUE(run.at_explanation());
        } else {
            const auto want = screenshot_rows(played);
            EXPECT_TRUE(run.read_until([&] { return difference_from(run.screen, want).empty(); }))
                << difference_from(run.screen, want);
        }
        for (size_t i = 0; i < typed.size(); ++i) {
            if (i > 0) {
                EXPECT_TRUE(run.in_graphics());  // a lone Escape taken, not the start of a key
            }
            run.send(typed[i]);
        }
        const int end = run.wait_for_exit();
        expect_restored(run);
        return end;
    }

    scratch_files::ScratchFolder scratch{"qv-terminal-plan"};
    const fs::path& folder = scratch.path();
    std::string plan = (folder / "plan").string();
};

// Each run goes on from where the last one left: the keys played, the typed ones added, the
// Escape that ended it not. An Escape that leaves the explanation screen is kept, as is a 3.
TEST_F(TerminalPlanPty, RunsContinueEachOther) {
    const std::tuple<std::vector<std::string>, const char*, const char*, const char*> cases[] = {
        // typed in the first run, what the plan then holds, typed in the second, and then
        {{"\x1b", "1112\x1b"}, "\\e1112", "2\x1b", "\\e11122"},
        {{"\r13\x1b"}, "\\r13", "1\x1b[A\x1b", "\\r131\\x00H"},
    };
    for (const auto& [first, kept, second, then] : cases) {
        SCOPED_TRACE(kept);
        fs::remove(plan);
        EXPECT_EQ(continue_plan("", first), 0);
        EXPECT_EQ(contents_of(plan), kept);
        EXPECT_EQ(continue_plan(kept, {second}), 0);
        EXPECT_EQ(contents_of(plan), then);
    }
}

// Each key is in the file before the next is read: a kill loses none.
TEST_F(TerminalPlanPty, AKillLosesNoKey) {
    TerminalRun run(Launch().with_options({"--plan", plan}));
    ASSERT_TRUE(run.at_explanation());  // raw: an Enter typed before would reach it as a line feed
    run.send("\r12");
    ASSERT_TRUE(run.read_until([&] { return run.screen.row_text(2).find("2)  90") != std::string::npos; }));
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait_for_exit(), process_state::killed_by(SIGTERM));
    EXPECT_EQ(contents_of(plan), "\\r12");
    // In lines of words too.
    TerminalRun words(Launch().with_options({"--plan", plan, "--graphics", "words"}));
    words.send("1\x1b");
    EXPECT_EQ(words.wait_for_exit(), 0);
    EXPECT_EQ(contents_of(plan), "\\r121");
}

// What cannot be kept is refused before the first key, with one line and status 2, and the
// file is left as it was.
TEST_F(TerminalPlanPty, WhatCannotBeKeptIsRefusedBeforeTheFirstKey) {
    const std::string held = (folder / "held").string(), days = (folder / "days.csv").string();
    write_file(held, "\\r1");
    const int lock = open(held.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    write_file(folder / "bad", "\\r1\\q");
    write_file(folder / "ends", "\\r1\\e2");
    write_file(folder / "file", "");
    const std::tuple<std::vector<std::string>, const char*> cases[] = {
        {{"--plan", (folder / "bad").string()}, "is no key script: bad escape at character 4 of the keys"},
        {{"--plan", held}, "is in use by another running copy of the program"},
        {{"--plan", folder.string()}, "is not a regular file"},
        {{"--plan", (folder / "file" / "plan").string()}, "cannot open the plan"},
        {{"--plan", days, "--days", days}, "it is the plan's file (--plan)"},
        {{"--plan", held, "--keys", "1"}, "--plan and --keys exclude each other"},
        {{"--plan", held, "--keys-file", held}, "--plan and --keys-file exclude each other"},
        {{"--plan", held, "--screenshot", (folder / "s.png").string()}, "--screenshot needs --keys or --keys-file"},
        {{"--plan", (folder / "ends").string()}, "its keys end the program before their last"},
    };
    for (const auto& [options, said] : cases) {
        SCOPED_TRACE(said);
        std::vector<std::pair<std::string, std::string>> before;
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file()) before.emplace_back(entry.path(), contents_of(entry.path()));
        }
        TerminalRun run(Launch().with_options(options));
        EXPECT_EQ(run.wait_for_exit(), 2);
        const size_t line = run.written.rfind("quentorvallium: ");
        ASSERT_NE(line, std::string::npos) << run.written;
        EXPECT_EQ(run.written.find("quentorvallium: "), line) << run.written;  // one message
        const std::string message = run.written.substr(line, run.written.find('\n', line) - line);
        EXPECT_NE(message.find(said), std::string::npos) << message;
        expect_restored(run);
        for (const auto& [path, bytes] : before) EXPECT_EQ(contents_of(path), bytes) << path;
        EXPECT_FALSE(fs::exists(days));
    }
    close(lock);
}

// A key that the disk has no room for is taken back off, said in one line, and ends the run
// with status 1: the keys before it stay.
TEST_F(TerminalPlanPty, AFullDiskIsToldAndTheKeysBeforeItStay) {
    const std::string played = "\\r" + std::string(4092, '2');  // 2 bytes left in its page
    if (!scratch.small_full_disk("disk", "plan", played)) {
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno) << "): it needs root";
    }
    plan = (folder / "disk" / "plan").string();
    TerminalRun run(Launch().with_options({"--plan", plan}));
    ASSERT_TRUE(run.in_graphics());
    run.send("1");
    ASSERT_TRUE(run.read_until([&] { return fs::file_size(plan) == played.size() + 1; }));
    run.send("\x1b[A");  // "\x00H", 5 bytes: 1 fits
    EXPECT_EQ(run.wait_for_exit(), 1);
    expect_restored(run);
    const size_t line = run.written.rfind("quentorvallium: ");
    ASSERT_NE(line, std::string::npos) << run.written;
    EXPECT_EQ(run.written.substr(line), "quentorvallium: cannot add to the plan " + plan +
                                            ": No space left on device; it keeps the keys before this one\r\n");
    EXPECT_EQ(contents_of(plan), played + "1");
}

}  // namespace
