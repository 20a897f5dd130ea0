// The text-window kit: framed windows over the screen's character cells, each keeping its own
// interior, output position and attribute, and the screen it covers until it is closed.
#include <algorithm>
#include <cstdarg>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "dos/format.h"
#include "dos/pending_drawing.h"
#include "dos/text_output.h"
#include "dos/window_record.h"
#include "pc/machine.h"

namespace dos {

// Code page 437's double-line box characters.
namespace box {
constexpr std::uint8_t top_left = 0xC9, horizontal = 0xCD, top_right = 0xBB;
constexpr std::uint8_t vertical = 0xBA, bottom_left = 0xC8, bottom_right = 0xBC;
}  // namespace box

bool defer_window_pixels = true;

namespace {

bool on_grid(int row, int column) {
    return row >= 0 && row < pc::text_rows && column >= 0 && column < pc::text_columns;
}

// Calls visit(screen row, screen column, frame row, frame column) for each frame cell on the grid.
template <typename Visit>
void for_each_frame_cell(const TextWindow& w, Visit visit) {
    for (int r = 0; r < w.frame_rows(); ++r) {
        for (int c = 0; c < w.frame_columns(); ++c) {
            if (on_grid(w.top + r, w.left + c)) visit(w.top + r, w.left + c, r, c);
        }
    }
}

void save_under(TextWindow& w) {
    pc::Machine& machine = pc::machine();
    for_each_frame_cell(w, [&](int row, int column, int, int) {
        w.saved_cells.push_back(machine.text.at(row, column));
        save_cell(machine.pixels, row, column, w.saved_pixels);  // its pixels, where its shape does not tell them
        w.saved_shapes.push_back(machine.pixels.shape(row, column));
    });
}

void restore_under(const TextWindow& w) {
    pc::Machine& machine = pc::machine();
    size_t cell = 0;
    for_each_frame_cell(w, [&](int row, int column, int, int) {
        machine.text.at(row, column) = w.saved_cells[cell];
        restore_cell(machine.pixels, row, column, w.saved_pixels.data() + cell * pc::cell_width * pc::cell_height,
                     w.saved_shapes[cell]);
        ++cell;
    });
}

std::uint8_t frame_char(const TextWindow& w, int r, int c) {
    const bool top = r == 0, bottom = r == w.frame_rows() - 1;
    const bool left = c == 0, right = c == w.frame_columns() - 1;
    if (top) return left ? box::top_left : right ? box::top_right : box::horizontal;
    if (bottom) return left ? box::bottom_left : right ? box::bottom_right : box::horizontal;
    return box::vertical;
}

void draw_frame(const TextWindow& w) {
    for_each_frame_cell(w, [&](int row, int column, int r, int c) {
        const bool edge = r == 0 || c == 0 || r == w.frame_rows() - 1 || c == w.frame_columns() - 1;
        if (edge) put_cell(row, column, frame_char(w, r, c), w.border_attribute);
    });
}

// Draws the interior's rows from `first_row` down.
void draw_interior(TextWindow& w, int first_row = 0) {
    for (int r = first_row; r < w.height; ++r) {
        for (int c = 0; c < w.width; ++c) {
            put_cell(w.top + 1 + r, w.left + 1 + c, w.cell(r, c).code, w.cell(r, c).attribute);
        }
    }
}

pc::CellRect interior_rect(const TextWindow& w) { return pc::CellRect{w.top + 1, w.left + 1, w.height, w.width}; }

// On the graphics screen, recolours the interior's pixels row by row where they still show what
// the kit drew; false where they do not (or in text mode), and then nothing is done.
bool recolour_interior(const TextWindow& w) {
    pc::Machine& machine = pc::machine();
    if (machine.mode != pc::Mode::graphics) return false;
    return recolour_cells(machine.pixels, interior_rect(w), w.interior.data(), foreground(w.attribute));
}

// Whether a change of the interior may leave its glyphs owed: on the graphics screen, where
// they are pixels to draw, and only when that is the kit's way.
bool may_defer() { return defer_window_pixels && pc::machine().mode == pc::Mode::graphics; }

// The interior's cells owe their glyphs to the screen, which draws them when they are read or
// drawn over (see pc::owe_char).
void owe_interior(TextWindow& w) { owe_cells(pc::machine().pixels, interior_rect(w), w.interior.data()); }

void scroll_interior(TextWindow& w) {
    if (w.interior.empty()) return;
    const auto row_cells = static_cast<long>(w.width);
    std::copy(w.interior.begin() + row_cells, w.interior.end(), w.interior.begin());
    std::fill(w.interior.end() - row_cells, w.interior.end(),
              pc::TextCell{' ', static_cast<std::uint8_t>(w.attribute)});
    if (may_defer()) {
        owe_interior(w);
        return;
    }
    // The screen's pixels move up by whole rows where they still show the interior.
    pc::Machine& machine = pc::machine();
    if (machine.mode == pc::Mode::graphics && scroll_cells_up(machine.pixels, interior_rect(w))) {
        draw_interior(w, w.height - 1);  // only the new bottom row
    } else {
        draw_interior(w);
    }
}

void write_char(TextWindow& w, char ch) {
    if (ch == '\n') {
        w.column = 0;
        if (w.row + 1 < w.height) {
            ++w.row;
        } else {
            scroll_interior(w);
        }
        return;
    }
    if (ch == '\r') {
        w.column = 0;
        return;
    }
    if (w.column < w.width && w.row < w.height) {
        w.cell(w.row, w.column) = pc::TextCell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(w.attribute)};
        const int row = w.top + 1 + w.row, column = w.left + 1 + w.column;
        if (may_defer()) {
            owe_char(pc::machine().pixels, row, column, static_cast<std::uint8_t>(ch), foreground(w.attribute));
        } else {
            put_cell(row, column, static_cast<std::uint8_t>(ch), w.attribute);
        }
        ++w.column;
    }
}

}  // namespace

TextWindow* wn_open(int, int row, int column, int width, int height, int text_attribute, int border_attribute) {
    TextWindow* w = allocate_window(std::max(width, 0), std::max(height, 0));
    if (!w) return nullptr;
    w->top = row;
    w->left = column;
    w->attribute = text_attribute;
    w->border_attribute = border_attribute;
    std::fill(w->interior.begin(), w->interior.end(), pc::TextCell{' ', static_cast<std::uint8_t>(text_attribute)});
    save_under(*w);
    draw_frame(*w);
    draw_interior(*w);
    return w;
}

int wn_printf(TextWindow* window, const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    for (const char ch : text) write_char(*window, ch);
    return 1;
}

int wn_natrib(TextWindow* window, int attribute) {
    // Every interior cell holds the window's attribute (opening, writing, scrolling and this verb
    // all give it): the same attribute again changes nothing, and marks nothing owed.
    if (attribute == window->attribute) return 1;
    window->attribute = attribute;
    for (pc::TextCell& cell : window->interior) cell.attribute = static_cast<std::uint8_t>(attribute);
    if (may_defer()) {
        owe_interior(*window);
    } else if (!recolour_interior(*window)) {
        draw_interior(*window);
    }
    return 1;
}

int wn_close(TextWindow* window) {
    restore_under(*window);  // puts back what the whole frame covers, owed glyphs or not
    delete window;
    return 1;
}

}  // namespace dos
