// The two screens that the machine keeps in memory: the 640 x 350 pixel graphics screen and
// the 80 x 25 character text screen. Drawing code writes them; devices only read them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct TextCell;
struct PixelScreen;

// Draws the glyph that text cell (row, column) owes, if it owes one (see owe_char).
void settle_cell(PixelScreen& screen, int row, int column);

// Whether this is the web page's build, where a first visit pays for every byte of code: a few
// shortcuts for speed are left out of it, which change no pixel.
#ifdef __EMSCRIPTEN__
inline constexpr bool small_build = true;
#else
inline constexpr bool small_build = false;
#endif

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 350;
inline constexpr int text_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 14;

// Which text cells (8 x 14 pixels each) of the pixel screen drawing has changed since the
// damage was last taken: what a device must show again, and all it must look at.
class Damage {
public:
    void mark(int row, int column) { set(static_cast<std::size_t>(row * text_columns + column)); }
    // Marks `count` cells of `row` from `column` on, a word of them at a time.
    void mark_span(int row, int column, int count) {
        std::size_t cell = static_cast<std::size_t>(row * text_columns + column);
        const std::size_t end = cell + static_cast<std::size_t>(count);
        while (cell < end) {
            const std::size_t in_word = std::min<std::size_t>(end - cell, 64 - cell % 64);
            words_[cell / 64] |= (in_word == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << in_word) - 1) << (cell % 64);
            cell += in_word;
        }
    }
    void mark_all() { mark_span(0, 0, cells); }
    void clear() { words_.fill(0); }

    bool at(int row, int column) const {
        const auto cell = static_cast<std::size_t>(row * text_columns + column);
        return (words_[cell / 64] >> (cell % 64)) & 1;
    }
    bool any() const {
        for (const std::uint64_t word : words_)
            if (word) return true;
        return false;
    }
    bool all() const {
        Damage every;
        every.mark_all();
        return words_ == every.words_;
    }

    Damage& operator|=(const Damage& other) {
        for (std::size_t i = 0; i < words_.size(); ++i) words_[i] |= other.words_[i];
        return *this;
    }

private:
    static constexpr int cells = text_columns * text_rows;
    void set(std::size_t cell) { words_[cell / 64] |= std::uint64_t{1} << (cell % 64); }
    std::array<std::uint64_t, (cells + 63) / 64> words_{};
};

// What a text cell of the pixel screen is known to show: exactly the glyph of `code` in
// `colour` on black, as draw_char left it, while `intact`; any other drawing there makes it
// unknown. It lets a glyph drawn again, recoloured or scrolled cost no pixel work. A cell that
// is `owed` shows nothing known yet: its pixels lag behind, and owe the glyph of `code` in
// `colour` (see owe_char).
struct CellShape {
    std::uint8_t code = 0;
    std::uint8_t colour = 0;
    bool intact = false;
    bool owed = false;
};

// Palette indices 0-15, row-major, y downward from the top-left corner. Every change made
// through set() and the drawing functions below is marked in `damage` and kept in `shapes`;
// writing `pixels` directly is neither.
//
// A cell may owe its glyph (owe_char): its pixels are drawn only when they are needed, so that a
// text that scrolls or changes colour many times between two frames is drawn once. Every write
// below draws first what it touches of that, and settle() draws the rest; `at` and `pixels`
// read the pixels as they are, so a reader settles first (through the pc::Settler handed with a frame).
struct PixelScreen {
    std::array<std::uint8_t, screen_width * screen_height> pixels{};
    Damage damage;
    std::array<CellShape, text_columns * text_rows> shapes{};
    bool may_owe = false;  // whether any cell may owe its glyph: false when none does

    std::uint8_t at(int x, int y) const { return pixels[y * screen_width + x]; }
    void set(int x, int y, int colour) {
        const int row = y / cell_height, column = x / cell_width;
        CellShape& shape = shapes[static_cast<std::size_t>(row * text_columns + column)];
        if (shape.owed) settle_cell(*this, row, column);
        std::uint8_t& pixel = pixels[y * screen_width + x];
        if (pixel == colour) return;
        pixel = static_cast<std::uint8_t>(colour);
        damage.mark(row, column);
        shape.intact = false;
    }
    const CellShape& shape(int row, int column) const {
        return shapes[static_cast<std::size_t>(row * text_columns + column)];
    }
};

// A rectangle of text cells: rows top..top+rows-1, columns left..left+columns-1.
struct CellRect {
    int top = 0, left = 0, rows = 0, columns = 0;
};

// One character cell: a code page 437 code and a PC text attribute byte (foreground in bits 0-3).
struct TextCell {
    std::uint8_t code = ' ';
    std::uint8_t attribute = 0x07;

    friend bool operator==(const TextCell&, const TextCell&) = default;
};

struct TextScreen {
    std::array<TextCell, text_columns * text_rows> cells{};

    const TextCell& at(int row, int column) const { return cells[row * text_columns + column]; }
    TextCell& at(int row, int column) { return cells[row * text_columns + column]; }
};

// Every pixel colour 0.
void clear(PixelScreen& screen);
// Every cell a space in light grey.
void clear(TextScreen& screen);

// Draws code page 437 character `code` into text cell (row, column) in `colour` on black; the
// whole 8 x 14 cell is replaced, a row of eight pixels at a time, and marked damaged only where
// it changed. Cells outside the grid are ignored.
void draw_char(PixelScreen& screen, int row, int column, std::uint8_t code, int colour);

// What draw_char would draw, left owed: the cell is marked damaged now and its pixels are drawn
// when something reads or draws over them (see PixelScreen). A later owe_char or draw_char of the
// cell replaces what it owes. Cells outside the grid are ignored.
void owe_char(PixelScreen& screen, int row, int column, std::uint8_t code, int colour);

// owe_char for every cell of `rect` that is on the grid, each owing the glyph of its code in
// `cells` (rect.rows x rect.columns, row by row) in its attribute's foreground: a window's
// interior at the cost of its cells.
void owe_cells(PixelScreen& screen, const CellRect& rect, const TextCell* cells);

// Draws every glyph the screen owes: its pixels are then what drawing at once would have made.
void settle(PixelScreen& screen);

// Gives every cell of `rect` `colour`, keeping its glyph, by whole pixel rows; only where each
// cell is intact and shows the glyph of the code that `cells` gives it (row by row,
// rect.columns a row). Returns false, changing nothing, where any is not: then the caller
// draws the cells again.
bool recolour_cells(PixelScreen& screen, const CellRect& rect, const TextCell* cells, int colour);

// Moves the cells of `rect` up by one row, by whole pixel rows, leaving its bottom row as it
// was for the caller to draw; only where every cell is intact. Returns false, changing
// nothing, where any is not.
bool scroll_cells_up(PixelScreen& screen, const CellRect& rect);

// Sets the pixels of row `y` from x0 to x1 (both included, in either order, clipped to the
// screen) to `colour`, as PixelScreen::set of each would: a cell's pixels at a time, for the
// chart's horizontal lines.
void set_row(PixelScreen& screen, int y, int x0, int x1, int colour);

// What text cell (row, column) shows, for restore_cell: cell_width x cell_height bytes, row by
// row, appended to `out`; its shape is the caller's to keep. A cell that owes its glyph, or shows
// one intact, is told by that shape alone: nothing is drawn or copied for it, and its bytes are
// only a place (the page's build, for its size, draws and copies every cell).
void save_cell(PixelScreen& screen, int row, int column, std::vector<std::uint8_t>& out);

// Puts back what save_cell kept of the cell, from `saved` (as save_cell wrote it) and its
// `shape`: a glyph told by its shape is owed again (see owe_char). The cell is marked damaged
// where that changes it.
void restore_cell(PixelScreen& screen, int row, int column, const std::uint8_t* saved, const CellShape& shape);

// Copies into `to` the pixels of the cells of `from` that `cells` marks, as they are: for a
// device that keeps its own copy of what it showed. Neither screen's damage or shapes change.
void copy_cells(const PixelScreen& from, const Damage& cells, PixelScreen& to);

// Moves the whole screen up by one text row (14 pixels); the new bottom row is colour 0.
void scroll_up(PixelScreen& screen);
// Moves every cell up by one row; the new bottom row is spaces in light grey.
void scroll_up(TextScreen& screen);

}  // namespace pc
