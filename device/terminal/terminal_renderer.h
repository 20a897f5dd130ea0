// Draws the cell view on a terminal: the bytes that bring what the terminal shows to a new frame,
// sending only the cells that changed, with the fewest bytes it knows how to find.
#pragma once

#include <string>

#include "view/cell_view.h"

namespace device::terminal {

enum class ColourMode {
    ansi16,     // the 16 ANSI colours; EGA blue is ANSI's 4 and EGA red ANSI's 1
    truecolor,  // the exact palette as 24-bit colour
    none,       // no colour sequences at all: the characters alone
};

enum class CharacterSet {
    utf8,   // every character as itself
    ascii,  // each as its nearest ASCII character (see ascii_of)
};

// The terminal is assumed to be in raw mode (a line feed moves straight down), with autowrap
// off, and to show nothing but what this renderer sent since invalidate().
class TerminalRenderer {
public:
    explicit TerminalRenderer(ColourMode mode, CharacterSet characters = CharacterSet::utf8)
        : mode_(mode), characters_(characters) {}

    // Forget what the terminal shows: the next render clears it and draws the frame whole.
    void invalidate() { valid_ = false; }

    // The bytes that make the terminal's top-left 80 x 25 cells show `cells` in colour on black.
    std::string render(const view::CellView& cells);
    // The bytes that leave the cursor at the start of `row`, after a render: nothing where it
    // is there already.
    std::string rest_at(int row);

private:
    struct Cursor {
        int row = -1;  // -1: not known
        int column = -1;
    };

    // How a cell is reached: `any` way (the cells on the way written again where shorter, see
    // gap_bytes); by a movement alone, beginning a `fresh` piece (the first cell of a braille
    // run); or going on with the `same` piece (the rest of the run, where the cursor stands).
    enum class Piece { any, fresh, same };
    void move_to(std::string& out, const view::CellView& cells, int row, int column, Piece piece);
    std::string gap_bytes(const view::CellView& cells, int row, int from, int to) const;
    // Writes the cell (row, column) of `cells`, in its colour, and takes it as shown; the cursor
    // gets there as move_to takes it.
    void write_cell(std::string& out, const view::CellView& cells, int row, int column, Piece piece);
    void put(std::string& out, char32_t ch) const;

    ColourMode mode_;
    CharacterSet characters_;
    bool valid_ = false;
    view::CellView shown_{};
    Cursor cursor_;
    bool piece_open_ = false;  // characters were written since the cursor last moved
    int colour_ = -1;          // the foreground now set; -1 when not known
};

}  // namespace device::terminal
