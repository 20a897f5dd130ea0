// The program in a desktop window on a virtual X server (Xvfb): keys sent to the window
// (xdotool), the window's pixels read back from the server and compared with the screenshot that
// --keys writes for the same keys.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <cstdlib>
#include <optional>

#include "device/window/open_window.h"
#include "pc/machine.h"
#include "tests/failure_pictures.h"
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

// Where the picture of `aspect` lies in a client area of `width` x `height`, as the window
// places it: the largest of its shape, centred.
struct Placement {
    int x, y, width, height;
};
Placement placement_in(int width, int height, bool four_to_three) {
    const long ratio_w = four_to_three ? 4 : 640, ratio_h = four_to_three ? 3 : 350;
    long w = width, h = width * ratio_h / ratio_w;
    if (h > height) h = height, w = height * ratio_w / ratio_h;
    return {static_cast<int>((width - w) / 2), static_cast<int>((height - h) / 2), static_cast<int>(w),
            static_cast<int>(h)};
}

// The screen pixel that device pixel `d` (counted from the picture's edge) lies wholly inside,
// along a side of `screen` screen pixels shown as `shown` device pixels; -1 on a boundary.
int wholly_inside(int d, int shown, int screen) {
    const long first = static_cast<long>(d) * screen / shown;
    const long last = (static_cast<long>(d + 1) * screen + shown - 1) / shown - 1;
    return first == last ? static_cast<int>(first) : -1;
}

// "" when every device pixel of `got` that lies wholly inside a screen pixel of the picture at
// `at` has that pixel's colour in `want` and the bars around it are black, else the first that
// does not; `checked` counts the pixels compared.
std::string fitted_difference(const Image& got, const Image& want, Placement at, long* checked = nullptr) {
    if (got.width < at.x + at.width || got.height < at.y + at.height) return "the window is too small";
    long count = 0;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            const bool inside = x >= at.x && x < at.x + at.width && y >= at.y && y < at.y + at.height;
            const int sx = inside ? wholly_inside(x - at.x, at.width, 640) : -1;
            const int sy = inside ? wholly_inside(y - at.y, at.height, 350) : -1;
            if (inside && (sx < 0 || sy < 0)) continue;  // a blend of its neighbours
            const unsigned long expected = inside ? want.at(sx, sy) : 0;
            ++count;
            if (got.at(x, y) != expected) {
                char text[128];
                std::snprintf(text, sizeof text, "first difference at device x=%d, y=%d: got %06lx, want %06lx", x, y,
                              got.at(x, y), expected);
                return text;
            }
        }
    }
    if (checked) *checked = count;
    return "";
}

class DesktopWindowX11 : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new Server(2048, 1536); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }

    void SetUp() override { ASSERT_NE(server->display(), nullptr) << "no X server: is Xvfb installed?"; }
    void TearDown() override {
        if (program > 0) wait_for(program);
    }

    // Starts the program in a window (square pixels at scale 1 unless `options` say otherwise)
    // on `on`, its environment changed by `environment`, and waits for the window.
    void start(std::vector<std::string> options = {"--aspect", "1:1", "--scale", "1"}, Server* on = nullptr,
               const std::vector<std::string>& environment = {}) {
        current = on ? on : server;
        std::vector<std::string> argv{QV_BINARY, "--window"};
        argv.insert(argv.end(), options.begin(), options.end());
        program = spawn(argv, current->name(), environment);
        window = current->find_window("--name", "^Quentorvallium$");
        ASSERT_NE(window, 0u) << "no window appeared";
        // Without a window manager the keyboard follows the pointer.
        xdotool("mousemove --window " + std::to_string(window) + " 20 20");
    }
    void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("DISPLAY=" + current->name() + " xdotool " + arguments).c_str()), 0) << arguments;
    }

    Image grab() { return current->grab(window, 640, 350); }
    Image grab_all() { return current->grab(window); }
    std::pair<int, int> client_size() {
        XWindowAttributes attributes{};
        XGetWindowAttributes(current->display(), window, &attributes);
        return {attributes.width, attributes.height};
    }

    // The window's pixels once they equal `want`, or how the last grab after five seconds
    // differs (with the pictures of both).
    std::string settles_to(const Image& want) {
        Image last;
        const std::string difference = until_empty([&] { return first_difference(last = grab(), want); }, 5s, 50ms);
        return failure_pictures::with_pictures(difference, failure_pictures::of(last), failure_pictures::of(want));
    }
    // The same for the whole window holding `want` fitted at its shape.
    std::string settles_fitted_to(const Image& want, bool four_to_three, long* checked = nullptr) {
        Image last;
        const std::string difference = until_empty(
            [&] {
                const auto [width, height] = client_size();
                return fitted_difference(last = grab_all(), want, placement_in(width, height, four_to_three), checked);
            },
            5s, 50ms);
        return failure_pictures::with_pictures(difference, failure_pictures::of(last), failure_pictures::of(want));
    }
    // Waits until the client area is `width` x `height`; false after five seconds.
    bool sized(int width, int height) {
        const auto deadline = Clock::now() + 5s;
        while (Clock::now() < deadline) {
            if (client_size() == std::pair{width, height}) return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    int end() {
        const int status = wait_for(program);
        program = -1;
        return status;
    }

    static inline Server* server = nullptr;
    Server* current = nullptr;
    pid_t program = -1;
    ::Window window = 0;
};

TEST_F(DesktopWindowX11, ShowsPixelForPixelWhatTheScreenshotShows) {
    start();
    EXPECT_EQ(settles_to(screenshot_for("")), "") << "the explanation screen";
    xdotool("key --delay 30 Return 1 1 1 2 2 x Up");
    EXPECT_EQ(settles_to(screenshot_for("\\r11122x\\x00H")), "") << "after seven days";
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
}

// --keys with --window plays its keys in the window, and the user goes on typing there.
// The window is the desktop entry's (its class is the entry's StartupWMClass) and carries the
// program's icon, in the screen's colours.
TEST_F(DesktopWindowX11, HasTheMenuEntrysClassAndTheProgramsIcon) {
    start();
    XClassHint hint{};
    ASSERT_NE(XGetClassHint(current->display(), window, &hint), 0);
    EXPECT_STREQ(hint.res_class, "quentorvallium");
    XFree(hint.res_name);
    XFree(hint.res_class);
    const Atom icon = XInternAtom(current->display(), "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(current->display(), window, icon, 0, 1 << 16, False, AnyPropertyType, &type, &format,
                                 &count, &after, &data),
              Success);
    ASSERT_GE(count, 2u + 64 * 64) << "no icon";
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    EXPECT_EQ(values[0], 64u);
    EXPECT_EQ(values[1], 64u);
    std::set<unsigned long> colours;  // format 32 comes as longs, sign-extended: the low 32 bits are ARGB
    for (int i = 0; i < 64 * 64; ++i) colours.insert(values[2 + i] & 0xFFFFFFFFu);
    EXPECT_TRUE(colours.count(0xFF000000u | 0x00AA00u)) << "no green frame";    // the chart's frame
    EXPECT_TRUE(colours.count(0xFF000000u | 0xAA0000u)) << "no red line";       // the red line
    EXPECT_TRUE(colours.count(0xFF000000u | 0xAA00AAu)) << "no magenta curve";  // the high days
    XFree(data);
    kill(program, SIGTERM);
}

TEST_F(DesktopWindowX11, KeysGivenPlayInTheWindowAndTypingGoesOn) {
    start({"--aspect", "1:1", "--scale", "1", "--keys", "\\r1122"});
    EXPECT_EQ(settles_to(screenshot_for("\\r1122")), "") << "the keys given";
    xdotool("key --delay 30 1 x");
    EXPECT_EQ(settles_to(screenshot_for("\\r11221x")), "") << "and two typed";
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
}

// The window keeps a plan as the terminal does: its keys play, the typed ones are added, the
// window's own keys (F11, Alt+Enter) and the last Escape are not.
TEST_F(DesktopWindowX11, APlanPlaysAndTheKeysTypedAreAddedToIt) {
    const std::string plan = ::testing::TempDir() + "qv-window-plan-" + std::to_string(getpid());
    std::ofstream(plan) << "\\r1122";
    start({"--aspect", "1:1", "--scale", "1", "--plan", plan});
    EXPECT_EQ(settles_to(screenshot_for("\\r1122")), "") << "the plan played";
    xdotool("key --delay 30 1 F11 F11 alt+Return alt+Return x");
    EXPECT_EQ(settles_to(screenshot_for("\\r11221x")), "") << "and two typed";
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
    std::ifstream file(plan);
    const std::string kept((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "\\r11221x");
    std::remove(plan.c_str());
}

TEST_F(DesktopWindowX11, ABurstOfKeysEndsOnTheExactScreen) {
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

TEST_F(DesktopWindowX11, ClosingTheWindowEndsWithStatusZero) {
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

TEST_F(DesktopWindowX11, CtrlCEndsAtOnceWithStatus130) {
    start();
    xdotool("key Return 1 ctrl+c");
    EXPECT_EQ(end(), 130);
}

// Xvfb has no GPU, so the window draws with SDL's software renderer; OpenGL (Mesa's, on the
// processor here) is what a machine with a GPU draws with, and must show the same.
TEST_F(DesktopWindowX11, AtFourToThreeTheScreenPixelsAreTallerAndEachCentreHasItsColour) {
    for (const char* renderer : {"chosen by the program", "opengl"}) {
        SCOPED_TRACE(renderer);
        const bool chosen = std::string(renderer) == "chosen by the program";
        start({}, nullptr, chosen ? std::vector<std::string>{} : std::vector<std::string>{"SDL_RENDER_DRIVER=opengl"});
        ASSERT_TRUE(sized(1280, 960));  // 4:3, scale 2
        xdotool("key --delay 30 Return 1 1 1 2 2 x Up");
        const Image want = screenshot_for("\\r11122x\\x00H");
        long checked = 0;
        EXPECT_EQ(settles_fitted_to(want, true, &checked), "");
        EXPECT_GT(checked, 1280L * 960 / 2);  // most pixels lie wholly inside a screen pixel
        // Every screen pixel's centre shows its colour.
        const Image shown = grab_all();
        std::string difference;
        for (int y = 0; y < 350 && difference.empty(); ++y) {
            for (int x = 0; x < 640 && difference.empty(); ++x) {
                const int dx = (2 * x + 1) * 1280 / 1280, dy = (2 * y + 1) * 960 / 700;
                if (shown.at(dx, dy) != want.at(x, y))
                    difference = "at x=" + std::to_string(x) + ", y=" + std::to_string(y);
            }
        }
        EXPECT_EQ(difference, "");
        xdotool("key Escape");
        EXPECT_EQ(end(), 0);
    }
}

TEST_F(DesktopWindowX11, AtAWholeFactorEveryDevicePixelIsItsScreenPixel) {
    start({"--aspect", "1:1"});  // scale 2: 1280 x 700
    ASSERT_TRUE(sized(1280, 700));
    xdotool("key --delay 30 Return 1 2 1");
    const Image want = screenshot_for("\\r121");
    EXPECT_EQ(until_empty([&] { return picture_difference(grab_all(), want, 2, 0, 0, 0); }, 5s, 50ms), "");
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
}

TEST_F(DesktopWindowX11, AfterAResizeThePictureFillsItCentredAndSharp) {
    for (const bool four_to_three : {true, false}) {
        start({"--aspect", four_to_three ? "4:3" : "1:1", "--scale", "1"});
        xdotool("key --delay 30 Return 1 1 2");
        const Image want = screenshot_for("\\r112");
        xdotool("windowmove " + std::to_string(window) + " 0 0");  // all of it on the screen, to be read
        for (const auto& [width, height] : {std::pair{1000, 700}, {900, 900}, {1537, 1023}}) {
            ASSERT_TRUE(current->resize(window, width, height)) << width << " x " << height;
            EXPECT_EQ(settles_fitted_to(want, four_to_three), "")
                << width << " x " << height << ", 4:3 " << four_to_three;
        }
        xdotool("key Escape");
        EXPECT_EQ(end(), 0);
    }
}

TEST_F(DesktopWindowX11, OnASmallScreenTheFirstSizeIsWhatFits) {
    Server small(800, 600);
    ASSERT_NE(small.display(), nullptr);
    start({}, &small);  // 4:3 at scale 2 would be 1280 x 960
    EXPECT_TRUE(sized(800, 600));
    xdotool("key Return Escape");
    EXPECT_EQ(end(), 0);
}

// With no window manager nobody grants fullscreen: F11 and Alt+Enter leave the window as it is,
// its picture fitted to it, after each press and after the second.
TEST_F(DesktopWindowX11, OnABareXServerF11AndAltEnterLeaveTheWindowFitted) {
    Server bare(1400, 1000);
    ASSERT_NE(bare.display(), nullptr);
    start({"--scale", "1"}, &bare);  // 640 x 480, 4:3
    ASSERT_TRUE(sized(640, 480));
    xdotool("key Return");
    const Image want = screenshot_for("\\r");
    for (const char* key : {"F11", "F11", "alt+Return", "alt+Return"}) {
        xdotool(std::string("key ") + key);
        EXPECT_TRUE(sized(640, 480)) << key;
        EXPECT_EQ(settles_fitted_to(want, true), "") << key;
    }
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
}

TEST_F(DesktopWindowX11, F11AndAltEnterSwitchFullscreenUnderAWindowManagerAndAreNoKeys) {
    Server managed(1600, 1000);
    ASSERT_NE(managed.display(), nullptr);
    const pid_t manager = spawn({"openbox", "--sm-disable"}, managed.name(), {}, true);
    std::this_thread::sleep_for(500ms);
    start({"--scale", "1"}, &managed);  // 640 x 480
    ASSERT_TRUE(sized(640, 480));
    xdotool("key Return");
    for (const char* key : {"F11", "alt+Return"}) {
        xdotool(std::string("key ") + key);
        EXPECT_TRUE(sized(1600, 1000)) << key << " on";
        EXPECT_EQ(settles_fitted_to(screenshot_for("\\r"), true), "") << key << " on";
        xdotool(std::string("key ") + key);
        EXPECT_TRUE(sized(640, 480)) << key << " off";
    }
    // The program saw none of them: its screen is that of Enter alone.
    EXPECT_EQ(settles_fitted_to(screenshot_for("\\r"), true), "");
    xdotool("key Escape");
    EXPECT_EQ(end(), 0);
    kill(-manager, SIGTERM);
    wait_for(manager);
}

// Each ending signal closes the window and ends the program by itself, as a shell expects.
TEST_F(DesktopWindowX11, SignalsCloseItAndEndItByThemselves) {
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        start();
        xdotool("key Return 1");
        kill(program, signal_number);
        EXPECT_EQ(end(), process_state::killed_by(signal_number)) << strsignal(signal_number);
    }
}

// The window as the program loads it, in this process: its module (open_window), attached to
// this process's machine behind a device that notes each time it is given back.
class GivenBackOnce : public pc::Device {
public:
    GivenBackOnce(pc::Device& inner, std::string note) : inner_(inner), note_(std::move(note)) {}
    void present(const pc::Frame& frame, pc::Settler settle) override { inner_.present(frame, settle); }
    std::optional<pc::Key> read_key() override { return inner_.read_key(); }
    void release() override {
        if (FILE* file = std::fopen(note_.c_str(), "a")) {
            std::fputs("given back\n", file);
            std::fclose(file);
        }
        inner_.release();
    }

private:
    pc::Device& inner_;
    std::string note_;
};

// Opens the window through its module on `display`, attaches it, does `act` and reads a key:
// the run must end there, through this process's sys::end_run.
void end_a_module_window(const std::string& display, const std::string& note, void (*act)()) {
    setenv("DISPLAY", display.c_str(), 1);
#ifdef __SANITIZE_ADDRESS__
    // What the X libraries that SDL loads keep until the process ends: SDL_Quit unloads them as
    // the run ends, so their allocations name no library that a suppression could match.
    __lsan_disable();
#endif
    std::string error;
    const auto window = device::window::open_window(1, device::window::Aspect::square, error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        std::_Exit(99);
    }
    GivenBackOnce device(*window, note);
    pc::attach(device);
    act();
    device.read_key();
    std::_Exit(98);  // the key was read: the run did not end
}

std::string text_of(const std::string& path) {
    std::string text;
    if (FILE* file = std::fopen(path.c_str(), "r")) {
        for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
        std::fclose(file);
    }
    return text;
}

TEST_F(DesktopWindowX11, TheModulesEndsEndThisProcesssRunOnceAndGiveItsDeviceBack) {
    const std::string note = ::testing::TempDir() + "window-given-back";
    const auto signal = [] { std::raise(SIGTERM); };
    const auto ctrl_c = [] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.sym = SDLK_c;
        event.key.keysym.scancode = SDL_SCANCODE_C;
        event.key.keysym.mod = KMOD_LCTRL;
        SDL_PushEvent(&event);
    };
    // A signal ends it by that signal; Ctrl-C, a key of the window's and no signal, with 130.
    std::remove(note.c_str());
    ASSERT_EQ(text_of(note), "");
    EXPECT_EXIT(end_a_module_window(server->name(), note, signal), ::testing::KilledBySignal(SIGTERM), "");
    EXPECT_EQ(text_of(note), "given back\n");
    std::remove(note.c_str());
    ASSERT_EQ(text_of(note), "");
    EXPECT_EXIT(end_a_module_window(server->name(), note, ctrl_c), ::testing::ExitedWithCode(130), "");
    EXPECT_EQ(text_of(note), "given back\n");
}

// The module holds no machine of its own to be confused with the program's.
TEST(WindowModule, DefinesNoStateOfTheMachine) {
    const std::string symbols = output_of("nm -C --defined-only " QV_WINDOW_MODULE_FILE);
    ASSERT_NE(symbols.find("quentorvallium_open_window_3"), std::string::npos) << "nm read no module";
    for (const char* state : {"pc::machine()", "sys::end_run(", "pc::attach(", "pc::take_frame("}) {
        EXPECT_EQ(symbols.find(state), std::string::npos) << state;
    }
}

TEST(WindowWithoutDisplayX11, SaysWhichDisplayItTriedAndWhatToUseInsteadAndExits2) {
    const std::pair<std::string, std::string> cases[] = {
        {"env -u DISPLAY -u WAYLAND_DISPLAY", "cannot open a window: no display to open it on (DISPLAY is not set); "},
        {"env -u WAYLAND_DISPLAY DISPLAY=:999", "cannot open a window: cannot reach the display DISPLAY=:999 ("},
    };
    for (const auto& [environment, said] : cases) {
        const std::string out =
            output_of(environment + " " + std::string(QV_BINARY) + " --window 2>&1; echo status=$?");
        EXPECT_EQ(out.rfind("quentorvallium: " + said, 0), 0u) << out;
        EXPECT_NE(out.find("run without --window to use the terminal, or with --keys KEYS --screenshot FILE"),
                  std::string::npos)
            << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;  // one line, then the status
        EXPECT_NE(out.find("status=2"), std::string::npos) << out;
    }
}

// A Wayland compositor that offers no seat (weston's headless backend) gets one line and status
// 2, not SDL's crash in its start-up.
TEST(WindowOnWaylandX11, ACompositorWithNoSeatIsRefusedInOneLine) {
    if (std::system("command -v weston >/dev/null") != 0) {
        GTEST_SKIP() << "weston is not installed (tools/install-deps test installs it)";
    }
    char folder[] = "/tmp/qv-wayland-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string runtime = folder, socket = runtime + "/qv-seatless";
    const pid_t weston = fork();
    if (weston == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        execlp("weston", "weston", "--backend=headless-backend.so", "--socket=qv-seatless", "--idle-time=0",
               static_cast<char*>(nullptr));
        _exit(127);
    }
    // The compositor is there once its socket is.
    EXPECT_EQ(until_empty([&] { return access(socket.c_str(), F_OK) == 0 ? "" : "no socket yet"; }, 20s, 20ms), "");
    const std::string out = output_of("env -u DISPLAY XDG_RUNTIME_DIR=" + runtime + " WAYLAND_DISPLAY=qv-seatless " +
                                      std::string(QV_BINARY) + " --window 2>&1; echo status=$?");
    kill(weston, SIGTERM);
    waitpid(weston, nullptr, 0);
    std::filesystem::remove_all(runtime);
    EXPECT_EQ(out,
              "quentorvallium: cannot open a window: the Wayland compositor qv-seatless offers no seat: there is no "
              "keyboard to type into\nstatus=2\n");
}

}  // namespace
