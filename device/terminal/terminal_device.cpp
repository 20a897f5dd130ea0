#include "device/terminal/terminal_device.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "device/terminal/terminal_session.h"
#include "pc/cp437.h"
#include "view/kitty_encoder.h"
#include "view/utf8.h"

namespace display {
namespace {

// How long the rest of an escape sequence may take to arrive before a lone Escape counts as
// the Escape key: long enough for a sequence split across reads, too short to notice.
constexpr int escape_wait_ms = 50;

// Text-mode bytes for the terminal: code page 437 as UTF-8, "\n" as CR LF (output processing
// is off in raw mode).
std::string terminal_text(std::string_view bytes) {
    std::string out;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            out += "\r\n";
        } else if (code < 0x80) {
            out += byte;
        } else {
            append_utf8(out, cp437_to_unicode(code));
        }
    }
    return out;
}

}  // namespace

ColourMode colour_mode_from_environment() {
    const char* colorterm = std::getenv("COLORTERM");
    if (colorterm && (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
        return ColourMode::truecolor;
    }
    return ColourMode::ansi16;
}

TerminalDevice::TerminalDevice(int in_fd, int out_fd, ColourMode colours, GraphicsChoice graphics)
    : in_fd_(in_fd), out_fd_(out_fd), choice_(graphics), renderer_(colours) {}

TerminalDevice::~TerminalDevice() { release(); }

bool TerminalDevice::start(std::string& error) {
    started_ = begin_terminal_session(in_fd_, out_fd_, error);
    if (!started_) return false;
    if (choice_.forced) {
        protocol_ = *choice_.forced;
    } else if (!inside_multiplexer()) {
        protocol_ = probe_terminal(in_fd_, out_fd_, decoder_, keys_);
    }
    pixel_renderer_ = PixelRenderer(protocol_);
    // An image the program leaves behind must go with it, whichever way it ends.
    if (protocol_ == PixelProtocol::kitty) set_exit_sequence(kitty_delete());
    handle_events();
    return true;
}

void TerminalDevice::release() {
    if (!started_) return;
    end_terminal_session();
    started_ = false;
}

// Whether the graphics screen fits: 80 x 25 cells, or in pixel modes the image at scale 1
// above the last row where the terminal tells its size in pixels.
bool TerminalDevice::fits() const {
    if (geometry_.columns < text_columns || geometry_.rows < text_rows) return false;
    if (protocol_ == PixelProtocol::braille || geometry_.cell_height() == 0) return true;
    return geometry_.pixel_width >= screen_width && (geometry_.rows - 1) * geometry_.cell_height() >= screen_height;
}

void TerminalDevice::mode_changed(Mode mode) {
    if (mode_ == Mode::graphics && protocol_ == PixelProtocol::kitty) write_to_terminal(kitty_delete());
    mode_ = mode;
    screen_.reset();
    if (mode == Mode::graphics) {
        set_alternate_screen(true);
        renderer_.invalidate();
        pixel_renderer_.invalidate();
    } else {
        set_alternate_screen(false);
        write_to_terminal("\x1b[H\x1b[2J");
    }
}

void TerminalDevice::console_output(std::string_view bytes) { write_to_terminal(terminal_text(bytes)); }

void TerminalDevice::present(const Frame& frame) {
    if (frame.mode != Mode::graphics) return;
    if (!screen_) screen_ = std::make_unique<PixelScreen>();
    *screen_ = frame.pixels;
    if (fits()) show();
}

// What changed since the last frame sent: as cells, or as pixels.
void TerminalDevice::show() {
    if (protocol_ == PixelProtocol::braille) {
        write_to_terminal(renderer_.render(view_cells(*screen_)));
    } else {
        write_to_terminal(pixel_renderer_.render(*screen_, geometry_));
    }
}

// The whole screen again: after a resize, a resume, or while the terminal is too small.
void TerminalDevice::repaint() {
    if (mode_ != Mode::graphics) return;
    renderer_.invalidate();
    pixel_renderer_.invalidate();
    if (!fits()) {
        std::string message = "Please enlarge the terminal to 80 x 25 (now " + std::to_string(geometry_.columns) +
                              " x " + std::to_string(geometry_.rows) + ")";
        if (static_cast<int>(message.size()) > geometry_.columns) message.resize(static_cast<size_t>(geometry_.columns));
        write_to_terminal("\x1b[0m\x1b[H\x1b[2J" + message);
        return;
    }
    if (screen_) show();
}

void TerminalDevice::handle_events() {
    char events[64];
    const int fd = event_fd();
    while (fd >= 0 && read(fd, events, sizeof events) > 0) {
    }
    winsize size{};
    if (ioctl(out_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        geometry_ = TerminalGeometry{size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
    }
    repaint();
}

std::optional<Key> TerminalDevice::read_key() {
    if (!keys_.empty()) {
        const Key key = keys_.front();
        keys_.erase(keys_.begin());
        return key;
    }
    while (!input_ended_) {
        if (const auto key = decoder_.next()) return key;
        while (decoder_.next_report()) {
        }  // late replies to the probe, or reports nobody asked for
        pollfd fds[2] = {{in_fd_, POLLIN, 0}, {event_fd(), POLLIN, 0}};
        const int ready = poll(fds, 2, decoder_.incomplete() ? escape_wait_ms : -1);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) {
            if (const auto key = decoder_.settle()) return key;
            continue;
        }
        if (fds[1].revents & POLLIN) handle_events();
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char bytes[256];
            const ssize_t got = read(in_fd_, bytes, sizeof bytes);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (got <= 0) {
                input_ended_ = true;
                break;
            }
            decoder_.feed(std::string_view(bytes, static_cast<size_t>(got)));
        }
    }
    // Keys already read still count; after them, the end.
    if (const auto key = decoder_.next()) return key;
    if (decoder_.incomplete()) return decoder_.settle();
    return std::nullopt;
}

}  // namespace display
