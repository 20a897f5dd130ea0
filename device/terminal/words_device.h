// The terminal as lines of words, for a screen reader and a braille display: whole lines only,
// always added at the end (no alternate screen, no cursor move, no colour, no probe, no size
// needed), and every byte ASCII. The explanation screen comes as its lines; the chart draws
// nothing, and its events come as the lines the program's entry says (say). Keys are read as the
// terminal device reads them, with no echo. After each line the cursor waits at the start of the
// next, so that a screen reader speaks each new line once.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "device/terminal/terminal_input.h"
#include "pc/device_port.h"

namespace device::terminal {

class WordsDevice : public pc::Device, private KeyWaiter {
public:
    WordsDevice(int in_fd, int out_fd) : input_(in_fd), out_fd_(out_fd) {}
    ~WordsDevice() override { release(); }
    WordsDevice(const WordsDevice&) = delete;
    WordsDevice& operator=(const WordsDevice&) = delete;

    // Takes over the terminal: raw mode, the handlers. False, with the reason, when it cannot.
    bool start(std::string& error);

    // Adds `line` (its bytes outside printable ASCII left out) and a line end.
    void say(std::string_view line);

    void console_output(std::string_view bytes) override;
    void present(const pc::Frame&, pc::Settler) override {}
    std::optional<pc::Key> read_key() override;
    void release() override;

private:
    void events_came() override;
    [[noreturn]] void cannot_wait(const std::string& error) override;

    TerminalInput input_;
    int out_fd_;
    bool started_ = false;
};

}  // namespace device::terminal
