// The program in a pseudo-terminal, ended along each way out: afterwards the terminal's modes
// are those it had before, the alternate screen is left and the cursor shows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/device/terminal/terminal_run.h"

namespace {

using namespace terminal_run;

TEST(TerminalSession, EscapeEndsWithStatusZero) {
    TerminalRun run;
    ASSERT_TRUE(run.at_explanation());
    ASSERT_TRUE(run.enter_chart());
    expect_ends(run, "12\x1b", 0);
    // The user's own screen comes back as it was, with the explanation text: nothing clears it.
    EXPECT_EQ(run.screen.cell(23, 28).ch, U'H');
    EXPECT_EQ(run.written.find("\x1b[2J", run.written.rfind("\x1b[?1049l")), std::string::npos);
}

TEST(TerminalSession, TheDaysAreWrittenWhenItEndsWithStatusZero) {
    const std::string days = "/tmp/qv-terminal-days-" + std::to_string(getpid()) + ".csv";
    TerminalRun run(Launch().with_options({"--days", days}));
    ASSERT_TRUE(run.at_explanation());
    ASSERT_TRUE(run.enter_chart());
    run.send("12\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
    std::ifstream file(days);
    std::stringstream table;
    table << file.rdbuf();
    EXPECT_EQ(table.str(), "run,day,high,level\n1,1,1,100\n1,2,0,90\n");
    std::remove(days.c_str());
}

TEST(TerminalSession, TheBreakKeyEndsAtOnceWithStatus130) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    expect_ends(run, "\x03", 130);
}

TEST(TerminalSession, TheBreakKeyOnTheExplanationScreen) {
    TerminalRun run;
    ASSERT_TRUE(run.at_explanation());
    expect_ends(run, "\x03", 130);
}

TEST(TerminalSession, TerminationAndHangupRestoreTheTerminal) {
    for (const int number : {SIGTERM, SIGHUP}) {
        TerminalRun run;
        ASSERT_TRUE(run.enter_chart());
        run.signal(number);
        EXPECT_EQ(run.wait_for_exit(), 128 + number) << strsignal(number);
        expect_restored(run);
    }
}

TEST(TerminalSession, TheEndOfInputEndsAsEscapeWould) {
    TerminalRun run(Launch().in(separate_input));
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    run.end_input();
    EXPECT_EQ(run.wait_for_exit(), 0);
    // The input terminal is gone, modes and all; the screen's terminal shows the way out.
    EXPECT_FALSE(run.screen.alternate_screen());
    EXPECT_TRUE(run.screen.cursor_visible());
}

TEST(TerminalSession, SuspendingRestoresTheTerminalAndResumingRepaints) {
    TerminalRun run(Launch().in(under_a_shell));
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    run.send("\x1a");  // Ctrl-Z
    ASSERT_TRUE(run.stopped());
    run.read_until([&] { return !run.screen.alternate_screen(); });
    expect_restored(run);
    run.resume();
    ASSERT_TRUE(run.in_graphics());
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));  // repainted
    EXPECT_EQ(run.quit(), 0);
    expect_restored(run);
}

TEST(TerminalSession, PixelModesSendImagesAndTakeThemAwayOnTheWayOut) {
    const std::string kitty_delete = "\x1b_Ga=d,d=I,q=2,i=1\x1b\\";
    for (const char* mode : {"kitty", "sixel"}) {
        if (!QV_HAS_SIXEL && mode == std::string("sixel")) continue;  // this build has no sixel
        TerminalRun run(Launch().with_options({"--graphics", mode}));
        run.send("\r");
        ASSERT_TRUE(run.read_until([&] { return run.screen.alternate_screen(); })) << mode;
        const bool kitty = mode == std::string("kitty");
        const std::string image_start = kitty ? "\x1b_Ga=T," : "\x1bP";
        ASSERT_TRUE(run.read_until([&] { return run.written.find(image_start) != std::string::npos; })) << mode;
        const size_t images = run.written.size();
        run.send("1");
        // This terminal does not say it is kitty, so kitty pictures go again (as patches, or whole
        // where the cell size is not known), not as frame edits; sixel sends the changed rectangles.
        const std::string change_start = kitty ? "\x1b_Ga=T," : "\x1bP";
        ASSERT_TRUE(run.read_until([&] { return run.written.find(change_start, images) != std::string::npos; }))
            << mode;
        run.send("\x03");
        EXPECT_EQ(run.wait_for_exit(), 130) << mode;
        expect_restored(run);
        if (mode == std::string("kitty")) {
            EXPECT_GT(run.written.rfind(kitty_delete), run.written.rfind(change_start));
        }
    }
}

TEST(TerminalSession, ExtendedKeysArriveAsTwoCodes) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    run.send("\x1b[A");  // Up: its 0 enters a day, its 72 another
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(2, 2).ch == U'2'; }));
    EXPECT_EQ(run.quit(), 0);
}

TEST(TerminalSession, ASmallTerminalAsksToBeEnlargedAndKeysStillWork) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    run.resize(20, 60);
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(0, 0).ch == U'P'; }));  // "Please enlarge"
    run.send("1");
    run.resize(25, 80);
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));  // " 1) 100"
    EXPECT_EQ(run.screen.cell(0, 0).ch, U'╔');
    EXPECT_EQ(run.quit(), 0);
}

TEST(TerminalSession, NoLogWindowRestoresTheTerminalThenSaysWhy) {
    TerminalRun run(Launch().with_binary(QV_BINARY_WITHOUT_WINDOW_MEMORY));
    expect_ends(run, "\r", 1);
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
