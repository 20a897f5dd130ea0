// The program under a job-control shell: stopped, continued in the background or the
// foreground, started in the background. The shell always gets a cooked terminal on the main
// screen; the program gets raw mode and its screen back once it is in the foreground.
#include <gtest/gtest.h>

#include <string>

#include "tests/device/terminal/terminal_run.h"

namespace {

using namespace terminal_run;

// The chart's log shows day `day` (1 to 9): " 1)" on row 1, " 2)" on row 2, ...
bool shows_day(TerminalRun& run, int day) {
    return run.read_until([&] { return run.screen.cell(day, 2).ch == static_cast<char32_t>('0' + day); });
}

TEST(JobControlPty, StartedInTheBackgroundItWaitsForTheForeground) {
    TerminalRun run(Launch().in(in_the_background));
    ASSERT_TRUE(run.stopped());
    EXPECT_EQ(run.written, "");  // it waits before it writes anything
    EXPECT_FALSE(run.in_raw_mode());
    run.resume();
    ASSERT_TRUE(run.at_explanation());
    EXPECT_TRUE(run.in_raw_mode());
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    EXPECT_TRUE(shows_day(run, 1));
    EXPECT_EQ(run.quit(), 0);
    expect_restored(run);
}

TEST(JobControlPty, ContinuedInTheBackgroundItStaysStoppedUntilBroughtBack) {
    TerminalRun run(Launch().in(under_a_shell));
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    ASSERT_TRUE(shows_day(run, 1));
    run.send("\x1a");  // Ctrl-Z
    ASSERT_TRUE(run.stopped());
    run.resume_in_background();  // "bg": it wants the terminal, so it stops again
    ASSERT_TRUE(run.stopped());
    run.read_screen();
    expect_restored(run);
    run.resume();  // "fg"
    ASSERT_TRUE(run.in_graphics());
    EXPECT_TRUE(run.in_raw_mode());
    run.send("2");  // a key needs no Enter: raw mode is back
    EXPECT_TRUE(shows_day(run, 2));
    EXPECT_EQ(run.quit(), 0);
    expect_restored(run);
}

TEST(JobControlPty, CtrlZSuspendsEvenWhileNobodyReadsTheScreen) {
    TerminalRun run(Launch().in(under_a_shell).with_options({"--graphics", "kitty"}));
    run.send("\r");
    ASSERT_TRUE(run.read_until([&] { return run.written.find("\x1b_Ga=T,") != std::string::npos; }));
    ASSERT_TRUE(run.fill_unread_screen("3"));  // a whole new picture each, which nobody reads
    run.send("\x1a");
    ASSERT_TRUE(run.stopped(false));
    EXPECT_TRUE(run.modes_restored());
    run.resume();
    ASSERT_TRUE(run.read_until([&] { return run.in_raw_mode(); }));
    EXPECT_EQ(run.quit(), 0);
    expect_restored(run);
}

}  // namespace
