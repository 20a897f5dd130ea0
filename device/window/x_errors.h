// X protocol errors in the window's teardown. Xlib's own handler prints an error and ends the
// whole process with status 1; in the teardown that would turn a run that ended well into a
// failure.
//
// The error that comes there: SDL wakes its own wait for events by sending an event to the
// window over a second connection to the X server. When the server takes the window's
// destruction, from the first connection, before that event, the event's BadWindow error waits
// on the second connection, and Xlib reads it as SDL closes that connection at its end.
//
// Xlib is loaded here at run time, as SDL loads it: the program links no X library, and without
// Xlib (or a DISPLAY) this does nothing.
#pragma once

namespace device::window {

// Puts our handler in front of Xlib's own. Called before SDL opens its connections: SDL puts
// back at its end the handler it found, so ours is the one that stays for the teardown. Out of a
// scope of XErrorsIgnored, errors still go to Xlib's own handler. Whether Xlib was found.
bool catch_x_errors();

// While one lives, X errors caught by catch_x_errors are ignored.
class XErrorsIgnored {
public:
    XErrorsIgnored();
    ~XErrorsIgnored();
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;
};

}  // namespace device::window
