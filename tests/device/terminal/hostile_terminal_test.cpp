// The program in terminals that make it hard: too small, blocked or non-blocking, flooded with
// junk and odd sequences. It keeps answering keys, loses no byte of its screen and always
// leaves the terminal as it was.
#include <gtest/gtest.h>

#include <string>

#include "tests/device/terminal/terminal_run.h"

namespace {

using namespace terminal_run;
using std::chrono::milliseconds;

bool asks_to_enlarge(TerminalRun& run) {
    return run.read_until([&] {
        return run.screen.alternate_screen() &&
               run.screen.row_text(0, 60).find(" more: the screen needs 80 x 25") != std::string::npos;
    });
}

TEST(HostileTerminalPty, TooSmallAtStartItAsksAtOnceAndPaintsWhenItFits) {
    TerminalRun run(Launch().of_size(20, 60));
    ASSERT_TRUE(asks_to_enlarge(run));  // on the explanation screen
    run.resize(25, 80);
    ASSERT_TRUE(run.at_explanation());
    ASSERT_TRUE(run.enter_chart());
    run.resize(20, 60);
    ASSERT_TRUE(asks_to_enlarge(run));
    run.resize(25, 80);
    EXPECT_TRUE(run.in_graphics());
    EXPECT_EQ(run.quit(), 0);
    expect_restored(run);
}

// While the terminal is too small, a typed key is dropped, never kept for later: no day is entered
// unseen. Escape still goes to the program, which acts on it as it would; Ctrl-C still ends it.
// What the program got is what --days writes.
TEST(HostileTerminalPty, WhileTooSmallTypedKeysAreDroppedButEscape) {
    const struct {
        const char* before;  // typed while it fits, before it is made too small ("": too small at the start)
        const char* small;   // typed while it is too small
        bool chart;          // the chart shows once it fits again, else the explanation
        const char* after;   // typed then ("": it has ended)
        int end;
        const char* days;
    } cases[] = {
        {"", "x111", false, "\r2\x1b", 0, "1,1,0,0\n"},  // the explanation stays, none of its keys taken
        {"", "\x1b", true, "1\x1b", 0, "1,1,1,100\n"},   // Escape leaves the explanation, unseen
        {"\r1", "1122\x1b[A", true, "2\x1b", 0, "1,1,1,100\n1,2,0,90\n"},
        {"\r1", "2\x1b", true, "", 0, "1,1,1,100\n"},  // Escape ends the chart, and the program
        {"\r1", "2\x03", true, "", process_state::killed_by(SIGINT), ""},
    };
    const std::string days = "/tmp/qv-too-small-days-" + std::to_string(getpid()) + ".csv";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " | " + c.small);
        std::remove(days.c_str());
        const bool fits_first = *c.before != '\0';
        TerminalRun run(Launch().of_size(fits_first ? 25 : 20, fits_first ? 80 : 60).with_options({"--days", days}));
        if (fits_first) {
            ASSERT_TRUE(run.at_explanation());
            run.send(c.before);
            ASSERT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));
            run.resize(20, 60);
        }
        ASSERT_TRUE(asks_to_enlarge(run));
        run.send(c.small);
        if (*c.after) {
            // Made another size too small: once that is said, the keys before it are read.
            run.resize(19, 60);
            ASSERT_TRUE(
                run.read_until([&] { return run.screen.row_text(0, 60).starts_with("20 columns and 6 rows"); }));
            run.resize(25, 80);
            ASSERT_TRUE(run.read_until([&] {  // painted, a lone Escape among the keys taken
                return c.chart ? run.screen.cell(0, 0).ch == U'╔'
                               : run.screen.row_text(23, 80).find("Hit <ENTER>") != std::string::npos;
            }));
            run.send(c.after);
        }
        EXPECT_EQ(run.wait_for_exit(), c.end);
        EXPECT_EQ(contents_of(days), *c.days ? std::string("run,day,high,level\n") + c.days : "");
        expect_restored(run);
    }
    std::remove(days.c_str());
}

TEST(HostileTerminalPty, ANonBlockingTerminalLosesNoByte) {
    TerminalRun run;
    run.make_non_blocking();
    std::string keys;
    for (int i = 0; i < 30; ++i) keys += "123";  // each "3" paints a whole fresh screen
    keys += "1211";
    run.send("\r" + keys);                         // far more screen than the terminal holds while unread...
    EXPECT_GT(run.wait_until_output_stalls(), 0);  // ...until the program waits for room
    const auto want = screenshot_rows("\\r" + keys);
    EXPECT_TRUE(run.read_until([&] { return difference_from(run.screen, want).empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(difference_from(run.screen, want), "");
    EXPECT_EQ(run.quit(), 0);
}

TEST(HostileTerminalPty, APastedBurstEndsOnTheExactScreenWithoutSendingEveryFrame) {
    TerminalRun run;
    ASSERT_TRUE(run.at_explanation());
    const size_t before = run.written.size();
    std::string keys;
    for (int i = 0; i < 5000; ++i) keys += "1112122x"[i % 8];
    const auto want = screenshot_rows("\\r" + keys);
    const auto start = Clock::now();
    run.send("\r" + keys);
    EXPECT_TRUE(run.read_until([&] { return difference_from(run.screen, want).empty(); }, std::chrono::seconds(60)));
    EXPECT_EQ(difference_from(run.screen, want), "");
    // Keys already waiting run before drawing, and a frame (at most a whole screen, about 2 KB
    // in 16 colours) goes at most once a refresh, and whenever the program runs out of keys; a
    // frame for each key would be over 1 MB.
    const auto elapsed = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
    const size_t bound = std::min<size_t>(static_cast<size_t>(elapsed / 16 + 30) * 2200, 500000);
    EXPECT_LT(run.written.size() - before, bound) << elapsed << " ms";
    EXPECT_EQ(run.quit(), 0);
}

TEST(HostileTerminalPty, SignalsEndItWhileNobodyReadsTheScreen) {
    for (const int number : {SIGTERM, SIGINT}) {
        TerminalRun run(Launch().with_options({"--graphics", "kitty"}));
        run.send("\r");
        ASSERT_TRUE(run.read_until([&] { return run.written.find("\x1b_Ga=T,") != std::string::npos; }));
        ASSERT_TRUE(run.fill_unread_screen("3"));  // a whole new picture each, which nobody reads
        run.signal(number);
        EXPECT_EQ(run.wait_for_exit_unread(milliseconds(1000)), process_state::killed_by(number)) << strsignal(number);
        EXPECT_TRUE(run.modes_restored());
    }
}

TEST(HostileTerminalPty, EscapeQuitsWhileTheTerminalIsResizedOverAndOver) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    run.send("\x1b");
    // A window dragged: a resize every few milliseconds, for longer than a lone Escape waits.
    int status = -1;
    const auto storm_ends = Clock::now() + std::chrono::seconds(3);
    int resizes = 0;
    while (status < 0 && Clock::now() < storm_ends) {
        run.signal(SIGWINCH);
        ++resizes;
        run.read_screen();
        status = run.wait_for_exit_unread(milliseconds(5));
    }
    EXPECT_EQ(status, 0) << "still running after " << resizes << " resizes";
}

TEST(HostileTerminalPty, AKeyAfterMegabytesOfJunkIsAnsweredAtOnce) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    run.send("\x1b]" + std::string(4 << 20, 'x'));  // a string that never ends
    usleep(100000);
    run.send("1");
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }, milliseconds(1000)));
    EXPECT_EQ(run.quit(), 0);
}

TEST(HostileTerminalPty, OddSequencesAreNeverReadAsKeys) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    // A number past any int, an intermediate byte before a parameter, one first, a device
    // control string with digits in it: none is a key, so no day is entered.
    run.send("\x1b[99999999999~\x1b[1;2-3~\x1b[ 1A\x1bP1$r3;1m\x1b\\");
    run.send("2");
    ASSERT_TRUE(run.read_until([&] { return run.screen.cell(1, 2).ch == U'1'; }));
    EXPECT_EQ(run.screen.cell(1, 7).ch, U'0');  // " 1)   0": one day, without a high
    EXPECT_EQ(run.screen.cell(1, 5).ch, U' ');
    EXPECT_EQ(run.screen.cell(2, 2).ch, U' ');
    EXPECT_EQ(run.quit(), 0);
    expect_restored(run);
}

}  // namespace
