#include "device/terminal/words_device.h"

#include "device/terminal/terminal_output.h"
#include "device/terminal/terminal_session.h"
#include "sys/process.h"

namespace device::terminal {

bool WordsDevice::start(std::string& error) {
    started_ = begin_terminal_session(input_.fd(), out_fd_, error, true);
    return started_;
}

void WordsDevice::release() {
    if (!started_) return;
    end_terminal_session();
    started_ = false;
}

void WordsDevice::say(std::string_view line) {
    std::string out;
    for (const char ch : line) {
        if (ch >= ' ' && ch <= '~') out += ch;
    }
    write_to_terminal(out + "\r\n");
}

// Text mode as lines in ASCII, no control byte among them.
void WordsDevice::console_output(std::string_view bytes) { write_to_terminal(terminal_text(bytes, false, false)); }

std::optional<pc::Key> WordsDevice::read_key() { return input_.next(*this, event_fd()); }

// A resume puts raw mode back; a new size changes nothing of lines.
void WordsDevice::events_came() {
    std::string error;
    if (!take_terminal_events(error)) cannot_wait(error);
}

void WordsDevice::cannot_wait(const std::string& error) {
    release();
    sys::end_run(1, error);
}

}  // namespace device::terminal
