#include "device/terminal/terminal_device.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "device/terminal/environment.h"
#include "device/terminal/terminal_session.h"
#include "pc/cp437.h"
#include "pc/utf8.h"
#include "sys/process.h"
#include "view/ascii.h"

namespace device::terminal {
namespace {

// `text` in lines of at most `columns` characters, broken at spaces where it can be, joined by
// CR LF; as many lines as `rows` holds.
std::string wrapped(std::string_view text, int columns, int rows) {
    std::string out;
    for (int row = 0; row < rows && !text.empty(); ++row) {
        size_t length = std::min(text.size(), static_cast<size_t>(std::max(columns, 1)));
        if (length < text.size()) {
            const size_t space = text.rfind(' ', length);
            if (space != std::string_view::npos && space > 0) length = space;
        }
        if (row > 0) out += "\r\n";
        out += text.substr(0, length);
        text.remove_prefix(length);
        while (text.starts_with(' ')) text.remove_prefix(1);
    }
    return out;
}

}  // namespace

TerminalDevice::TerminalDevice(int in_fd, int out_fd, ColourMode colours, GraphicsChoice graphics, bool utf8)
    : input_(in_fd), out_fd_(out_fd), colours_(colours), choice_(graphics), utf8_(utf8), shown_(colours) {}

TerminalDevice::~TerminalDevice() { release(); }

bool TerminalDevice::start(std::string& error) {
    started_ = begin_terminal_session(input_.fd(), out_fd_, error);
    if (!started_) return false;
    ProbeReplies replies;
    if (choice_.forced) {
        protocol_ = *choice_.forced;
        // Forced pictures still ask which terminal this is (only kitty itself shows frame edits)
        // and its background (for sixel's register 0).
        const bool pictures = protocol_ == PixelProtocol::kitty || protocol_ == PixelProtocol::sixel;
        if (pictures && !multiplexer())
            replies = probe_terminal(input_.fd(), out_fd_, input_.decoder(), input_.early_keys());
    } else if (!utf8_) {
        protocol_ = PixelProtocol::ascii;
    } else if (!multiplexer()) {
        replies = probe_terminal(input_.fd(), out_fd_, input_.decoder(), input_.early_keys());
        protocol_ = replies.protocol();
        if (!can_send(protocol_)) protocol_ = PixelProtocol::braille;
    }
    shown_.use(TerminalRenderer(colours_, protocol_ == PixelProtocol::ascii ? CharacterSet::ascii : CharacterSet::utf8),
               PixelRenderer(protocol_, replies.shows_frame_edits(), replies.background));
    // An image the program leaves behind must go with it, whichever way it ends.
    if (protocol_ == PixelProtocol::kitty) set_exit_sequence(ShownScreen::removal_of_all_pictures());
    handle_events();
    return true;
}

void TerminalDevice::release() {
    if (!started_) return;
    end_terminal_session();
    started_ = false;
}

// Gives the terminal back, says why the program cannot go on, and ends it.
void TerminalDevice::fail(const std::string& error) {
    release();  // also when this device is not the one attached
    sys::end_run(1, error);
}

// Text-mode bytes for the terminal: code page 437 as UTF-8 (or its nearest ASCII), "\n" as
// CR LF (output processing is off in raw mode).
std::string TerminalDevice::terminal_text(std::string_view bytes) const {
    std::string out;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            out += "\r\n";
        } else if (code < 0x80) {
            out += byte;
        } else if (!utf8_) {
            out += view::ascii_of_cp437(code);
        } else {
            pc::append_utf8(out, pc::cp437_to_unicode(code));
        }
    }
    return out;
}

bool TerminalDevice::cells_fit() const {
    return geometry_.columns >= pc::text_columns && geometry_.rows >= pc::text_rows;
}

// Whether the picture at scale 1 fits above the terminal's last row; taken as so where the
// terminal does not tell its size in pixels.
bool TerminalDevice::picture_fits() const {
    return geometry_.cell_height() == 0 ||
           (geometry_.pixel_width >= pc::screen_width && room_above_last_row(geometry_) >= pc::screen_height);
}

// How the graphics screen is shown at the terminal's size now: as the pictures chosen where they
// fit (or were asked for), else as braille, as a terminal without pictures gets it.
PixelProtocol TerminalDevice::shown_as() const {
    if (shows_characters(protocol_) || choice_.forced || picture_fits()) return protocol_;
    return PixelProtocol::braille;
}

// Whether the screen fits: 80 x 25 cells, and for pictures the picture too.
bool TerminalDevice::fits() const {
    if (!cells_fit()) return false;
    return mode_ == pc::Mode::text || shows_characters(shown_as()) || picture_fits();
}

// What the request to grow says: what is missing, cells or, for pictures asked for, pixels.
std::string TerminalDevice::enlarge_request() const {
    if (cells_fit()) {
        return "the picture needs " + std::to_string(pc::screen_width) + " x " + std::to_string(pc::screen_height) +
               " pixels of the text area (now " + std::to_string(geometry_.pixel_width) + " x " +
               std::to_string(room_above_last_row(geometry_)) + ")";
    }
    const auto more = [](int count, const char* one) {
        return (count == 1 ? std::string("one") : std::to_string(count)) + " " + one + (count == 1 ? "" : "s");
    };
    const int columns = pc::text_columns - geometry_.columns, rows = pc::text_rows - geometry_.rows;
    std::string missing = columns > 0 ? more(columns, "column") : "";
    if (rows > 0) missing += (missing.empty() ? "" : " and ") + more(rows, "row");
    return missing + " more: the screen needs " + std::to_string(pc::text_columns) + " x " +
           std::to_string(pc::text_rows) + " (now " + std::to_string(geometry_.columns) + " x " +
           std::to_string(geometry_.rows) + "); it comes as soon as it fits";
}

// The alternate screen holds one line, asking for a larger terminal, until the screen fits.
void TerminalDevice::ask_to_enlarge() {
    set_alternate_screen(true);
    write_to_terminal("\x1b[0m\x1b[H\x1b[2J" + wrapped(enlarge_request(), geometry_.columns, geometry_.rows));
    shown_.invalidate();
    asking_to_enlarge_ = true;
}

// Removes the kitty pictures where they were shown.
void TerminalDevice::remove_pictures() { write_to_terminal(shown_.remove_pictures()); }

void TerminalDevice::mode_changed(pc::Mode mode) {
    if (mode_ == pc::Mode::graphics) remove_pictures();
    mode_ = mode;
    keeper_.mode_changed();  // the first frame of the mode is drawn whole
    asking_to_enlarge_ = false;
    set_alternate_screen(mode == pc::Mode::graphics);
    shown_.invalidate();
    if (!fits()) ask_to_enlarge();
}

void TerminalDevice::console_output(std::string_view bytes) {
    if (asking_to_enlarge_) {
        held_text_ += bytes;
        return;
    }
    write_to_terminal(terminal_text(bytes));
}

// Text mode reaches the terminal as console output; graphics frames wait to be drawn.
void TerminalDevice::present(const pc::Frame& frame, pc::Settler settle) {
    if (frame.mode != pc::Mode::graphics) return;
    keeper_.presented(frame, settle);
}

// Draws the frame presented last, if it is not drawn yet (and the terminal is large enough).
void TerminalDevice::draw_pending() {
    const auto update = keeper_.show(ScreenKeeper::Clock::now());
    if (!update) return;
    if (!fits()) return;  // shown by the repaint once it fits
    show(*update);
}

void TerminalDevice::draw_if_due() {
    if (keeper_.pending() && keeper_.due(ScreenKeeper::Clock::now())) draw_pending();
}

// What changed since the last frame drawn: as cells, or as pixels.
void TerminalDevice::show(const ScreenKeeper::Update& update) {
    std::string out = shown_.show(update, shown_as(), geometry_);
    if (const int row = rest_row_ && update.mode == pc::Mode::graphics ? rest_row_() : -1; row >= 0) {
        out += shown_.rest_cursor_at(row);
    }
    write_to_terminal(out);
}

// The whole screen again: after a resize or a resume. While the terminal is too small it asks
// to be enlarged; once it fits, text mode goes back to the user's screen with the text held.
void TerminalDevice::repaint() {
    if (!fits()) return ask_to_enlarge();
    const bool was_asking = asking_to_enlarge_;
    asking_to_enlarge_ = false;
    shown_.invalidate();
    if (shown_as() != shown_.shown_as()) remove_pictures();  // pictures and characters change places
    if (mode_ == pc::Mode::text) {
        if (was_asking) set_alternate_screen(false);
        write_to_terminal(terminal_text(held_text_));
        held_text_.clear();
        return;
    }
    keeper_.forget();
    if (const auto update = keeper_.show(ScreenKeeper::Clock::now())) {
        show(*update);  // the whole screen
    } else {
        write_to_terminal(shown_.show_blank());  // a clean black screen until the first frame
    }
}

void TerminalDevice::handle_events() {
    char events[64];
    bool resumed = false;
    const int fd = event_fd();
    for (ssize_t got; fd >= 0 && ((got = read(fd, events, sizeof events)) > 0 || (got < 0 && errno == EINTR));) {
        if (got > 0)
            resumed =
                resumed || std::memchr(events, static_cast<char>(TerminalEvent::resumed), static_cast<size_t>(got));
    }
    std::string error;
    if (resumed && !resume_terminal_session(error)) fail(error);
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        geometry_ = reported_geometry(size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel);
    }
    repaint();
}

void TerminalDevice::before_waiting() {
    if (keeper_.pending()) draw_pending();  // what the program drew shows before it waits
}

std::optional<pc::Key> TerminalDevice::read_key() { return input_.next(*this, event_fd()); }

}  // namespace device::terminal
