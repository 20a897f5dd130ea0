#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/day_log.h"
#include "app/days_csv.h"
#include "tests/app/program_fixture.h"
#include "tests/failure_pictures.h"

namespace {

constexpr int green = 2, cyan = 3, red = 4, magenta = 5, grey = 7;

using Program = ProgramTest;

// Every row of the explanation screen, as the program must show it: 28 lines of output on 25
// rows, so that the top four empty lines have scrolled away and the cursor stands under the
// prompt. Each explanation line is 78 characters (the row adds two blanks).
TEST_F(Program, TheExplanationScreenScrollsUpToEndAboveTheCursor) {
    run("", false);
    EXPECT_EQ(last_wait->screen()->mode, pc::Mode::text);
    const std::string blank(80, ' ');
    const std::string explanation[] = {
        "This  program  allows  you to calculate whether a urine drug  test  will  test",
        "positive for THC. Time and THC saturation determine this. Unfortunately THC is",
        "fat  soluble.  What this means is that THC is stored in fat  cells. Once one's",
        "system reaches terminal saturation,  it takes roughly 4 to 6 weeks to  dry out",
        "enough to pass a urine drug test.  Fortunately there is a way to calculate how",
        "THC is stored in fat tissue.  It works like this; Each  time  you  get stoned,",
        "you  saturate  your blood  with THC.   Blood  saturation  reaches 100  percent",
        "fairly quickly and can't be exceeded.  (keep smoking  and you are wasting good",
        "pot). Assume that all 100 percent is absorbed by body fat. Body fat dissipates",
        "THC at the rate of 10  percent of total fat saturation per day. This means the",
        "day after you still have 90  percent blood saturation.  The day after that you",
        "have 81 percent blood saturation left.  etc...  Current urine tests can detect",
        "60 percent blood saturation.  So if someone has never smoked pot before smokes",
        "one time,  it takes three to seven days to dry out. However if you smoke every",
        "day your fat saturation level climbs to 1000 percent!  This is maximum because",
        "you lose 10  percent of 1000 percent every day (100 percent blood saturation),",
        "and can only attain 100 percent blood saturation every day.                   ",
    };
    for (int row = 0; row < 4; ++row) EXPECT_EQ(text(row, 0, 80), blank) << "row " << row;
    EXPECT_EQ(text(4, 0, 80), "                            Quentorvallium Ver. 1.0                             ");
    EXPECT_EQ(text(5, 0, 80), blank);
    for (int line = 0; line < 17; ++line)
        EXPECT_EQ(text(6 + line, 0, 80), explanation[line] + "  ") << "line " << line + 1;
    EXPECT_EQ(text(23, 0, 80), "                            Hit <ENTER> to continue                             ");
    EXPECT_EQ(text(24, 0, 80), blank);
    for (int row = 0; row < 25; ++row) EXPECT_TRUE(coloured(row, 0, 80, grey)) << "row " << row;
}

TEST_F(Program, AnyKeyLeavesTheExplanationScreenEscapeToo) {
    run("\x1b", false);
    EXPECT_EQ(last_wait->screen()->mode, pc::Mode::graphics);
}

TEST_F(Program, AHighDayDrawsMagentaAndLogsInRed) {
    run("1");
    EXPECT_EQ(pixel(159, 300), magenta);
    EXPECT_EQ(pixel(170, 272), magenta);
    EXPECT_EQ(text(1, 1, 10), " 1) 100   ");
    EXPECT_TRUE(coloured(1, 1, 10, red));
}

TEST_F(Program, AfterOneHighDayTheLevelDecaysByATenthADay) {
    run("12222222");
    const char* lines[] = {" 1) 100  ", " 2)  90  ", " 3)  81  ", " 4)  73  ",
                           " 5)  66  ", " 6)  59  ", " 7)  53  ", " 8)  48  "};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(text(i + 1, 1, 9), lines[i]) << "day " << i + 1;
    EXPECT_TRUE(coloured(1, 1, 10, cyan));  // "2" turned the whole log cyan
    EXPECT_EQ(pixel(181, 274), cyan);       // day 2 at 90, from 274.8
    EXPECT_EQ(pixel(236, 285), cyan);       // day 7 at 53.1441, just above the red line
}

TEST_F(Program, AFirstDayWithoutAChoiceIsGreenAtLevelZero) {
    run("x");
    EXPECT_EQ(text(1, 1, 9), " 1)   0  ");
    EXPECT_TRUE(coloured(1, 1, 10, green));
    EXPECT_EQ(pixel(165, 300), green);
    EXPECT_EQ(pixel(165, 299), 0);
}

TEST_F(Program, OtherKeysAfterAHighDayKeepItsColours) {
    run("1xx");
    EXPECT_EQ(pixel(192, 277), magenta);  // day 3 at 81, from 277.32
    EXPECT_TRUE(coloured(3, 1, 10, red));
}

TEST_F(Program, SeventyThreeHighDaysLogAThousand) {
    run(std::string(73, '1'));
    EXPECT_EQ(text(19, 1, 10), "72) 999   ");
    EXPECT_EQ(text(20, 1, 10), "73) 1000  ");
}

TEST_F(Program, ThreeStartsAFreshScreenWithoutTheExplanation) {
    run("1113"
        "2");
    EXPECT_EQ(text(1, 1, 9), " 1)   0  ");
    EXPECT_EQ(text(2, 1, 9), "         ");
    EXPECT_EQ(pixel(170, 272), 0);     // the old curve is gone
    EXPECT_EQ(pixel(165, 300), cyan);  // the new one starts at level 0
    EXPECT_EQ(text(0, 13, 5), "THC %");
}

// An entry that runs the program again (the page after Escape) gets a program that knows nothing
// of the run before: no days, no plan counted, the level at 0.
TEST_F(Program, ASecondRunStartsFromNothingWithoutTheEntryResettingIt) {
    app::DaysCsv table;
    app::observe_days(table);
    run("113"
        "1\x1b");
    ASSERT_EQ(table.text(), "run,day,high,level\n1,1,1,100\n1,2,1,190\n2,1,1,100\n");
    run("2");
    EXPECT_EQ(table.text(), "run,day,high,level\n1,1,0,0\n");
    EXPECT_EQ(app::last_day()->run, 1);
    EXPECT_EQ(text(1, 1, 9), " 1)   0  ");
}

// The screen a screenshot shows is the one of the program's last wait for a key: before the
// Escape that ends the chart, or when the keys run out; never a later one; and where there was
// no such wait, the screen as the program left it.
TEST_F(Program, TheScreenKeptIsThatOfTheLastWaitForAKey) {
    using pc::Key;
    struct Case {
        const char* name;
        std::vector<Key> keys;
        const char* day_1;  // the log's first two lines on the screen kept, columns 1 to 9
        const char* day_2;
    };
    const Case cases[] = {
        {"the keys run out", {Key{'\r'}, Key{'1'}, Key{'2'}}, " 1) 100  ", " 2)  90  "},
        {"an Escape ends the chart, the key after is never read",
         {Key{'\r'}, Key{'1'}, Key{27}, Key{'2'}},
         " 1) 100  ",
         "         "},
        {"an Escape on the explanation screen only leaves it", {Key{27}, Key{'1'}, Key{'2'}}, " 1) 100  ", " 2)  90  "},
        {"a 3 starts a new plan with no day", {Key{'\r'}, Key{'1'}, Key{'3'}}, "         ", "         "},
        // An extended key is its 0 (a day), then its scan code: 27 ends the chart with no wait
        // before it, and none before the key read last was the end of the keys or an Escape: the
        // screen is the one the program left, cleared on its way out.
        {"an extended key whose code is 27, last", {Key{'\r'}, Key{'1'}, Key{27, true}}, "         ", "         "},
        {"the same with a key after it", {Key{'\r'}, Key{'1'}, Key{27, true}, Key{'1'}}, "         ", "         "},
    };
    for (const Case& c : cases) {
        device = device::HeadlessDevice(c.keys);
        status = device::run_on(last_wait.emplace(device, app::is_last_key), app::run_program);
        cells = view::view_cells(last_wait->frame());
        EXPECT_EQ(status, 0) << c.name;
        EXPECT_EQ(text(1, 1, 9), c.day_1) << c.name;
        EXPECT_EQ(text(2, 1, 9), c.day_2) << c.name;
    }
}

TEST_F(Program, EscapeEndsWithStatusZeroInTheStartUpMode) {
    device = device::HeadlessDevice({pc::Key{'\r'}, pc::Key{'1'}, pc::Key{27}, pc::Key{'1'}});
    EXPECT_EQ(device::run_on(device, app::run_program), 0);
    EXPECT_EQ(pc::machine().mode, pc::Mode::text);
    EXPECT_EQ(device.keys_read(), 3u);  // the last key is never read
    EXPECT_EQ(view::view_cells(pc::machine().text)[0].ch, U' ');
}

TEST_F(Program, AnExtendedKeyEntersADayWithItsZeroThenActsAsItsCode) {
    using pc::Key;
    run_keys({Key{'\r'}, Key{72, true}, Key{'1', true}, Key{'2', true}});
    EXPECT_EQ(text(1, 1, 9), " 1)   0  ");  // the 0
    EXPECT_EQ(text(2, 1, 9), " 2)   0  ");  // 72, any other key
    EXPECT_EQ(text(3, 1, 9), " 3)   0  ");
    EXPECT_EQ(text(4, 1, 9), " 4) 100  ");  // '1'
    EXPECT_EQ(text(6, 1, 9), " 6)  81  ");  // '2'
    EXPECT_TRUE(coloured(1, 1, 10, cyan));

    device = device::HeadlessDevice({Key{'\r'}, Key{'3', true}, Key{27, true}, Key{'x'}});
    EXPECT_EQ(device::run_on(device, app::run_program), 0);  // 0 a day, '3' a fresh run, 0 a day, then Escape
    EXPECT_EQ(device.keys_read(), 3u);                       // the last key is never read
}

// Whole screens pinned by a fingerprint of their pixels (FNV-1a over the colour numbers, row by
// row), written here by hand from a run that was looked at: any pixel that moves changes it. A
// screen that differs is kept as a picture to look at; where it is right, the command in the
// failure prints every case with its new fingerprint, to paste here.
TEST_F(Program, WholeScreensKeepTheirFingerprints) {
    const auto fingerprint = [&] {
        std::uint64_t hash = 0xcbf29ce484222325u;
        for (int y = 0; y < 350; ++y) {
            for (int x = 0; x < 640; ++x) hash = (hash ^ static_cast<std::uint64_t>(pixel(x, y))) * 0x100000001b3u;
        }
        return hash;
    };
    const std::pair<std::string, std::uint64_t> cases[] = {
        {"", 3881204942914842662u},
        {"1121221x", 15459351078836901513u},
        {"1111111122222222222222222x1", 2321330328718792112u},  // docs/screen.png
        {std::string(30, '1') + std::string(40, '2') + "3122", 14902055834932819251u},
    };
    const bool print = std::getenv("QV_PRINT_FINGERPRINTS") != nullptr;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& [keys, want] = cases[i];
        run(keys);
        const std::uint64_t got = fingerprint();
        if (print) std::printf("        {\"%s\", %lluu},\n", keys.c_str(), static_cast<unsigned long long>(got));
        if (got == want) continue;
        ADD_FAILURE() << failure_pictures::with_picture(
            "keys '" + keys + "': fingerprint " + std::to_string(got) + ", want " + std::to_string(want) +
                ". If the new screen is right, QV_PRINT_FINGERPRINTS=1 " +
                std::filesystem::read_symlink("/proc/self/exe").string() +
                " --gtest_filter=Program.WholeScreensKeepTheirFingerprints" + " prints every case's fingerprint",
            failure_pictures::of(pixels()), "case-" + std::to_string(i + 1));
    }
}

}  // namespace
