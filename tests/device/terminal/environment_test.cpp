// The program reads its terminal's environment as curses programs do: TERM, the locale and
// NO_COLOR.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "tests/device/terminal/terminal_run.h"

namespace {

using namespace terminal_run;

TEST(TerminalEnvironmentPty, WithoutAUsableTermItSaysWhyAndTouchesNothing) {
    // A dumb terminal is refused only a way of drawing: by itself it gets lines of words.
    const std::tuple<const char*, std::vector<std::string>, const char*> cases[] = {
        {"TERM", {}, "TERM is not set"},
        {"TERM=", {}, "TERM is empty"},
        {"TERM=dumb", {"--graphics", "braille"}, "TERM is dumb"},
        {"TERM=dumb", {"--graphics", "kitty"}, "TERM is dumb"},
    };
    for (const auto& [setting, options, why] : cases) {
        TerminalRun run(Launch().with_environment({setting}).with_options(options));
        EXPECT_EQ(run.wait_for_exit(), 2) << setting;
        // One line, on stderr (which is this terminal too): no probe, no mode, no screen.
        EXPECT_EQ(run.written.find('\x1b'), std::string::npos) << setting;
        EXPECT_EQ(run.written.find("quentorvallium: " + std::string(why)), 0u) << run.written;
        EXPECT_NE(run.written.find("--graphics words"), std::string::npos) << run.written;
        EXPECT_NE(run.written.find("--window"), std::string::npos);
        EXPECT_NE(run.written.find("--keys"), std::string::npos);
        EXPECT_EQ(run.written.find('\n'), run.written.size() - 1);
        EXPECT_TRUE(run.modes_restored());
    }
}

// Lines of words need nothing of a terminal: a dumb one chooses them, and one without TERM takes
// them when asked.
TEST(TerminalEnvironmentPty, ADumbTerminalOrNoneTakesLinesOfWords) {
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"TERM=dumb", {}}, {"TERM=dumb", {"--graphics", "auto"}}, {"TERM", {"--graphics", "words"}}};
    for (const auto& [setting, options] : cases) {
        TerminalRun run(Launch().with_environment({setting}).with_options(options));
        run.send("\r1");
        EXPECT_TRUE(run.read_until([&] { return run.written.ends_with("7 days without smoke to the red line.\r\n"); }))
            << setting << ": " << run.written.substr(run.written.size() > 200 ? run.written.size() - 200 : 0);
        EXPECT_EQ(run.quit(), 0) << setting;
        EXPECT_EQ(run.written.find('\x1b'), std::string::npos) << setting;
    }
}

// Tells whether the bytes are all below 0x80; an empty string passes.
bool all_ascii(const std::string& bytes) {
    for (const char byte : bytes) {
        // Where char is signed, a UTF-8 byte is negative and would slip under the limit without
        // the cast.
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
    return true;
}

TEST(TerminalEnvironmentPty, OutsideUtf8TheChartIsInAscii) {
    const std::vector<std::string> locales[] = {
        {"LC_ALL", "LC_CTYPE", "LANG"},                               // none set: the C locale
        {"LC_ALL", "LC_CTYPE=en_US.ISO-8859-1", "LANG=en_US.UTF-8"},  // LC_CTYPE decides
        {"LC_ALL=POSIX"}};
    for (const auto& environment : locales) {
        TerminalRun run(Launch().with_environment(environment));
        run.send("\r1212");
        ASSERT_TRUE(run.read_until([&] { return run.screen.alternate_screen() && run.screen.cell(4, 2).ch == U'4'; }))
            << environment[0];
        EXPECT_EQ(run.screen.cell(0, 0).ch, U'+');  // the log window's corner
        EXPECT_EQ(run.screen.cell(1, 0).ch, U'|');
        EXPECT_EQ(run.screen.cell(0, 1).ch, U'=');
        EXPECT_EQ(run.quit(), 0);
        EXPECT_TRUE(all_ascii(run.written)) << environment[0];
    }
}

// The Linux console's font has no braille: there the chart is in ASCII, unless asked otherwise.
TEST(TerminalEnvironmentPty, OnTheLinuxConsoleTheChartIsInAsciiUnlessAskedOtherwise) {
    const std::tuple<const char*, std::vector<std::string>, char32_t> cases[] = {
        {"TERM=linux", {}, U'+'},
        {"TERM=linux-16color", {}, U'+'},
        {"TERM=linux", {"--graphics", "auto"}, U'+'},
        {"TERM=linux", {"--graphics", "braille"}, U'╔'},
        {"TERM=linuxish", {}, U'╔'},
    };
    for (const auto& [term, options, corner] : cases) {
        TerminalRun run(Launch().with_environment({term, "LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"}).with_options(options));
        run.send("\r1212");
        ASSERT_TRUE(run.read_until([&] { return run.screen.alternate_screen() && run.screen.cell(4, 2).ch == U'4'; }))
            << term;
        EXPECT_EQ(run.screen.cell(0, 0).ch, corner) << term;
        EXPECT_EQ(run.quit(), 0);
        EXPECT_EQ(all_ascii(run.written), corner == U'+') << term;
    }
}

TEST(TerminalEnvironmentPty, UnderUtf8TheChartIsInBoxAndBrailleCharacters) {
    TerminalRun run(Launch().with_environment({"LC_ALL", "LC_CTYPE", "LANG=de_DE.utf8"}));
    run.send("\r1");
    ASSERT_TRUE(run.in_graphics());
    EXPECT_EQ(run.quit(), 0);
    EXPECT_FALSE(all_ascii(run.written));
}

TEST(TerminalEnvironmentPty, NoColorMeansNoColourSequences) {
    for (const char* colours : {"COLORTERM", "COLORTERM=truecolor"}) {
        TerminalRun run(Launch().with_environment({"NO_COLOR=1", colours}));
        run.send("\r1212");
        ASSERT_TRUE(run.read_until([&] { return run.screen.alternate_screen() && run.screen.cell(4, 2).ch == U'4'; }));
        EXPECT_EQ(run.screen.cell(0, 0).ch, U'╔');
        EXPECT_EQ(run.quit(), 0);
        // Every SGR sequence only resets.
        const std::regex sgr("\x1b\\[([0-9;]*)m");
        for (auto it = std::sregex_iterator(run.written.begin(), run.written.end(), sgr); it != std::sregex_iterator();
             ++it) {
            EXPECT_TRUE((*it)[1] == "" || (*it)[1] == "0") << colours << ": " << (*it)[1];
        }
    }
    TerminalRun coloured(Launch().with_environment({"NO_COLOR="}));  // set but empty: colours as usual
    coloured.send("\r1");
    ASSERT_TRUE(coloured.in_graphics());
    coloured.send("\x1b");
    EXPECT_EQ(coloured.wait_for_exit(), 0);
    EXPECT_NE(coloured.written.find("\x1b[31m"), std::string::npos);
}

}  // namespace
