// Turns the bytes a terminal sends for keys into the key codes of the PC console.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "pc/device_port.h"

namespace device::terminal {

// Bytes in, keys out. Printable characters are themselves, Enter 13, Backspace (DEL or BS) 8,
// Tab 9, a lone Escape 27, other control characters their code. Arrows, Home, End, Page Up,
// Page Down, Insert, Delete, F1 to F12, Shift+Tab and Alt+letter or Alt+digit are extended keys
// with their PC scan code, in every usual dialect (CSI and SS3 with or without modifiers, rxvt,
// the Linux console). A non-ASCII character is its code page 437 code, or nothing where code
// page 437 lacks it.
//
// Every escape sequence is taken whole by the standard grammar: a control sequence (CSI) runs
// through its parameter and intermediate bytes to its final byte, a control string (DCS, SOS,
// OSC, PM, APC) to its terminator (ESC \ or BEL). One that is not a known key is dropped whole,
// never read as keys; reports a terminal sends (device attributes, graphics replies) are kept
// apart. Each byte is looked at once, and a sequence of any length keeps at most a few hundred
// bytes, so any input costs linear time and bounded memory.
class KeyDecoder {
public:
    // Decodes bytes as they were read.
    void feed(std::string_view bytes);

    // The next key that the bytes so far hold whole, if any.
    std::optional<pc::Key> next();

    // Whether bytes are waiting that more bytes could still turn into another key: an Escape
    // that may start a sequence, or part of one. The caller waits a short while for more.
    bool incomplete() const { return state_ != State::ground; }

    // No more bytes came in time: decide what the waiting bytes are (a lone Escape is the
    // Escape key, Escape and O is Alt+O, a cut-off sequence is dropped).
    std::optional<pc::Key> settle();

    // The next report the terminal sent (a private CSI such as device attributes, or a control
    // string such as an OSC or APC reply), whole, in the order they came; reports never become
    // keys. A report longer than `longest_report` bytes is dropped.
    std::optional<std::string> next_report();

    static constexpr std::size_t longest_report = 512;

private:
    enum class State {
        ground,
        escape,               // after ESC
        escape_intermediate,  // ESC and bytes 0x20-0x2F, waiting for the final byte
        csi,                  // ESC [ and its parameter and intermediate bytes
        linux_function,       // ESC [ [, the Linux console's F1 to F5
        ss3,                  // ESC O and xterm's old modifier digits
        control_string,       // DCS, SOS, OSC, PM or APC, up to its terminator
        string_escape,        // an ESC inside a control string: "\" ends it
        utf8,                 // a character of more than one byte, partly read
    };

    void step(unsigned char byte);
    void ground_byte(unsigned char byte);
    void escape_byte(unsigned char byte);
    void csi_byte(unsigned char byte);
    void ss3_byte(unsigned char byte);
    void string_byte(unsigned char byte);
    void utf8_byte(unsigned char byte);
    void finish_csi(char final);
    void begin(State state, unsigned char byte);
    void keep(unsigned char byte);
    void emit(pc::Key key);
    void end_report();
    void reset();

    State state_ = State::ground;
    std::string sequence_;         // the sequence so far, up to longest_report bytes
    bool overlong_ = false;        // the sequence had more bytes than sequence_ keeps
    bool intermediates_ = false;   // the control sequence has intermediate bytes
    bool out_of_order_ = false;    // a parameter byte came after an intermediate byte
    std::size_t utf8_wanted_ = 0;  // bytes of the character being read
    bool utf8_discard_ = false;    // the character follows Alt: no PC key, dropped
    std::deque<pc::Key> keys_;
    std::deque<std::string> reports_;
};

}  // namespace device::terminal
