// The program in a real kitty (on a virtual X server, drawn by Mesa's software OpenGL): after
// the first picture, kitty only gets edits of it, and what it shows equals the screenshot that
// --keys writes, pixel for pixel. Skips, saying why, where kitty cannot start (no OpenGL).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/failure_pictures.h"
#include "tests/x_server.h"

namespace {

using namespace x_server;

// kitty's window: the one of its class that is on view (it may make others that come and go).
::Window kitty_window(const Server& server) { return server.find_window("--onlyvisible --class", "^kitty$"); }

std::string shows(const Server& server, const Image& screen) {
    Image shown;
    const std::string difference = until_empty(
        [&] {
            shown = server.grab(kitty_window(server));
            // The picture stands at the top-left cell, which kitty may place a few pixels in.
            std::string last;
            for (int y0 = 0; y0 <= 16; ++y0) {
                for (int x0 = 0; x0 <= 16; ++x0) {
                    const std::string here = picture_difference(shown, screen, 1, x0, y0, 0);
                    if (here.empty()) return here;
                    if (x0 == 0 && y0 == 0) last = here;
                }
            }
            return last;
        },
        20s);
    return failure_pictures::with_pictures(difference, failure_pictures::of(shown), failure_pictures::of(screen));
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(KittyX11, ShowsWhatTheScreenshotShowsThroughEditsOfOnePicture) {
    Server server(1024, 768);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    const std::string log = testing::TempDir() + "qv-kitty-" + std::to_string(getpid()) + ".log";
    const pid_t kitty = spawn({"sh", "-c",
                               "exec kitty --config NONE -o remember_window_size=no -o initial_window_width=720 "
                               "-o initial_window_height=440 -o font_size=8 -o window_padding_width=0 " +
                                   std::string(QV_BINARY) + " --graphics kitty >/dev/null 2>" + log},
                              server.name(), {"LIBGL_ALWAYS_SOFTWARE=1", "LC_ALL=C.UTF-8"});
    const ::Window window = kitty_window(server);
    if (window == 0) {
        const int status = wait_for(kitty);
        kill(-kitty, SIGKILL);
        GTEST_SKIP() << "kitty cannot start here (status " << status << "), so no OpenGL: " << read_file(log);
    }
    server.xdotool("mousemove --window " + std::to_string(window) + " 20 20");  // keys follow the pointer
    EXPECT_TRUE(waits_for_keys(kitty)) << "the program never read keys";
    server.xdotool("key --delay 60 Return 1 1 2 1");
    EXPECT_EQ(shows(server, screenshot_for("\\r1121")), "");
    server.xdotool("key --delay 60 2 2 1 x");
    EXPECT_EQ(shows(server, screenshot_for("\\r1121221x")), "");
    server.xdotool("key Escape");
    EXPECT_EQ(wait_for(kitty, 10s), 0);
    kill(-kitty, SIGKILL);  // what kitty keeps running for later windows
    std::remove(log.c_str());
}

}  // namespace
