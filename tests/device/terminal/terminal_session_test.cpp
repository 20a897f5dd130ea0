// The program in a pseudo-terminal, ended along each way out: afterwards the terminal's modes
// are those it had before, the alternate screen is left and the cursor shows.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/device/terminal/terminal_run.h"

namespace {

using namespace terminal_run;

TEST(TerminalSessionPty, EscapeEndsWithStatusZero) {
    TerminalRun run;
    ASSERT_TRUE(run.at_explanation());
    ASSERT_TRUE(run.enter_chart());
    expect_ends(run, "12\x1b", 0);
    // The user's own screen comes back as it was, with the explanation text: nothing clears it.
    EXPECT_EQ(run.screen.cell(23, 28).ch, U'H');
    EXPECT_EQ(run.written.find("\x1b[2J", run.written.rfind("\x1b[?1049l")), std::string::npos);
}

TEST(TerminalSessionPty, TheDaysAreWrittenWhenItEndsWithStatusZero) {
    const std::string days = "/tmp/qv-terminal-days-" + std::to_string(getpid()) + ".csv";
    TerminalRun run(Launch().with_options({"--days", days}));
    ASSERT_TRUE(run.at_explanation());
    ASSERT_TRUE(run.enter_chart());
    run.send("12\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
    EXPECT_EQ(contents_of(days), "run,day,high,level\n1,1,1,100\n1,2,0,90\n");
    std::remove(days.c_str());
}

// On a terminal, --keys plays its keys there, as a link does on the page, and the user goes on.
TEST(TerminalSessionPty, KeysGivenPlayOnTheTerminalAndTypingGoesOn) {
    const std::string days = "/tmp/qv-terminal-played-" + std::to_string(getpid()) + ".csv";
    TerminalRun run(Launch().with_options({"--keys", "\\r12", "--days", days}));
    ASSERT_TRUE(run.in_graphics());
    EXPECT_TRUE(run.read_until([&] { return run.screen.row_text(2, 10) == "║ 2)  90  "; }))
        << run.screen.row_text(2, 10);
    run.send("1");
    EXPECT_TRUE(run.read_until([&] { return run.screen.row_text(3, 10) == "║ 3) 181  "; }))
        << run.screen.row_text(3, 10);
    EXPECT_EQ(run.quit(), 0);
    EXPECT_EQ(contents_of(days), "run,day,high,level\n1,1,1,100\n1,2,0,90\n1,3,1,181\n");
    std::remove(days.c_str());
}

// In characters, the hidden cursor rests at the start of the log's newest line after each key,
// where a screen reader's review and a braille display read.
TEST(TerminalSessionPty, InCharactersTheCursorRestsOnTheNewestLogLine) {
    struct Case {
        const char* graphics;
        std::string keys;
        int row;
        const char* day;  // the log line's number, columns 1 to 3 of that row
    };
    const Case cases[] = {
        {"braille", "1", 1, " 1)"},
        {"ascii", "12", 2, " 2)"},
        {"braille", "1" + std::string(19, '2'), 20, "20)"},
        {"braille", "1" + std::string(24, '2'), 20, "25)"},  // the log has scrolled: row 21 is blank
    };
    for (const Case& c : cases) {
        TerminalRun run(Launch().with_options({"--graphics", c.graphics}));
        ASSERT_TRUE(run.at_explanation());
        run.send("\r" + c.keys);
        const auto day = [&] {
            std::string text;
            for (int column = 1; column <= 3; ++column) text += static_cast<char>(run.screen.cell(c.row, column).ch);
            return text;
        };
        const std::pair<int, int> want{c.row, 0};
        EXPECT_TRUE(run.read_until([&] { return day() == c.day && run.screen.cursor() == want; }))
            << c.graphics << " " << c.keys << ": row " << c.row << " holds \"" << day() << "\", the cursor at "
            << run.screen.cursor().first << "," << run.screen.cursor().second;
        EXPECT_EQ(run.quit(), 0);
    }
}

// --graphics words: whole lines only, the explanation's and then the program's sentences, in
// ASCII with no sequence at all, from the first byte to the last.
TEST(TerminalSessionPty, WordsAreLinesOfTheProgramsSentencesWithNoSequence) {
    struct Case {
        std::string keys;
        const char* last;  // the last line written
    };
    const Case cases[] = {
        {"\r1", "Day 1: 100 %, high. 7 days without smoke to the red line."},
        {"\r12222222", "Day 8: 48 %, no smoke, under the red line."},
        {"\r1222222221", "Day 10: 139 %, high. Over the red line again. 10 days without smoke to the red line."},
        {"\r13", "A new plan: no day entered yet."},
        {"\r1\x1b", "The program has ended."},
    };
    for (const Case& c : cases) {
        TerminalRun run(Launch().with_options({"--graphics", "words"}));
        ASSERT_TRUE(run.read_until([&] { return run.written.find("Hit <ENTER> to continue") != std::string::npos; }));
        run.send(c.keys);
        const std::string want = std::string(c.last) + "\r\n";
        EXPECT_TRUE(run.read_until([&] { return run.written.ends_with(want); }))
            << "after " << c.keys.size() << " keys it wrote, at its end: "
            << run.written.substr(run.written.size() > 200 ? run.written.size() - 200 : 0);
        EXPECT_NE(run.written.find("The chart. 1 got high today, 2 no smoke today, 3 a new plan, Esc quits. The red "
                                   "line is at 50 %.\r\n"),
                  std::string::npos);
        EXPECT_EQ(c.keys.back() == '\x1b' ? run.wait_for_exit() : run.quit(), 0);
        for (const char byte : run.written) {
            const auto code = static_cast<unsigned char>(byte);
            ASSERT_TRUE(code != 0x1b && code < 0x80)
                << "byte " << static_cast<int>(code) << " after " << c.keys.size() << " keys";
        }
    }
}

// The words change nothing of the program: the table of days is that of the same keys drawn.
TEST(TerminalSessionPty, WithWordsTheDaysAreWrittenAsWithAChart) {
    const std::string days = "/tmp/qv-terminal-words-days-" + std::to_string(getpid()) + ".csv";
    TerminalRun run(Launch().with_options({"--graphics", "words", "--days", days}));
    ASSERT_TRUE(run.read_until([&] { return run.written.find("Hit <ENTER> to continue") != std::string::npos; }));
    run.send("\r12\x1b");
    EXPECT_EQ(run.wait_for_exit(), 0);
    EXPECT_EQ(contents_of(days), "run,day,high,level\n1,1,1,100\n1,2,0,90\n");
    std::remove(days.c_str());
}

// Ctrl-C is SIGINT: it ends the program at once, by that signal, as a shell expects.
TEST(TerminalSessionPty, TheBreakKeyEndsItAtOnceBySigint) {
    TerminalRun chart;
    ASSERT_TRUE(chart.enter_chart());
    expect_ends(chart, "\x03", process_state::killed_by(SIGINT));
    TerminalRun explanation;
    ASSERT_TRUE(explanation.at_explanation());
    expect_ends(explanation, "\x03", process_state::killed_by(SIGINT));
}

// Each ending signal gives the terminal back, then ends the program by itself: the shell sees
// "killed by", and a loop of runs stops.
TEST(TerminalSessionPty, EachEndingSignalRestoresTheTerminalAndEndsItByItself) {
    const rlimit no_core{0, 0};  // SIGQUIT's default leaves a core where the limit allows one
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &no_core), 0);
    for (const int number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
        TerminalRun run;
        ASSERT_TRUE(run.enter_chart());
        run.signal(number);
        EXPECT_EQ(run.wait_for_exit(), process_state::killed_by(number)) << strsignal(number);
        expect_restored(run);
    }
}

TEST(TerminalSessionPty, TheEndOfInputEndsAsEscapeWould) {
    TerminalRun run(Launch().in(separate_input));
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    run.end_input();
    EXPECT_EQ(run.wait_for_exit(), 0);
    // The input terminal is gone, modes and all; the screen's terminal shows the way out.
    EXPECT_FALSE(run.screen.alternate_screen());
    EXPECT_TRUE(run.screen.cursor_visible());
}

TEST(TerminalSessionPty, SuspendingRestoresTheTerminalAndResumingRepaints) {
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

TEST(TerminalSessionPty, PixelModesSendImagesAndTakeThemAwayOnTheWayOut) {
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
        EXPECT_EQ(run.wait_for_exit(), process_state::killed_by(SIGINT)) << mode;
        expect_restored(run);
        if (mode == std::string("kitty")) {
            EXPECT_GT(run.written.rfind(kitty_delete), run.written.rfind(change_start));
        }
    }
}

TEST(TerminalSessionPty, ExtendedKeysArriveAsTwoCodes) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    run.send("\x1b[A");  // Up: its 0 enters a day, its 72 another
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(2, 2).ch == U'2'; }));
    EXPECT_EQ(run.quit(), 0);
}

TEST(TerminalSessionPty, ASmallTerminalAsksToBeEnlargedAndKeysWorkOnceItFits) {
    TerminalRun run;
    ASSERT_TRUE(run.enter_chart());
    run.resize(20, 60);
    EXPECT_TRUE(
        run.read_until([&] { return run.screen.row_text(0, 7) == "20 colu"; }));  // "20 columns and 5 rows more"
    run.resize(25, 80);
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(0, 0).ch == U'╔'; }));
    run.send("1");
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));  // " 1) 100"
    EXPECT_EQ(run.quit(), 0);
}

// The first rows' text, each without its trailing blanks, joined by spaces.
std::string first_row(TerminalRun& run, int columns) {
    std::string joined;
    for (int row = 0; row < 3; ++row) {
        std::string text = run.screen.row_text(row, columns);
        text.resize(text.find_last_not_of(' ') + 1);
        if (!text.empty()) joined += (joined.empty() ? "" : " ") + text;
    }
    return joined;
}

TEST(TerminalSessionPty, TheRequestToGrowSaysWhatIsMissing) {
    const struct {
        unsigned short rows, columns;
        const char* said;
    } cases[] = {
        {24, 80,
         "one row more: the screen needs 80 x 25 (now 80 x 24); it comes as soon as it fits, and keys typed before it "
         "comes are not taken (Esc is)"},
        {25, 79,
         "one column more: the screen needs 80 x 25 (now 79 x 25); it comes as soon as it fits, and keys typed before "
         "it comes are not taken (Esc is)"},
        {22, 78,
         "2 columns and 3 rows more: the screen needs 80 x 25 (now 78 x 22); it comes as soon as it fits, and keys "
         "typed before it comes are not taken (Esc is)"},
    };
    for (const auto& c : cases) {
        TerminalRun run(Launch().of_size(c.rows, c.columns));
        EXPECT_TRUE(run.read_until([&] { return first_row(run, c.columns) == c.said; })) << first_row(run, c.columns);
    }
}

// 100 x 40 cells of 6 x 13 pixels: the cells fit, but the picture does not (600 pixels wide).
TEST(TerminalSessionPty, PicturesThatDoNotFitGiveWayToBrailleOrSayWhichPixelsAreMissing) {
    {
        // Asked for, the picture says what it needs.
        TerminalRun run(Launch().of_size(40, 100).of_pixels(600, 520).with_options({"--graphics", "kitty"}));
        run.send("\r");
        EXPECT_TRUE(run.read_until([&] {
            return first_row(run, 100) ==
                   "the picture needs 640 x 350 pixels of the text area (now 600 x 507); it "
                   "comes as soon as it fits, and keys typed before it comes are not taken "
                   "(Esc is)";
        })) << first_row(run, 100);
    }
    // Chosen by the probe (a terminal that shows kitty pictures): braille while the picture does
    // not fit, the picture once it does, and braille again.
    TerminalRun run(Launch().of_size(40, 100).of_pixels(600, 520).answering_kitty());
    ASSERT_TRUE(run.enter_chart());
    EXPECT_EQ(run.written.find("\x1b_Ga=T"), std::string::npos);
    run.resize(40, 100, 1000, 800);
    ASSERT_TRUE(run.read_until([&] { return run.written.find("\x1b_Ga=T") != std::string::npos; }));
    const size_t pictures = run.written.size();
    run.resize(40, 100, 600, 520);
    EXPECT_TRUE(run.read_until([&] {
        return run.written.find("\x1b_Ga=d", pictures) != std::string::npos && run.screen.cell(0, 0).ch == U'╔';
    }));
    run.send("1");
    EXPECT_TRUE(run.read_until([&] { return run.screen.cell(1, 5).ch == U'1'; }));  // " 1) 100", as braille's text
    EXPECT_EQ(run.quit(), 0);
}

// tmux passes no kitty pictures on: asked for there, they are refused before the start.
TEST(TerminalSessionPty, KittyPicturesAreRefusedInsideTmux) {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    const std::string stem = "/tmp/qv-tmux-" + std::to_string(getpid());
    const std::string tmux = "tmux -L qv-" + std::to_string(getpid()) + " -f /dev/null";
    const std::string command = std::string(QV_BINARY) + " --graphics kitty 2>" + stem + ".err; echo $? >" + stem +
                                ".tmp; mv " + stem + ".tmp " + stem + ".status";
    ASSERT_EQ(std::system((tmux + " new-session -d -x 100 -y 30 '" + command + "'").c_str()), 0);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (contents_of(stem + ".status").empty() && Clock::now() < deadline) usleep(20000);
    EXPECT_EQ(contents_of(stem + ".status"), "2\n");
    EXPECT_EQ(contents_of(stem + ".err"),
              "quentorvallium: --graphics kitty cannot show here: tmux does not pass kitty pictures on to the "
              "terminal (use --graphics braille, or run outside tmux)\n");
    [[maybe_unused]] const int killed = std::system((tmux + " kill-server 2>/dev/null").c_str());
    std::remove((stem + ".status").c_str());
    std::remove((stem + ".err").c_str());
}

TEST(TerminalSessionPty, NoLogWindowRestoresTheTerminalThenSaysWhy) {
    TerminalRun run(Launch().with_binary(QV_BINARY_WITHOUT_WINDOW_MEMORY));
    expect_ends(run, "\r", 1);
    const size_t message = run.written.find("quentorvallium: cannot open the log window");
    ASSERT_NE(message, std::string::npos);
    EXPECT_GT(message, run.written.rfind("\x1b[?1049l"));  // after leaving the alternate screen
}

TEST(TerminalSessionPty, WithoutATerminalItSaysSoAndExits2) {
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
