// A real terminal emulator (libvterm) for tests: feed it the bytes a program writes, then read
// its cells, colours and modes.
#pragma once

#include <vterm.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>

// Wraps one libvterm instance so that bytes passed to feed() become state a test can query.
// Parsing updates the screen, which cell() and row_text() read back, while the alternate screen
// and cursor visibility arrive through on_property and are kept as flags. Replies travel the other
// way, through on_output to the function given to on_reply(). The object owns the emulator and
// frees it on destruction.
class VtermTerminal {
public:
    VtermTerminal(int rows = 25, int columns = 80) : vt_(vterm_new(rows, columns)) {
        vterm_set_utf8(vt_, 1);
        screen_ = vterm_obtain_screen(vt_);
        // Without this libvterm refuses the switch to the alternate screen, and alternate_screen()
        // would stay false.
        vterm_screen_enable_altscreen(screen_, 1);
        callbacks_.settermprop = &VtermTerminal::on_property;
        // libvterm keeps both pointers, so this object must not move, hence no copying. They are
        // set before the reset so that the properties it announces reach on_property.
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_reset(screen_, 1);
    }
    ~VtermTerminal() { vterm_free(vt_); }
    VtermTerminal(const VtermTerminal&) = delete;
    VtermTerminal& operator=(const VtermTerminal&) = delete;

    void feed(std::string_view bytes) { vterm_input_write(vt_, bytes.data(), bytes.size()); }

    // As the terminal's window changes size.
    void resize(int rows, int columns) { vterm_set_size(vt_, rows, columns); }

    // Where the emulator's own output goes: its answers to requests such as device attributes.
    void on_reply(std::function<void(std::string_view)> reply) {
        // The function runs inside feed(), as the request is parsed, and its view is good only
        // during that call.
        reply_ = std::move(reply);
        vterm_output_set_callback(vt_, &VtermTerminal::on_output, this);
    }

    struct Cell {
        char32_t ch;
        VTermColor fg;
    };
    Cell cell(int row, int column) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{row, column}, &cell);
        // An erased cell holds 0 and reads as a space. Combining characters after the first code
        // point are dropped.
        return Cell{cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), cell.fg};
    }

    // The characters of `row`, columns 0 to `columns` - 1, in UTF-8.
    std::string row_text(int row, int columns = 80) const {
        std::string text;
        for (int column = 0; column < columns; ++column) append(text, cell(row, column).ch);
        return text;
    }

    // Where the cursor stands: {row, column}, counted from 0.
    std::pair<int, int> cursor() const {
        VTermPos at{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
        return {at.row, at.col};
    }

    bool alternate_screen() const { return alternate_; }
    bool cursor_visible() const { return cursor_visible_; }

private:
    static void append(std::string& out, char32_t ch) {
        if (ch < 0x80) {
            out += static_cast<char>(ch);
        } else if (ch < 0x800) {
            out += static_cast<char>(0xC0 | ch >> 6);
            out += static_cast<char>(0x80 | (ch & 0x3F));
        } else {
            // Three bytes carry 4, 6 and 6 bits: U+2588 becomes E2 96 88.
            out += static_cast<char>(0xE0 | ch >> 12);
            out += static_cast<char>(0x80 | (ch >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (ch & 0x3F));
        }
    }

    static int on_property(VTermProp property, VTermValue* value, void* user) {
        auto* self = static_cast<VtermTerminal*>(user);
        if (property == VTERM_PROP_ALTSCREEN) self->alternate_ = value->boolean;
        if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean;
        // 1 accepts the change; on 0 libvterm would not store the property's new value.
        return 1;
    }

    static void on_output(const char* bytes, size_t length, void* user) {
        auto* self = static_cast<VtermTerminal*>(user);
        if (self->reply_) self->reply_(std::string_view(bytes, length));
    }

    std::function<void(std::string_view)> reply_;
    VTerm* vt_;
    VTermScreen* screen_;
    VTermScreenCallbacks callbacks_{};
    bool alternate_ = false;
    bool cursor_visible_ = true;
};
