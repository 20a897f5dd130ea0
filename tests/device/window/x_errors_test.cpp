// X errors once caught: inside a scope of XErrorsIgnored they end nothing; outside it Xlib's own
// handler (which ends the process with status 1) still has them. Each case runs in a child
// process, as that handler ends the process it runs in.
#include "device/window/x_errors.h"

#include <gtest/gtest.h>

#include "tests/x_server.h"

namespace {

using namespace x_server;

// An event sent to a window that does not exist, and the server's answer awaited: BadWindow.
void make_an_x_error(Display* display) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.format = 8;
    XSendEvent(display, 0x7ffffff, False, NoEventMask, &event);
    XSync(display, False);
}

// The exit status of a child that catches X errors and then makes one, inside a scope that
// ignores them or just after it.
int status_of_an_x_error(const Server& server, bool inside_the_scope) {
    const pid_t child = fork();
    if (child == 0) {
        if (!std::freopen("/dev/null", "w", stderr)) _exit(3);  // Xlib's handler prints the error
        setenv("DISPLAY", server.name().c_str(), 1);
        Display* display = XOpenDisplay(nullptr);
        if (!display) _exit(3);
        XSetErrorHandler(nullptr);  // Xlib's own, as a program starts with
        if (!device::window::catch_x_errors()) _exit(4);
        {
            const device::window::XErrorsIgnored scope;
            if (inside_the_scope) make_an_x_error(display);
        }
        if (!inside_the_scope) make_an_x_error(display);
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return process_state::end_of(status);
}

TEST(XErrorsX11, EndNothingInsideTheScopeAndEndTheProcessOutsideIt) {
    Server server(320, 200);
    ASSERT_NE(server.display(), nullptr) << "no X server: is Xvfb installed?";
    EXPECT_EQ(status_of_an_x_error(server, true), 0);
    EXPECT_EQ(status_of_an_x_error(server, false), 1);
}

}  // namespace
