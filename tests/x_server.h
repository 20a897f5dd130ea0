// A virtual X server (Xvfb) for tests of programs in windows: programs started on it, their
// windows' pixels read back, and the pixels of the screenshot that --keys writes to compare.
#pragma once

#include <gtest/gtest.h>
// After GoogleTest: Xlib's macros (None, Bool, Status) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "tests/png_pixels.h"
#include "tests/process_state.h"

namespace x_server {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Starts `argv` with DISPLAY set (and the environment changed by `environment`, "NAME=VALUE"
// each); returns its pid. With `quiet`, its output goes nowhere: then nothing it leaves running
// holds the test's output open.
inline pid_t spawn(const std::vector<std::string>& argv, const std::string& display,
                   const std::vector<std::string>& environment = {}, bool quiet = false) {
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);  // a group of its own, so that what it starts can be ended with it
        if (quiet) {
            const int nowhere = open("/dev/null", O_WRONLY);
            dup2(nowhere, STDOUT_FILENO);
            dup2(nowhere, STDERR_FILENO);
        }
        setenv("DISPLAY", display.c_str(), 1);
        // The X and D-Bus libraries under SDL keep some memory to the end; that is theirs.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        for (const std::string& change : environment) {
            const size_t equals = change.find('=');
            setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
        }
        std::vector<char*> args;
        for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Waits up to `limit` for `pid` to end; how it ended (process_state::end_of), or -1 (and it is
// killed).
inline int wait_for(pid_t pid, std::chrono::milliseconds limit = 5s) {
    const auto deadline = Clock::now() + limit;
    int status = 0;
    while (Clock::now() < deadline) {
        if (waitpid(pid, &status, WNOHANG) == pid) return process_state::end_of(status);
        std::this_thread::sleep_for(20ms);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// Whether the program runs under `ancestor` (a terminal) with its terminal in raw mode, reading
// keys one by one. A terminal still starting may drop keys typed before that, or turn Return into
// a line end.
inline bool program_reads_keys(pid_t ancestor) {
    for (const pid_t pid : process_state::running_under(ancestor, QV_BINARY)) {
        if (process_state::reads_keys_raw(pid)) return true;
    }
    return false;
}

// Waits up to ten seconds for the program under `ancestor` to read keys (see program_reads_keys).
inline bool waits_for_keys(pid_t ancestor) {
    const auto deadline = Clock::now() + 10s;
    while (!program_reads_keys(ancestor)) {
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

inline std::string output_of(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    return out;
}

// Calls `difference` until it says "" (what is shown is what is wanted), pausing `pause` between
// calls, for at most `limit`: "", or what it said last.
inline std::string until_empty(const std::function<std::string()>& difference,
                               std::chrono::milliseconds limit = std::chrono::seconds(5),
                               std::chrono::milliseconds pause = std::chrono::milliseconds(100)) {
    const auto deadline = Clock::now() + limit;
    std::string last = difference();
    while (!last.empty() && Clock::now() < deadline) {
        std::this_thread::sleep_for(pause);
        last = difference();
    }
    return last;
}

// Pixels as 0xRRGGBB, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<unsigned long> pixels;

    unsigned long at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

inline Image read_png(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const PngPixels png = png_pixels(bytes);
    Image image{png.width, png.height, {}};
    for (size_t i = 0; i + 2 < png.rgb.size(); i += 3) {
        image.pixels.push_back(png.rgb[i] << 16 | png.rgb[i + 1] << 8 | png.rgb[i + 2]);
    }
    return image;
}

// The 640 x 350 screenshot that --keys writes for `keys`.
inline Image screenshot_for(const std::string& keys) {
    const std::string path = std::filesystem::temp_directory_path() / ("qv-x-" + std::to_string(getpid()) + ".png");
    const std::string command = std::string(QV_BINARY) + " --keys '" + keys + "' --screenshot " + path;
    EXPECT_EQ(std::system(command.c_str()), 0);
    Image image = read_png(path);
    std::filesystem::remove(path);
    EXPECT_EQ(image.pixels.size(), 640u * 350u);
    return image;
}

// "" when `shown` holds `screen` at `scale` from (x0, y0), each channel within `tolerance` (sixel
// gives colours in whole percent), else the first pixel that differs.
inline std::string picture_difference(const Image& shown, const Image& screen, int scale, int x0, int y0,
                                      int tolerance) {
    if (shown.width < x0 + screen.width * scale || shown.height < y0 + screen.height * scale) return "too small";
    const auto near = [tolerance](unsigned long got, unsigned long want) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int difference = static_cast<int>(got >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
            if (difference > tolerance || -difference > tolerance) return false;
        }
        return true;
    };
    for (int y = 0; y < screen.height * scale; ++y) {
        for (int x = 0; x < screen.width * scale; ++x) {
            const unsigned long want = screen.at(x / scale, y / scale), got = shown.at(x0 + x, y0 + y);
            if (!near(got, want)) {
                char text[96];
                std::snprintf(text, sizeof text, "at x=%d, y=%d: got %06lx, want %06lx", x / scale, y / scale, got,
                              want);
                return text;
            }
        }
    }
    return "";
}

// An Xvfb of `width` x `height` on the first free display from :90.
class Server {
public:
    Server(int width, int height) {
        for (int number = 90; number < 120 && pid_ < 0; ++number) {
            if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) ||
                std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock")) {
                continue;
            }
            name_ = ":" + std::to_string(number);
            const std::string size = std::to_string(width) + "x" + std::to_string(height) + "x24";
            pid_ = spawn({"Xvfb", name_, "-screen", "0", size, "-nolisten", "tcp"}, "", {}, true);
            const auto deadline = Clock::now() + 10s;
            while (!std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)) && Clock::now() < deadline) {
                std::this_thread::sleep_for(50ms);
            }
        }
        display_ = XOpenDisplay(name_.c_str());
        // A window that goes away while it is read (a terminal's passing helper window) is an
        // X error; Xlib's own handler would end the whole test for it.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Server() {
        if (display_) XCloseDisplay(display_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // xdotool with `arguments` on this server; its output.
    std::string xdotool(const std::string& arguments) const {
        return output_of("DISPLAY=" + name_ + " timeout 10 xdotool " + arguments);
    }

    // The first window whose `what` (--name or --class) matches `pattern`, once it shows.
    ::Window find_window(const std::string& what, const std::string& pattern) const {
        const std::string id = xdotool("search --sync " + what + " '" + pattern + "' | head -n 1");
        return std::strtoul(id.c_str(), nullptr, 10);
    }

    // Resizes `window` to `width` x `height`, asking again until it has that size: a program still
    // laying out its window may set its own size after the first ask. Whether it holds within five
    // seconds.
    bool resize(::Window window, int width, int height) const {
        const auto deadline = Clock::now() + 5s;
        do {
            xdotool("windowsize " + std::to_string(window) + " " + std::to_string(width) + " " +
                    std::to_string(height));
            std::this_thread::sleep_for(100ms);
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(display_, window, &attributes) && attributes.width == width &&
                attributes.height == height) {
                return true;
            }
        } while (Clock::now() < deadline);
        return false;
    }

    // The pixels of `window`: all of it, or its top-left `width` x `height` (none if smaller).
    Image grab(::Window window, int width = 0, int height = 0) const {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes)) return {};
        if (width == 0) width = attributes.width, height = attributes.height;
        if (attributes.width < width || attributes.height < height) return {};
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  AllPlanes, ZPixmap);
        if (!image) return {};
        Image pixels{width, height, {}};
        for (int py = 0; py < height; ++py) {
            for (int px = 0; px < width; ++px) pixels.pixels.push_back(XGetPixel(image, px, py) & 0xFFFFFF);
        }
        XDestroyImage(image);
        return pixels;
    }

private:
    std::string name_;
    pid_t pid_ = -1;
    Display* display_ = nullptr;
};

}  // namespace x_server
