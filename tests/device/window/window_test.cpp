// The program in a desktop window on a virtual X server (Xvfb): keys sent to the window
// (xdotool), the window's pixels read back from the server and compared with the screenshot that
// --keys writes for the same keys.
#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/png_pixels.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Starts `argv` with DISPLAY set; returns its pid.
pid_t spawn(const std::vector<std::string>& argv, const std::string& display) {
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // The X and D-Bus libraries under SDL keep some memory to the end; that is theirs.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Waits up to five seconds for `pid` to end; its exit status, or -1.
int wait_for(pid_t pid) {
    const auto deadline = Clock::now() + 5s;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// 640 x 350 pixels as 0xRRGGBB.
using Image = std::vector<unsigned long>;

Image read_png(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const PngPixels png = png_pixels(bytes);
    Image pixels;
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3) {
        pixels.push_back(png.rgb[i] << 16 | png.rgb[i + 1] << 8 | png.rgb[i + 2]);
    }
    return pixels;
}

std::string first_difference(const Image& got, const Image& want) {
    if (got.size() != want.size()) return "sizes differ";
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] != want[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "first difference at x=%zu, y=%zu: got %06lx, want %06lx",
                          i % 640, i / 640, got[i], want[i]);
            return text;
        }
    }
    return "";
}

class DesktopWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (int number = 90; number < 120 && server_pid < 0; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
                continue;
            }
            display_name = ":" + std::to_string(number);
            server_pid = spawn({"Xvfb", display_name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, "");
            const auto deadline = Clock::now() + 10s;
            while (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) && Clock::now() < deadline) {
                std::this_thread::sleep_for(50ms);
            }
        }
        x = XOpenDisplay(display_name.c_str());
    }
    static void TearDownTestSuite() {
        if (x) XCloseDisplay(x);
        if (server_pid > 0) {
            kill(server_pid, SIGTERM);
            waitpid(server_pid, nullptr, 0);
        }
    }

    void SetUp() override { ASSERT_NE(x, nullptr) << "no X server: is Xvfb installed?"; }
    void TearDown() override {
        if (program > 0) wait_for(program);
    }

    // Starts the program in a window at scale 1 and waits for the window.
    void start() {
        program = spawn({QV_BINARY, "--window", "--scale", "1"}, display_name);
        const std::string id = output_of("DISPLAY=" + display_name +
                                         " timeout 10 xdotool search --sync --name '^Quentorvallium$' | head -n 1");
        window = std::strtoul(id.c_str(), nullptr, 10);
        ASSERT_NE(window, 0u) << "no window appeared";
        // Without a window manager the keyboard follows the pointer.
        xdotool("mousemove --window " + std::to_string(window) + " 20 20");
    }
    void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("DISPLAY=" + display_name + " xdotool " + arguments).c_str()), 0) << arguments;
    }

    Image grab() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(x, window, &attributes);
        if (attributes.width != 640 || attributes.height != 350) return {};
        XImage* image = XGetImage(x, window, 0, 0, 640, 350, AllPlanes, ZPixmap);
        if (!image) return {};
        Image pixels;
        for (int py = 0; py < 350; ++py) {
            for (int px = 0; px < 640; ++px) pixels.push_back(XGetPixel(image, px, py) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    }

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

    Image screenshot_for(const std::string& keys) {
        const std::string path = std::filesystem::temp_directory_path() / ("qv-window-" + std::to_string(getpid()) + ".png");
        const std::string command = std::string(QV_BINARY) + " --keys '" + keys + "' --screenshot " + path;
        EXPECT_EQ(std::system(command.c_str()), 0);
        Image image = read_png(path);
        std::filesystem::remove(path);
        EXPECT_EQ(image.size(), 640u * 350u);
        return image;
    }

    int end() {
        const int status = wait_for(program);
        program = -1;
        return status;
    }

    static inline std::string display_name;
    static inline pid_t server_pid = -1;
    static inline Display* x = nullptr;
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

TEST_F(DesktopWindow, ClosingTheWindowEndsWithStatusZero) {
    start();
    xdotool("key Return");
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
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

TEST(WindowWithoutDisplay, SaysSoAndExits2) {
    const std::string out = output_of("env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(QV_BINARY) + " --window 2>&1; echo status=$?");
    EXPECT_NE(out.find("quentorvallium: cannot open a window: no display"), std::string::npos) << out;
    EXPECT_NE(out.find("status=2"), std::string::npos) << out;
}

}  // namespace
