// The program in more real terminals under Xvfb, each started with a profile of the test's own so
// that its cells do not depend on the fonts installed. mlterm (sixel) and Konsole (kitty, which it
// answers, and sixel): what each shows equals the screenshot that --keys writes, wherever in the
// window the terminal puts its text area, after keys and after a fresh screen. QTerminal
// (braille): what it shows equals its own painting of the same cells in one pass. A terminal that
// is not installed, or cannot start here, is skipped, saying why.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pc/palette.h"
#include "pc/utf8.h"
#include "tests/device/recording_device.h"
#include "tests/x_server.h"

namespace {

using namespace x_server;

// Whether each channel of two 0xRRGGBB pixels is within `tolerance`.
bool near(unsigned long a, unsigned long b, int tolerance) {
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > tolerance)
            return false;
    }
    return true;
}

// "" when `shown` holds `screen` at scale 1 or 2 somewhere near its top-left, with the
// terminal's own background (its bottom-right pixel) right under it, else the last difference.
// Sampled pixels find the place; then every pixel must match.
std::string picture_placed(const Image& shown, const Image& screen) {
    std::string last = "no picture";
    for (int scale = 1; scale <= 2; ++scale) {
        for (int y0 = 0; y0 <= 80; ++y0) {
            for (int x0 = 0; x0 <= 80; ++x0) {
                if (shown.width < x0 + 640 * scale || shown.height < y0 + 350 * scale) continue;
                bool candidate = true;
                for (int i = 0; i < 400 && candidate; ++i) {
                    const int x = (i * 97) % 640, y = (i * 53) % 350;
                    candidate = near(shown.at(x0 + x * scale, y0 + y * scale), screen.at(x, y), 2);
                }
                if (!candidate) continue;
                last = picture_difference(shown, screen, scale, x0, y0, 2);
                if (!last.empty()) continue;
                // The picture paints only its own pixels: under it, the terminal's background.
                const int below = y0 + 350 * scale + 1;
                if (below >= shown.height) return "";
                const unsigned long background = shown.at(shown.width - 1, shown.height - 1);
                for (int x = x0; x < x0 + 640 * scale; x += 7) {
                    if (!near(shown.at(x, below), background, 2)) {
                        last = "under the picture at x=" + std::to_string(x) + ": not the background";
                    }
                }
                if (last.empty()) return "";
            }
        }
    }
    return last;
}

// "" once `window` shows `screen` (see picture_placed), else the last difference after five
// seconds.
std::string shows_somewhere(const Server& server, ::Window window, const Image& screen) {
    return until_empty([&] { return picture_placed(server.grab(window), screen); }, 5s, 200ms);
}

bool installed(const char* program) {
    return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// A home folder of the test's own, with the files `files` (name, contents).
std::filesystem::path home_with(const std::vector<std::pair<std::string, std::string>>& files) {
    const auto home =
        std::filesystem::temp_directory_path() / ("qv-terminal-home-" + std::to_string(getpid()) + "-" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home);
    for (const auto& [name, contents] : files) {
        std::filesystem::create_directories((home / name).parent_path());
        std::ofstream(home / name) << contents;
    }
    return home;
}

// Plays the keys and holds the terminal's picture to the screenshots, then quits.
void plays_the_chart(Server& server, ::Window window, pid_t terminal) {
    server.xdotool("mousemove --window " + std::to_string(window) + " 40 40");
    EXPECT_TRUE(waits_for_keys(terminal)) << "the program never read keys";
    server.xdotool("key --delay 60 Return 1 1 2 1");
    EXPECT_EQ(shows_somewhere(server, window, screenshot_for("\\r1121")), "");
    server.xdotool("key --delay 60 2 2 1 x");
    EXPECT_EQ(shows_somewhere(server, window, screenshot_for("\\r1121221x")), "");
    server.xdotool("key --delay 60 3 1");  // a fresh screen, whole again
    EXPECT_EQ(shows_somewhere(server, window, screenshot_for("\\r1121221x31")), "");
    // A resize repaints the picture (at the scale that the new size allows).
    EXPECT_TRUE(server.resize(window, 1400, 860));
    EXPECT_EQ(shows_somewhere(server, window, screenshot_for("\\r1121221x31")), "") << "after a resize";
    server.xdotool("key Escape");
    wait_for(terminal, 10s);
    kill(-terminal, SIGKILL);
}

// mlterm with the profile `files` (none: its own defaults, a white background, a scroll bar and
// a larger font) in `cells` columns x rows.
void mlterm_plays(const std::vector<std::pair<std::string, std::string>>& files, const std::string& cells) {
    if (!installed("mlterm")) GTEST_SKIP() << "mlterm is not installed";
    Server server(1600, 1000);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    const auto home = home_with(files);
    const pid_t mlterm = spawn({"mlterm", "-g", cells, "-e", QV_BINARY, "--graphics", "sixel"}, server.name(),
                               {"HOME=" + home.string(), "LC_ALL=C.UTF-8"}, true);
    const ::Window window = server.find_window("--class", "^mlterm$");
    if (window == 0) {
        kill(-mlterm, SIGKILL);
        GTEST_SKIP() << "mlterm cannot start here";
    }
    plays_the_chart(server, window, mlterm);
    std::filesystem::remove_all(home);
}

TEST(MoreTerminalsX11, MltermShowsTheSixelPicturePixelForPixel) {
    mlterm_plays({{".mlterm/main", "fontsize = 10\nscrollbar_mode = none\n"}}, "220x60");
}

TEST(MoreTerminalsX11, MltermAtItsDefaultsShowsTheSixelPicturePixelForPixel) { mlterm_plays({}, "150x50"); }

// Konsole, with a profile that fixes its font and size and hides its bars.
void konsole_plays(const char* graphics) {
    if (!installed("konsole") || !installed("dbus-run-session")) GTEST_SKIP() << "konsole is not installed";
    // The profile's 220 x 60 cells make a window of 1770 x 1054, which Konsole may set again after
    // it first shows: the screen holds it whole, as X reads only a window that lies on the screen.
    Server server(1900, 1100);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    const auto home = home_with({
        {".local/share/konsole/Test.profile",
         "[General]\nName=Test\nTerminalColumns=220\nTerminalRows=60\n[Appearance]\nFont=DejaVu Sans "
         "Mono,10,-1,5,50,0,0,0,0,0\n"
         "[Scrolling]\nScrollBarPosition=2\n"},
        {".config/konsolerc", "[Desktop Entry]\nDefaultProfile=Test.profile\n"},
    });
    const pid_t konsole =
        spawn({"dbus-run-session", "--", "konsole", "--nofork", "--hide-menubar", "--hide-tabbar", "--profile", "Test",
               "-e", QV_BINARY, "--graphics", graphics},
              server.name(), {"HOME=" + home.string(), "LC_ALL=C.UTF-8", "XDG_RUNTIME_DIR=" + home.string()}, true);
    const ::Window window = server.find_window("--class", "^konsole$");
    if (window == 0) {
        kill(-konsole, SIGKILL);
        GTEST_SKIP() << "konsole cannot start here";
    }
    plays_the_chart(server, window, konsole);
    std::filesystem::remove_all(home);
}

TEST(MoreTerminalsX11, KonsoleShowsTheKittyPicturePixelForPixel) { konsole_plays("auto"); }

TEST(MoreTerminalsX11, KonsoleShowsTheSixelPicturePixelForPixel) { konsole_plays("sixel"); }

// The cells as a terminal shows them when they are painted in one pass on a cleared screen: each
// run of non-blank cells written whole from its first cell, in 24-bit colour (as QTerminal asks
// for with COLORTERM), blanks passed by cursor moves, the cursor hidden.
std::string one_pass_painting(const view::CellView& cells) {
    std::string out = "\x1b[?25l\x1b[0;48;2;0;0;0m\x1b[2J";
    for (int row = 0; row < pc::text_rows; ++row) {
        bool in_run = false;
        for (int column = 0; column < pc::text_columns; ++column) {
            const view::ViewCell& cell = cells[row * pc::text_columns + column];
            if (cell.ch == U' ') {
                in_run = false;
                continue;
            }
            if (!in_run) out += "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
            in_run = true;
            const pc::Rgb& rgb = pc::ega_palette[cell.colour];
            out +=
                "\x1b[38;2;" + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) + ";" + std::to_string(rgb.b) + "m";
            pc::append_utf8(out, cell.ch);
        }
    }
    return out;
}

// "" once `window` shows what `reference` does pixel for pixel, else how they differ after five
// seconds. Both windows have the same size, so their text areas lie alike.
std::string shows_as(const Server& server, ::Window window, ::Window reference) {
    return until_empty(
        [&]() -> std::string {
            const Image shown = server.grab(window), wanted = server.grab(reference);
            if (shown.width != wanted.width || shown.height != wanted.height) return "windows of different sizes";
            int differ = 0, first = -1;
            for (size_t i = 0; i < shown.pixels.size(); ++i) {
                if (shown.pixels[i] == wanted.pixels[i]) continue;
                if (first < 0) first = static_cast<int>(i);
                ++differ;
            }
            if (differ == 0) return "";
            return std::to_string(differ) + " pixels differ, the first at x=" + std::to_string(first % shown.width) +
                   ", y=" + std::to_string(first / shown.width);
        },
        5s, 200ms);
}

// QTerminal lays out each piece of text by its fonts' own advances: DejaVu Sans Mono has no
// braille, so the dots come from a proportional font whose advance is not the cell's, and a piece
// of braille that did not begin at its run's first cell would put them elsewhere.
TEST(MoreTerminalsX11, QterminalShowsTheBrailleChartAsItsOwnOnePassPainting) {
    if (!installed("qterminal")) GTEST_SKIP() << "qterminal is not installed";
    Server server(1600, 1000);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    const auto home = home_with({{".config/qv-test.conf",
                                  "[General]\nfontFamily=DejaVu Sans Mono\nfontSize=10\nMenuVisible=false\n"
                                  "HideTabBarWithOneTab=true\nScrollbarPosition=0\nAskOnExit=false\n"
                                  "[MainWindow]\nsize=@Size(760 480)\npos=@Point(0 0)\n"}});
    std::filesystem::permissions(home, std::filesystem::perms::owner_all);
    const std::vector<std::string> environment{"HOME=" + home.string(), "LC_ALL=C.UTF-8",
                                               "XDG_RUNTIME_DIR=" + home.string()};
    // The QTerminal window that shows, other than `other`; 0 after ten seconds without one.
    const auto new_window = [&server](::Window other) -> ::Window {
        for (const auto deadline = Clock::now() + 10s; Clock::now() < deadline; std::this_thread::sleep_for(100ms)) {
            std::istringstream ids(server.xdotool("search --onlyvisible --class '^qterminal$'"));
            for (::Window id = 0; ids >> id;) {
                if (id != other) return id;
            }
        }
        return 0;
    };
    // The reference: a second QTerminal that paints each file put at `painting`, beside the first.
    const auto painting = home / "painting";
    const pid_t reference = spawn({"qterminal", "-p", "qv-test", "-e", "sh", "-c",
                                   "while :; do if [ -e '" + painting.string() + "' ]; then cat '" + painting.string() +
                                       "'; rm '" + painting.string() + "'; fi; sleep 0.05; done"},
                                  server.name(), environment, true);
    const ::Window reference_window = new_window(0);
    const pid_t qterminal = spawn({"qterminal", "-p", "qv-test", "-e", QV_BINARY, "--graphics", "braille"},
                                  server.name(), environment, true);
    const ::Window window = new_window(reference_window);
    if (window == 0 || reference_window == 0) {
        kill(-qterminal, SIGKILL);
        kill(-reference, SIGKILL);
        GTEST_SKIP() << "qterminal cannot start here";
    }
    server.xdotool("windowmove " + std::to_string(reference_window) + " 800 0");
    EXPECT_TRUE(waits_for_keys(qterminal)) << "the program never read keys";
    const auto paint = [&painting](const std::string& keys) {
        const auto cells = frames_of(keys).back();
        std::ofstream(painting.string() + ".new") << one_pass_painting(cells);
        std::filesystem::rename(painting.string() + ".new", painting);
    };
    server.xdotool("mousemove --window " + std::to_string(window) + " 40 40");
    // Days that climb and fall over several rows of the curve, and ticks along the axis.
    const std::string keys = "1121221111222222221111112222222222";
    server.xdotool("key --delay 40 Return " + [&keys] {
        std::string names;
        for (const char key : keys) names += std::string(1, key) + " ";
        return names;
    }());
    paint(keys);
    EXPECT_EQ(shows_as(server, window, reference_window), "");
    server.xdotool("key --delay 40 3 1 1 2");  // a fresh screen, drawn whole again
    paint(keys + "3112");
    EXPECT_EQ(shows_as(server, window, reference_window), "") << "after a fresh screen";
    // A resize repaints.
    for (const ::Window each : {window, reference_window}) {
        EXPECT_TRUE(server.resize(each, 780, 560));
    }
    std::this_thread::sleep_for(500ms);
    paint(keys + "3112");
    EXPECT_EQ(shows_as(server, window, reference_window), "") << "after a resize";
    server.xdotool("key Escape");
    wait_for(qterminal, 10s);
    kill(-qterminal, SIGKILL);
    kill(-reference, SIGKILL);
    wait_for(reference, 1s);
    std::filesystem::remove_all(home);
}

// "" when `shown` is `wanted`, each pixel's channels within `tolerance` (the smoothing of a
// glyph's edges, which a terminal may blend with its neighbour's or not), else the first pixel
// that differs and the terminal cell it is in.
std::string near_picture(const Image& shown, const Image& wanted, int tolerance) {
    if (shown.width != wanted.width || shown.height != wanted.height) return "windows of different sizes";
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (near(shown.at(x, y), wanted.at(x, y), tolerance)) continue;
            std::ostringstream out;
            out << std::hex << "at x=" << std::dec << x << ", y=" << y << ": 0x" << std::hex << shown.at(x, y)
                << " where it was 0x" << wanted.at(x, y);
            return out.str();
        }
    }
    return "";
}

// What `window` shows once it has stood still for 300 ms (at most five seconds).
Image still_picture(const Server& server, ::Window window) {
    Image last = server.grab(window);
    for (const auto deadline = Clock::now() + 5s; Clock::now() < deadline;) {
        std::this_thread::sleep_for(300ms);
        Image now = server.grab(window);
        if (now.pixels == last.pixels) return now;
        last = std::move(now);
    }
    return last;
}

// st made too small for the screen and then its size again repaints the chart as it was: every
// cell in its colour (a grid line once came back without it).
TEST(MoreTerminalsX11, StRepaintsTheChartAsItWasAfterBeingMadeTooSmall) {
    if (!installed("st")) GTEST_SKIP() << "st is not installed";
    Server server(1600, 1000);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    const auto home = home_with({});
    const pid_t st =
        spawn({"st", "-g", "80x25", "-f", "DejaVu Sans Mono:pixelsize=14", "-e", QV_BINARY, "--graphics", "braille"},
              server.name(), {"HOME=" + home.string(), "LC_ALL=C.UTF-8"}, true);
    const ::Window window = server.find_window("--class", "^st-256color$");
    if (window == 0) {
        kill(-st, SIGKILL);
        GTEST_SKIP() << "st cannot start here";
    }
    EXPECT_TRUE(waits_for_keys(st)) << "the program never read keys";
    server.xdotool("mousemove --window " + std::to_string(window) + " 40 40");
    server.xdotool("key --delay 60 Return 1 1 2 1 2 2 1 x");
    const Image before = still_picture(server, window);
    ASSERT_GT(before.width, 600);
    ASSERT_TRUE(server.resize(window, 500, 300));
    still_picture(server, window);  // the request to enlarge it, shown
    ASSERT_TRUE(server.resize(window, before.width, before.height));
    EXPECT_EQ(until_empty([&] { return near_picture(server.grab(window), before, 40); }, 5s, 200ms), "");
    server.xdotool("key Escape");
    wait_for(st, 10s);
    kill(-st, SIGKILL);
    std::filesystem::remove_all(home);
}

}  // namespace
