#include "device/terminal/terminal_output.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "device/terminal/terminal_session.h"
#include "pc/cp437.h"
#include "pc/utf8.h"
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

void TerminalOutput::draw_as(Drawing drawing, const ProbeReplies& replies, bool forced) {
    drawing_ = drawing;
    forced_ = forced;
    shown_.use(TerminalRenderer(colours_, way_of(drawing_).characters),
               PixelRenderer(drawing_, replies.shows_frame_edits(), replies.background));
    // An image the program leaves behind must go with it, whichever way it ends.
    if (drawing_ == Drawing::kitty) set_exit_sequence(ShownScreen::removal_of_all_pictures());
}

void TerminalOutput::read_size() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        geometry_ = reported_geometry(size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel);
    }
}

std::string terminal_text(std::string_view bytes, bool utf8, bool controls) {
    std::string out;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '\n') {
            out += "\r\n";
        } else if (code >= 0x80) {
            if (utf8) {
                pc::append_utf8(out, pc::cp437_to_unicode(code));
            } else {
                out += view::ascii_of_cp437(code);
            }
        } else if (controls || (code >= 0x20 && code != 0x7F)) {
            out += byte;
        }
    }
    return out;
}

bool TerminalOutput::cells_fit() const {
    return geometry_.columns >= pc::text_columns && geometry_.rows >= pc::text_rows;
}

// Whether the picture at scale 1 fits above the terminal's last row; taken as so where the
// terminal does not tell its size in pixels.
bool TerminalOutput::picture_fits() const {
    return geometry_.cell_height() == 0 ||
           (geometry_.pixel_width >= pc::screen_width && room_above_last_row(geometry_) >= pc::screen_height);
}

// How the graphics screen is shown at the terminal's size now: as the pictures chosen where they
// fit (or were asked for), else as braille, as a terminal without pictures gets it.
Drawing TerminalOutput::shown_as() const {
    if (shows_characters(drawing_) || forced_ || picture_fits()) return drawing_;
    return Drawing::braille;
}

// Whether the screen fits: 80 x 25 cells, and for pictures the picture too.
bool TerminalOutput::fits() const {
    if (!cells_fit()) return false;
    return mode_ == pc::Mode::text || shows_characters(shown_as()) || picture_fits();
}

// What the request to grow says: what is missing, cells or, for pictures asked for, pixels; and
// that keys typed meanwhile are not taken.
std::string TerminalOutput::enlarge_request() const {
    constexpr const char* keys_not_taken = ", and keys typed before it comes are not taken (Esc is)";
    if (cells_fit()) {
        return "the picture needs " + std::to_string(pc::screen_width) + " x " + std::to_string(pc::screen_height) +
               " pixels of the text area (now " + std::to_string(geometry_.pixel_width) + " x " +
               std::to_string(room_above_last_row(geometry_)) + "); it comes as soon as it fits" + keys_not_taken;
    }
    const auto more = [](int count, const char* one) {
        return (count == 1 ? std::string("one") : std::to_string(count)) + " " + one + (count == 1 ? "" : "s");
    };
    const int columns = pc::text_columns - geometry_.columns, rows = pc::text_rows - geometry_.rows;
    std::string missing = columns > 0 ? more(columns, "column") : "";
    if (rows > 0) missing += (missing.empty() ? "" : " and ") + more(rows, "row");
    return missing + " more: the screen needs " + std::to_string(pc::text_columns) + " x " +
           std::to_string(pc::text_rows) + " (now " + std::to_string(geometry_.columns) + " x " +
           std::to_string(geometry_.rows) + "); it comes as soon as it fits" + keys_not_taken;
}

// The alternate screen holds one line, asking for a larger terminal, until the screen fits.
void TerminalOutput::ask_to_enlarge() {
    set_alternate_screen(true);
    write_to_terminal("\x1b[0m\x1b[H\x1b[2J" + wrapped(enlarge_request(), geometry_.columns, geometry_.rows));
    shown_.invalidate();
    asking_to_enlarge_ = true;
}

// Removes the kitty pictures where they were shown.
void TerminalOutput::remove_pictures() { write_to_terminal(shown_.remove_pictures()); }

void TerminalOutput::mode_changed(pc::Mode mode) {
    if (mode_ == pc::Mode::graphics) remove_pictures();
    mode_ = mode;
    asking_to_enlarge_ = false;
    set_alternate_screen(mode == pc::Mode::graphics);
    shown_.invalidate();
    if (!fits()) ask_to_enlarge();
}

void TerminalOutput::console_output(std::string_view bytes) {
    if (asking_to_enlarge_) {
        held_text_ += bytes;
        return;
    }
    write_to_terminal(terminal_text(bytes, utf8_, true));
}

void TerminalOutput::show(const ScreenKeeper::Update& update) {
    std::string out = shown_.show(update, shown_as(), geometry_);
    if (const int row = rest_row_ && update.mode == pc::Mode::graphics ? rest_row_() : -1; row >= 0) {
        out += shown_.rest_cursor_at(row);
    }
    write_to_terminal(out);
}

bool TerminalOutput::repaint() {
    if (!fits()) {
        ask_to_enlarge();
        return false;
    }
    const bool was_asking = asking_to_enlarge_;
    asking_to_enlarge_ = false;
    shown_.invalidate();
    if (shown_as() != shown_.shown_as()) remove_pictures();  // pictures and characters change places
    if (mode_ == pc::Mode::text) {
        if (was_asking) set_alternate_screen(false);
        write_to_terminal(terminal_text(held_text_, utf8_, true));
        held_text_.clear();
        return false;
    }
    return true;
}

void TerminalOutput::show_blank() { write_to_terminal(shown_.show_blank()); }

}  // namespace device::terminal
