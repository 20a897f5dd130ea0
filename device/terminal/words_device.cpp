#include "device/terminal/words_device.h"

#include "device/terminal/terminal_session.h"
#include "sys/process.h"
#include "view/ascii.h"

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

// Text mode as lines: code page 437 as its nearest ASCII, "\n" as CR LF (output processing is
// off in raw mode), other control bytes left out.
void WordsDevice::console_output(std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            out += "\r\n";
        } else if (code >= 0x80) {
            out += view::ascii_of_cp437(code);
        } else if (code >= 0x20 && code != 0x7F) {
            out += byte;
        }
    }
    write_to_terminal(out);
}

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
