// The program in a real xterm in VT340 mode, large enough for pictures at scale 2 (220 x 56
// cells of 6 x 13 pixels): what xterm shows of the sixel images equals the screenshot that
// --keys writes, pixel for pixel (within sixel's whole-percent colours).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/failure_pictures.h"
#include "tests/x_server.h"

namespace {

using namespace x_server;

// Where the picture stands: inside xterm's border, which is a few pixels.
std::string shows(const Server& server, ::Window window, const Image& screen) {
    Image shown;
    const std::string difference = until_empty([&] {
        shown = server.grab(window);
        std::string last;
        for (int border = 0; border <= 4; ++border) {
            last = picture_difference(shown, screen, 2, border, border, 2);
            if (last.empty()) break;
        }
        return last;
    });
    return failure_pictures::with_pictures(difference, failure_pictures::of(shown), failure_pictures::of(screen));
}

TEST(XtermX11, ShowsTheChartAtScaleTwoAsTiles) {
    Server server(1600, 900);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    const pid_t xterm =
        spawn({"xterm", "-ti", "vt340", "-geometry", "220x56", "-fn", "fixed", "-e", QV_BINARY, "--graphics", "sixel"},
              server.name(), {"TERM=xterm", "LC_ALL=C.UTF-8"}, true);
    const ::Window window = server.find_window("--class", "^xterm$");
    ASSERT_NE(window, 0u) << "no xterm window appeared";
    server.xdotool("mousemove --window " + std::to_string(window) + " 20 20");  // keys follow the pointer
    EXPECT_TRUE(waits_for_keys(xterm)) << "the program never read keys";
    server.xdotool("key --delay 40 Return 1 1 2 1");
    EXPECT_EQ(shows(server, window, screenshot_for("\\r1121")), "");
    server.xdotool("key --delay 40 3 2 1");  // a fresh screen, whole again
    EXPECT_EQ(shows(server, window,
                    screenshot_for("\\r112132"
                                   "1")),
              "");
    server.xdotool("key Escape");
    EXPECT_EQ(wait_for(xterm), 0);
}

}  // namespace
