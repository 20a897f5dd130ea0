#include "dos/text_output.h"

namespace dos {
namespace {

void scroll_screen() {
    pc::Machine& machine = pc::machine();
    if (machine.mode == pc::Mode::graphics) {
        scroll_up(machine.pixels);
    } else {
        scroll_up(machine.text);
    }
}

// Brings a position that ran off the right edge or the bottom back onto the grid.
void wrap_and_scroll(pc::TextPosition& position) {
    // The column goes first because its wrap can push the row off the bottom: row 24, column 80
    // becomes row 25, column 0, then scrolls back to row 24.
    if (position.column >= pc::text_columns) {
        position.column = 0;
        ++position.row;
    }
    if (position.row >= pc::text_rows) {
        scroll_screen();
        position.row = pc::text_rows - 1;
    }
}

}  // namespace

void put_cell(int row, int column, std::uint8_t code, int attribute) {
    pc::Machine& machine = pc::machine();
    if (machine.mode == pc::Mode::graphics) {
        // Owed, as the window kit's text is: drawn when a device reads the screen, so that text a
        // fresh screen clears again ("3" after "3") costs no pixel work.
        owe_char(machine.pixels, row, column, code, foreground(attribute));
    } else if (row >= 0 && row < pc::text_rows && column >= 0 && column < pc::text_columns) {
        machine.text.at(row, column) = pc::TextCell{code, static_cast<std::uint8_t>(attribute)};
    }
}

void write_text(pc::TextPosition& position, std::string_view text, int attribute) {
    for (const char ch : text) {
        // Runs before newlines too, so 80 characters from column 0 followed by "\n" move down two
        // rows.
        wrap_and_scroll(position);
        if (ch == '\n') {
            position.column = 0;
            ++position.row;
        } else if (ch == '\r') {
            position.column = 0;
        } else {
            put_cell(position.row, position.column, static_cast<std::uint8_t>(ch), attribute);
            ++position.column;
        }
    }
    wrap_and_scroll(position);
    pc::Machine& machine = pc::machine();
    if (machine.mode == pc::Mode::text && machine.device) machine.device->console_output(text);
}

}  // namespace dos
