/*
 * Checks the command line at two levels. The first tests hand word lists straight to the option
 * parser in this process and compare the parsed options, or the exact error text, with what is
 * expected. The tests on the Binary fixture run the built program through a shell command and
 * judge it by its exit status, its captured output and errors, and the files it leaves in the
 * test's folder. Each run replaces the captured "out" and "err", so a test reads them before it
 * runs the program again. Here a refused command line exits with 2 and a played script with 0.
 */
#include "app/options.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/option_table.h"
#include "device/terminal/ways_to_draw.h"
#include "tests/app/binary_fixture.h"

namespace {

// Builds what main would receive: a program name first, then the words, then a null pointer that
// the count leaves out. The words are taken by value because argv needs writable characters; they
// die when the call returns, so the options must not hold pointers into them.
std::optional<app::Options> parse(std::vector<std::string> words, std::string& error) {
    std::vector<char*> argv{const_cast<char*>("quentorvallium")};
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return app::parse_options(static_cast<int>(argv.size() - 1), argv.data(), error);
}

TEST(Options, KeysAndScreenshotInBothSpellings) {
    std::string error;
    auto options = parse({"--keys", "12\\e", "--screenshot=shot.png"}, error);
    ASSERT_TRUE(options) << error;
    // The value has four characters, 1, 2, a backslash and e, but the last two are one escape,
    // which makes three keys.
    EXPECT_EQ(options->keys->size(), 3u);
    EXPECT_EQ(*options->screenshot, "shot.png");
    // An empty value after the equals sign still counts as given: the keys are present and empty,
    // which is enough for --screenshot to be accepted.
    options = parse({"--keys=", "--screenshot", "a.txt"}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_TRUE(options->keys->empty());
}

TEST(Options, FaultsAreNamed) {
    // Each case pairs the words with the whole message, compared letter for letter, so a change of
    // wording in the parser has to be made here too. Positions in the keys count from 1 and point
    // at the backslash of a bad escape. The word of 100000 letters must come back whole and
    // without a suggestion.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--bogus"}, "unknown option '--bogus' (see --help)"},
        // A near miss names the option meant: the one it begins, else the one within two edits.
        {{"--graphic"}, "unknown option '--graphic' (did you mean --graphics?)"},
        {{"--windo"}, "unknown option '--windo' (did you mean --window?)"},
        {{"--hel"}, "unknown option '--hel' (did you mean --help?)"},
        {{"--sceenshot=a.png"}, "unknown option '--sceenshot=a.png' (did you mean --screenshot?)"},
        {{"--key=1"}, "unknown option '--key=1' (did you mean --keys?)"},  // begins two, but one edit from one
        {{"--k"}, "unknown option '--k' (see --help)"},                    // begins three, near none
        {{"--s"}, "unknown option '--s' (see --help)"},
        {{"-x"}, "unknown option '-x' (see --help)"},
        {{"--" + std::string(100000, 'w')}, "unknown option '--" + std::string(100000, 'w') + "' (see --help)"},
        {{"--window=yes"}, "--window takes no value, not '--window=yes'"},
        {{"-h=1"}, "unknown option '-h=1' (see --help)"},
        {{"--keys"}, "--keys needs a value"},
        {{"--keys", "\\q"}, "bad escape at character 1 of the keys (use \\e, \\r, \\xHH or \\\\)"},
        {{"--keys", "1", "--screenshot", "a.jpg"}, "screenshot file 'a.jpg' must end in .png or .txt"},
        {{"plan.txt"}, "unexpected operand 'plan.txt': the program takes options only (see --help)"},
        {{"--keys", "1", "-"}, "unexpected operand '-': the program takes options only (see --help)"},
        {{"--keys", "1", "--", "--window"},
         "unexpected operand '--window': the program takes options only (see --help)"},
        {{"--screenshot", "a.png"}, "--screenshot needs --keys or --keys-file"},
        {{"--keys", "1", "--keys-file", "plan"}, "--keys and --keys-file exclude each other"},
        {{"--window", "--keys", "1", "--screenshot", "a.png"}, "--window and --screenshot exclude each other"},
        {{"--graphics", "kitty", "--window"}, "--graphics is for the terminal, not for --window"},
        {{"--keys", "1", "--graphics=sixel", "--screenshot=a.txt"},
         "--graphics is for the terminal, not for --screenshot"},
        {{"--keys-file", "-", "--graphics=sixel"}, "--graphics is for the terminal, not for --keys-file -"},
        {{"--scale", "3"}, "--scale needs --window"},
        {{"--aspect", "4:3"}, "--aspect needs --window"},
        {{"--window", "--aspect", "16:9"}, "--aspect takes 4:3 or 1:1, not '16:9'"},
        {{"--window", "--aspect=1:1", "--aspect", "4:3"}, "--aspect is given twice"},
        {{"--window", "--window"}, "--window is given twice"},
        {{"--keys=1", "--keys", "2"}, "--keys is given twice"},
        {{"-h", "--help"}, "--help is given twice"},
        {{"--graphics", "ascii", "--graphics=braille"}, "--graphics is given twice"},
        // Positions count characters, not bytes: "é" is one.
        {{"--keys", "éé\\z"}, "bad escape at character 3 of the keys (use \\e, \\r, \\xHH or \\\\)"},
        {{"--keys", "£1€"}, "character 3 of the keys is no key of the PC keyboard"},
    };
    for (const auto& [words, message] : cases) {
        // A fresh string for each case, so that a message left by the case before cannot pass for
        // this one's.
        std::string error;
        EXPECT_FALSE(parse(words, error));
        EXPECT_EQ(error, message);
    }
}

// The completion offers each way of drawing's word, and each word is taken for its way: a way
// added to the table cannot be left out of them.
TEST(Options, GraphicsTakesAndCompletesTheWordOfEveryWayOfDrawing) {
    // These two words are not in the table of ways to draw, so they are put in by hand before the
    // table's own are added.
    std::string words = "auto words";  // and no drawing: lines of words
    for (const auto& way : device::terminal::ways_to_draw) {
        const auto choice = device::terminal::parse_graphics_choice(way.word);
        ASSERT_TRUE(choice && choice->forced == way.drawing) << way.word;
        words += " " + std::string(way.word);
    }
    // Stays empty if no option is called --graphics, and the comparison below then fails.
    std::string completed;
    for (const auto& option : app::all_options()) {
        if (option.name == "--graphics") completed = option.words;
    }
    // Sorting makes the comparison blind to order but not to repeats: a word offered twice, or
    // missing, still fails.
    auto sorted = [](std::string list) {
        std::vector<std::string> split;
        std::istringstream in(list);
        for (std::string word; in >> word;) split.push_back(word);
        std::sort(split.begin(), split.end());
        return split;
    };
    EXPECT_EQ(sorted(completed), sorted(words));
    // One letter short of a real word: near misses are refused here, not corrected.
    EXPECT_FALSE(device::terminal::parse_graphics_choice("braile"));
}

TEST(Options, TheWindowsShape) {
    std::string error;
    EXPECT_FALSE(parse({"--window"}, error)->aspect);  // the window's default, 4:3
    EXPECT_EQ(parse({"--window", "--aspect", "1:1"}, error)->aspect, device::window::Aspect::square);
    EXPECT_EQ(parse({"--window", "--aspect=4:3"}, error)->aspect, device::window::Aspect::four_to_three);
}

TEST(Options, DoubleDashEndsThemAndASuffixAloneIsAName) {
    // Only the first list spells out its type: the loop deduces the element type from it, and the
    // other two convert to it.
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--keys", "1", "--"},
                                                  {"--keys", "1", "--screenshot", ".png"},
                                                  {"--keys", "1", "--screenshot", "dir/.txt", "--"}}) {
        std::string error;
        EXPECT_TRUE(parse(words, error)) << words.back() << ": " << error;
    }
}

using app_test::Binary;

TEST_F(Binary, WritesScreenshotsOfTheScreenTheKeysLedTo) {
    // The first key only leaves the opening screen, so four 1s and five 2s count as days. A 1 adds
    // 100 and each new day keeps 0.9 of the level: 100, 190, 271, 343.9, then five days down to
    // about 203 on day 9, the row looked for below.
    EXPECT_EQ(run("--keys 1111122222 --screenshot " + (dir / "shot.png").string()), 0);
    EXPECT_EQ(run("--keys 1111122222 --screenshot " + (dir / "shot.txt").string()), 0);
    const std::string png = read("shot.png");
    // Stops the test before the header bytes are cut out of a file too short to hold them.
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    // A PNG keeps its width and height as two big-endian 32-bit numbers from byte 16: 0x0280 is
    // 640 and 0x015e is 350. The length 8 is passed because the literal holds zero bytes, at which
    // it would otherwise end.
    EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\x5e", 8));  // 640 x 350
    const std::string text = read("shot.txt");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 25);
    EXPECT_NE(text.find("║ 9) 203   ║"), std::string::npos);
    EXPECT_EQ(files(), 4u);  // out, err and the two shots: no temporary left behind
}

TEST_F(Binary, EscapeEndsTheProgramFirstAndTheShotShowsTheScreenItEndedAt) {
    EXPECT_EQ(run("--keys '\\r1\\e11' --screenshot " + (dir / "end.txt").string()), 0);
    EXPECT_EQ(run("--keys '\\r1' --screenshot " + (dir / "day.txt").string()), 0);
    EXPECT_EQ(read("end.txt"), read("day.txt"));  // the keys after Escape are not taken
}

TEST_F(Binary, BadCommandLinesSayWhyAndWriteNothing) {
    for (const std::string arguments :
         {"--nope", "--keys '\\z' --screenshot x.png", "--screenshot x.png", "--keys 1 --screenshot x.bmp"}) {
        EXPECT_EQ(run(arguments), 2) << arguments;
        const std::string err = read("err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with the program's name.
        EXPECT_EQ(err.rfind("quentorvallium: ", 0), 0u) << err;
        EXPECT_EQ(files(), 2u);
    }
}

TEST_F(Binary, MessagesShowControlBytesEscaped) {
    // The shell's printf makes real control bytes out of the octal escapes; its -- is needed
    // because the format begins with a dash. The x after the line feed keeps the shell from
    // dropping it, as it does with line ends at the end of a substitution, and shows up as the
    // last letter of \x0ax.
    EXPECT_EQ(run("\"$(printf -- '--graphics=\\033[2J\\nx')\""), 2);
    EXPECT_EQ(read("err"),
              "quentorvallium: --graphics takes braille, ascii, sixel, kitty, words or auto, not "
              "'\\x1b[2J\\x0ax'\n");
    // The name has a slash after the control bytes, so it asks for a folder that does not exist,
    // and the failure message has to show that name.
    EXPECT_EQ(run("--keys 1 --screenshot \"$(printf '\\033]0;t\\007/x.png')\""), 2);
    const std::string err = read("err");
    EXPECT_EQ(err.rfind("quentorvallium: cannot write \\x1b]0;t\\x07/x.png: ", 0), 0u) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos);
}

TEST_F(Binary, HelpVersionAndPlainKeys) {
    for (const char* version : {"--version", "-V"}) {
        EXPECT_EQ(run(version), 0);
        EXPECT_EQ(read("out"), "Quentorvallium 1.0\nCopyright (c) 2026 The Quentorvallium developers\nLicense: MIT\n");
    }
    EXPECT_EQ(run("-h"), 0);
    const std::string help = read("out");
    EXPECT_EQ(run("--help"), 0);
    EXPECT_EQ(read("out"), help);
    EXPECT_EQ(help.rfind("usage: quentorvallium", 0), 0u);
    for (const char* words :
         {"ascii (ASCII", "2 by default", "auto, by default", "--keys-file FILE", "-V, --version"}) {
        EXPECT_NE(help.find(words), std::string::npos) << words;
    }
    std::istringstream lines(help);
    // Counts bytes, so a character of several bytes uses up more than one of the 80.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    // Without a terminal and with nothing to keep what it plays, a script is refused.
    for (const std::string script : {"--keys 12", "--keys-file -"}) {
        EXPECT_EQ(run(script), 2) << script;
        // The message names the option without its value: "--keys 12" is cut at the space to
        // "--keys".
        EXPECT_EQ(read("err"), "quentorvallium: " + script.substr(0, script.find(' ')) +
                                   " without a terminal runs unseen: add --screenshot FILE, --days FILE or --plot "
                                   "FILE to keep what it plays\n");
        EXPECT_EQ(read("out"), "");
    }
}

TEST_F(Binary, AScreenshotThatCannotBeWrittenIsRefusedBeforeTheKeysRun) {
    // The folder itself stands for the second case, in which the name tried is the folder's path
    // with .png added. That directory lies beside the test's folder, not in it, so the count of
    // files at the end is not touched by it.
    for (const auto& path : {dir / "no" / "such" / "dir.png", dir}) {
        const std::string shown = path == dir ? dir.string() + ".png" : path.string();
        if (path == dir) std::filesystem::create_directory(shown);  // a folder by the name
        EXPECT_EQ(run("--keys 1 --screenshot " + shown), 2) << shown;
        const std::string err = read("err");
        EXPECT_EQ(err.rfind("quentorvallium: cannot write " + shown + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
        // Needed for the directory made above; in the first case nothing exists by that name, and
        // remove then just returns false.
        std::filesystem::remove(shown);
    }
    EXPECT_EQ(files(), 2u);  // out and err: no temporary left behind
}

TEST_F(Binary, KeysFromAFileOrStandardInput) {
    {
        // The inner block closes the stream, so the text is on disk before the program reads it.
        std::ofstream plan(dir / "plan");
        // The first \\r is a backslash and an r, the escape for Enter, while the later \r\n is a
        // real line end and is dropped. The three lines join to the keys typed in full in the next
        // run but one.
        plan << "\\r11112222\n22221111\r\n1x\n";  // line ends are no keys
    }
    EXPECT_EQ(run("--keys-file " + (dir / "plan").string() + " --screenshot " + (dir / "a.txt").string()), 0);
    EXPECT_EQ(run("--keys '\\r11112222222211111x' --screenshot " + (dir / "b.txt").string()), 0);
    EXPECT_EQ(read("a.txt"), read("b.txt"));
    // The backslashes are halved twice, by C++ and by the shell's printf, so the program reads one
    // backslash and an r. The pipeline's status is that of its last command, the program.
    const std::string command = "printf '\\\\r11112222222211111x' | " + std::string(QV_BINARY) +
                                " --keys-file - --screenshot " + (dir / "c.txt").string();
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(read("c.txt"), read("b.txt"));
    // Without a terminal a script needs an output to be accepted, so this lets the two runs get as
    // far as reading their key files.
    const std::string days = " --days " + (dir / "days.csv").string();
    EXPECT_EQ(run("--keys-file " + (dir / "none").string() + days), 2);
    EXPECT_EQ(read("err"), "quentorvallium: cannot read " + (dir / "none").string() + ": No such file or directory\n");
    {
        std::ofstream plan(dir / "bad");
        // The position counts the line end although it is no key: 1, 2, line end, 3, then the
        // backslash as character 5.
        plan << "12\n3\\q";
    }
    EXPECT_EQ(run("--keys-file " + (dir / "bad").string() + days), 2);
    EXPECT_EQ(read("err"), "quentorvallium: " + (dir / "bad").string() +
                               ": bad escape at character 5 of the keys (use \\e, \\r, \\xHH or \\\\)\n");
}

TEST_F(Binary, ADeviceThisBuildLacksIsNamed) {
    // Skips only when both are built in; with one missing, the test still runs for that one.
    if (QV_HAS_WINDOW && QV_HAS_SIXEL) GTEST_SKIP() << "this build has the window and sixel";
    if (!QV_HAS_WINDOW) {
        EXPECT_EQ(run("--window"), 2);
        EXPECT_EQ(read("err"),
                  "quentorvallium: cannot open a window: this build has no desktop window "
                  "(it was built with QV_WINDOW=OFF)\n");
    }
    if (!QV_HAS_SIXEL) {
        EXPECT_EQ(run("--graphics sixel"), 2);
        EXPECT_EQ(read("err"), "quentorvallium: this build has no sixel pictures (it was built with QV_SIXEL=OFF)\n");
    }
}

// Keys that end in Escape give the screen the program showed as it waited for the Escape, as
// the page keeps it, not the empty text screen it leaves.
TEST_F(Binary, AScreenshotAfterEscapeIsTheScreenShownBeforeIt) {
    for (const std::string ending : {".png", ".txt"}) {
        const std::string escaped = (dir / ("escaped" + ending)).string(), plain = (dir / ("plain" + ending)).string();
        ASSERT_EQ(run("--keys '\\r1121\\e' --screenshot " + escaped), 0) << read("err");
        ASSERT_EQ(run("--keys '\\r1121' --screenshot " + plain), 0) << read("err");
        EXPECT_EQ(read("escaped" + ending), read("plain" + ending)) << ending;
    }
    // The character is the upper left corner of a double-lined frame; an emptied screen would not
    // begin with it.
    EXPECT_TRUE(read("escaped.txt").starts_with("\u2554")) << read("escaped.txt").substr(0, 80);  // the log's frame
    // Escape on the explanation screen only leaves it: the screenshot is of the keys' end.
    ASSERT_EQ(run("--keys '\\e1' --screenshot " + (dir / "late.txt").string()), 0);
    ASSERT_EQ(run("--keys '\\r1' --screenshot " + (dir / "early.txt").string()), 0);
    // Escape and Enter each use up the first screen here, and the 1 after it is entered as a day
    // in both runs.
    EXPECT_EQ(read("late.txt"), read("early.txt"));
}

}  // namespace
