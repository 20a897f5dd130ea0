// --days: every day entered as CSV, against values worked out by hand (each day's level is the
// last one times 0.9, plus 100 on a high day: 1000 (1 - 0.9^n) after n high days).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "tests/app/binary_fixture.h"
#include "tests/process_state.h"

namespace {

namespace fs = std::filesystem;
using app_test::Binary;

class Days : public Binary {
protected:
    // Splits a file the run left in the test's folder. A final newline adds no empty line, so the
    // size is the header plus one line for each day.
    std::vector<std::string> lines(const std::string& name) {
        std::istringstream text(read(name));
        std::vector<std::string> out;
        for (std::string line; std::getline(text, line);) out.push_back(line);
        return out;
    }
};

TEST_F(Days, EachDayIsALineAsItsLogLineCountsIt) {
    // One high day, then seven that each keep nine tenths: 100, 90, 81 and so on down to 47.82969.
    const std::string decay =
        "run,day,high,level\n1,1,1,100\n1,2,0,90\n1,3,0,81\n1,4,0,72.9\n1,5,0,65.61\n"
        "1,6,0,59.049\n1,7,0,53.1441\n1,8,0,47.82969\n";
    // The keys are in single quotes, so the shell passes the backslash sequences on and the
    // program itself decodes them. In the fourth case each "3" starts a new run: run 3 gets no day
    // and leaves no line, yet the next run is numbered 4.
    const std::pair<std::string, std::string> cases[] = {
        {"'\\r12222222'", decay},
        {"''", "run,day,high,level\n"},                                                      // no day entered
        {"'\\r1\\e2'", "run,day,high,level\n1,1,1,100\n"},                                   // Escape ends it there
        {"'\\r1132331'", "run,day,high,level\n1,1,1,100\n1,2,1,190\n2,1,0,0\n4,1,1,100\n"},  // "3"s
        {"'\\r\\x00H1'", "run,day,high,level\n1,1,0,0\n1,2,0,0\n1,3,1,100\n"},  // an extended key: two days
    };
    for (const auto& [keys, csv] : cases) {
        // All cases write the same days.csv, so the header-only case also shows that the longer
        // table before it was replaced.
        EXPECT_EQ(run("--keys " + keys + " --days " + (dir / "days.csv").string()), 0) << keys;
        EXPECT_EQ(read("days.csv"), csv) << keys;
        EXPECT_EQ(run("--keys " + keys + " --days -"), 0) << keys;
        // The whole output is compared, so anything else printed there would fail the test.
        EXPECT_EQ(read("out"), csv) << keys << " to standard output";
    }
}

TEST_F(Days, ALongRunAndAWrapKeepCountingAndRounding) {
    EXPECT_EQ(run("--keys '\\r" + std::string(105, '1') + "' --days " + (dir / "high.csv").string()), 0);
    const auto high = lines("high.csv");
    // With the header at index 0, index n is day n.
    ASSERT_EQ(high.size(), 106u);
    // 100, then 190, then 190 x 0.9 + 100 = 271.
    EXPECT_EQ(high[3], "1,3,1,271");
    EXPECT_EQ(high[10], "1,10,1,651.32156");  // 1000 (1 - 0.9^10) = 651.3215599
    EXPECT_EQ(high[105], "1,105,1,999.984316");

    // After the one high day, day n stands at 100 x 0.9^(n-1).
    EXPECT_EQ(run("--keys '\\r1" + std::string(44, '2') + "' --days " + (dir / "wrap.csv").string()), 0);
    const auto wrap = lines("wrap.csv");
    ASSERT_EQ(wrap.size(), 46u);
    EXPECT_EQ(wrap[42], "1,42,0,1.330279");  // day 42, the first after the wrap: 100 x 0.9^41
    EXPECT_EQ(wrap[45], "1,45,0,0.969774");  // 100 x 0.9^44 = 0.96977372...
}

TEST_F(Days, WhatCannotBeWrittenIsRefusedBeforeTheFirstKey) {
    // Three characters, a backslash, an r and a 1, as a key script spells them.
    std::ofstream(dir / "plan.csv") << "\\r1";
    // The link's target does not exist yet, so the clash shows only if the link is followed by
    // name.
    fs::create_symlink("shot.png", dir / "link.csv");
    fs::create_directory(dir / "sub");
    // A link's target counts from the link's own folder: from sub, ../shot.png is the same
    // shot.png as above.
    fs::create_symlink("../shot.png", dir / "sub" / "days.csv");
    fs::create_symlink("out", dir / "out.txt");  // standard output's file, by another name
    const std::string plan = (dir / "plan.csv").string();
    // Relative spellings of names whose files are not there yet: one file all the same.
    const std::string here = fs::relative(dir).string();
    // 304 characters, more than the 255 that common file systems allow in one name.
    const std::string too_long = (dir / (std::string(300, 'n') + ".png")).string();
    const std::pair<std::string, std::string> cases[] = {
        {"--keys 1 --days " + here + "/link.csv --screenshot " + here + "/shot.png",
         "cannot write " + here + "/link.csv: it is the screenshot's file too"},
        {"--keys 1 --days " + here + "/./link.csv --screenshot " + here + "/shot.png",
         "cannot write " + here + "/./link.csv: it is the screenshot's file too"},
        {"--keys 1 --days " + here + "/sub/days.csv --screenshot " + here + "/shot.png",
         "cannot write " + here + "/sub/days.csv: it is the screenshot's file too"},
        {"--keys 1 --days - --screenshot " + (dir / "out.txt").string(),
         "cannot write the days to standard output: it is the screenshot's file too"},
        {"--keys x --screenshot " + too_long, "cannot write " + too_long + ": File name too long"},
        {"--keys x --days " + too_long + ".csv", "cannot write " + too_long + ".csv: File name too long"},
        {"--keys 1 --days /no/such/days.csv", "cannot write /no/such/days.csv: No such file or directory"},
        {"--keys-file " + plan + " --days " + plan,
         "cannot write " + plan + ": it is the key script (input file is output file)"},
        {"--keys 1 --days " + (dir / "link.csv").string() + " --screenshot " + (dir / "shot.png").string(),
         "cannot write " + (dir / "link.csv").string() + ": it is the screenshot's file too"},
        {"--keys 1 --days days.txt", "days file 'days.txt' must end in .csv"},
        {"--days -",
         "--days - writes the table to standard output, which shows the program here: give it a "
         "FILE.csv, or run with --keys"},
    };
    for (const auto& [arguments, said] : cases) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        // The message must be all of standard error, with nothing before or after it.
        EXPECT_EQ(read("err"), "quentorvallium: " + said + "\n") << arguments;
    }
    // Refusal has to come before any file is opened for writing: the script still has its
    // contents, and no screenshot was made through any of the links.
    EXPECT_EQ(read("plan.csv"), "\\r1");
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(Days, AKilledRunWritesNoTableAndNoPlot) {
    // A named pipe lets the test hand over some keys and then keep the program waiting for more.
    ASSERT_EQ(mkfifo((dir / "keys").c_str(), 0600), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(QV_BINARY, QV_BINARY, "--keys-file", (dir / "keys").c_str(), "--days", (dir / "days.csv").c_str(),
              "--plot", (dir / "plan.svg").c_str(), static_cast<char*>(nullptr));
        // Reached only if the program could not be started; _exit ends the child without running
        // the test process's own cleanup.
        _exit(127);
    }
    // Opening the pipe for writing waits until the child has opened it for reading. The stream
    // stays open until the test ends, because closing it would give the child an end of input
    // instead of a wait.
    std::ofstream keys(dir / "keys");
    keys << "\\r11" << std::flush;
    // Killed while it waits for more keys, with two days entered that it would write.
    ASSERT_TRUE(process_state::wait_until_blocked_in(pid, SYS_read));
    kill(pid, SIGTERM);
    int status = 0;
    // The child must be gone before the files are looked for, or it could still be writing them.
    waitpid(pid, &status, 0);
    // Death by the signal itself is expected, not an ordinary exit with some status.
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(fs::exists(dir / "days.csv"));
    EXPECT_FALSE(fs::exists(dir / "plan.svg"));
}

}  // namespace
