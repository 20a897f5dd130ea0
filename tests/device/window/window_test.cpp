// The program in a desktop window on a virtual X server (Xvfb): keys sent to the window
// (xdotool), the window's pixels read back from the server and compared with the screenshot that
// --keys writes for the same keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "tests/x_server.h"

namespace {

using namespace x_server;

std::string first_difference(const Image& got, const Image& want) {
    if (got.pixels.size() != want.pixels.size()) return "sizes differ";
    for (size_t i = 0; i < got.pixels.size(); ++i) {
        if (got.pixels[i] != want.pixels[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "first difference at x=%zu, y=%zu: got %06lx, want %06lx", i % 640,
                          i / 640, got.pixels[i], want.pixels[i]);
            return text;
        }
    }
    return "";
}

class DesktopWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new Server(1024, 768); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_NE(server->display(), nullptr) << "no X server: is Xvfb installed?"; }
    void TearDown() override {
        if (program > 0) wait_for(program);
    }

    // Starts the program in a window at scale 1 and waits for the window.
    void start() {
        program = spawn({QV_BINARY, "--window", "--scale", "1"}, server->name());
        window = server->find_window("--name", "^Quentorvallium$");
        ASSERT_NE(window, 0u) << "no window appeared";
        // Without a window manager the keyboard follows the pointer.
        xdotool("mousemove --window " + std::to_string(window) + " 20 20");
    }
    void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("DISPLAY=" + server->name() + " xdotool " + arguments).c_str()), 0) << arguments;
    }

    Image grab() { return server->grab(window, 640, 350); }

    // The window's pixels once they equal `want`, or the last grab after five seconds.
    std::string settles_to(const Image& want) {
        const auto deadline = Clock::now() + 5s;
        std::string difference;
        while (Clock::now() < deadline) {
            difference = first_difference(grab(), want);
            if (difference.empty()) return "";
            std::this_thread::sleep_for(50ms);
        }
        return difference;
    }

    int end() {
        const int status = wait_for(program);
        program = -1;
        return status;
    }

    static inline Server* server = nullptr;
    pid_t program = -1;
    ::Window window = 0;
};

TEST_F(DesktopWindow, ShowsPixelForPixelWhatTheScreenshotShows) {
    start();
    EXPECT_EQ(settles_to(screenshot_for("")), "") << "the explanation screen";
    xdotool("key --delay 30 Return 1 1 1 2 2 x Up");
    EXPECT_EQ(settles_to(screenshot_for("\\r11122x\\x00H")), "") << "after seven days";
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
}

TEST_F(DesktopWindow, ABurstOfKeysEndsOnTheExactScreen) {
    start();
    std::string names, keys;
    for (int i = 0; i < 150; ++i) {
        names += i % 3 ? " 1" : " 2";
        keys += i % 3 ? "1" : "2";
    }
    xdotool("key --delay 0 Return" + names);
    EXPECT_EQ(settles_to(screenshot_for("\\r" + keys)), "");
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
}

TEST_F(DesktopWindow, ClosingTheWindowEndsWithStatusZero) {
    start();
    xdotool("key Return");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    Display* x = server->display();
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    XSendEvent(x, window, False, NoEventMask, &event);
    XFlush(x);
    EXPECT_EQ(end(), 0);
}

TEST_F(DesktopWindow, CtrlCEndsAtOnceWithStatus130) {
    start();
    xdotool("key Return 1 ctrl+c");
    EXPECT_EQ(end(), 130);
}

TEST_F(DesktopWindow, SignalsCloseItAndEndWith128AndTheirNumber) {
    for (const auto& [signal_number, status] : {std::pair{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}}) {
        start();
        xdotool("key Return 1");
        kill(program, signal_number);
        EXPECT_EQ(end(), status) << "signal " << signal_number;
    }
}

TEST(WindowWithoutDisplay, SaysWhichDisplayItTriedAndWhatToUseInsteadAndExits2) {
    const std::pair<std::string, std::string> cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "cannot open a window: no display to open it on (DISPLAY is not set); "},
        {"env -u WAYLAND_DISPLAY DISPLAY=:999", "cannot open a window: cannot reach the display DISPLAY=:999 ("},
    };
    for (const auto& [environment, said] : cases) {
        const std::string out =
            output_of(environment + " " + std::string(QV_BINARY) + " --window 2>&1; echo status=$?");
        EXPECT_EQ(out.rfind("quentorvallium: " + said, 0), 0u) << out;
        EXPECT_NE(out.find("run without --window to use the terminal, or with --keys KEYS"), std::string::npos) << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // one line, then the status
        EXPECT_NE(out.find("status=2"), std::string::npos) << out;
    }
}

}  // namespace
