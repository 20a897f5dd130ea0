#include "device/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>

#include "pc/palette.h"
#include "pc/utf8.h"
#include "view/ascii.h"
#include "view/braille.h"

namespace device::terminal {
namespace {

// ANSI colour number of each EGA colour: the two orders differ in where blue and red stand.
constexpr int ansi_of_ega[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

bool same(const view::ViewCell& a, const view::ViewCell& b) {
    return a.ch == b.ch && (a.ch == U' ' || a.colour == b.colour);
}

std::string csi(int n, char final) { return "\x1b[" + (n == 1 ? std::string() : std::to_string(n)) + final; }

std::string absolute_move(int row, int column) {
    if (column == 0) return row == 0 ? "\x1b[H" : "\x1b[" + std::to_string(row + 1) + "H";
    return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(column + 1) + "H";
}

void keep_shorter(std::string& best, std::string candidate) {
    if (candidate.size() < best.size()) best = std::move(candidate);
}

// The escape sequence that sets the foreground to palette colour `colour`.
std::string foreground_sequence(ColourMode mode, int colour) {
    if (mode == ColourMode::none) return "";
    if (mode == ColourMode::ansi16) return "\x1b[" + std::to_string(ansi_of_ega[colour]) + "m";
    const pc::Rgb& rgb = pc::ega_palette[colour];
    return "\x1b[38;2;" + std::to_string(rgb.r) + ";" + std::to_string(rgb.g) + ";" + std::to_string(rgb.b) + "m";
}

// Row `row` of `cells`.
std::array<view::ViewCell, pc::text_columns> row_of(const view::CellView& cells, int row) {
    std::array<view::ViewCell, pc::text_columns> out{};
    std::copy_n(cells.begin() + row * pc::text_columns, pc::text_columns, out.begin());
    return out;
}

// Without colours, cells that differ only in colour look the same: all count as colour 0.
view::CellView without_colours(const view::CellView& cells) {
    view::CellView plain = cells;
    for (view::ViewCell& cell : plain) cell.colour = 0;
    return plain;
}

}  // namespace

// The cells from..to-1 of a row written out again, if they can be without a colour change and
// hold no braille (see render): often shorter than a cursor movement over them. Empty when they
// cannot.
std::string TerminalRenderer::gap_bytes(const view::CellView& cells, int row, int from, int to) const {
    std::string out;
    for (int column = from; column < to; ++column) {
        const view::ViewCell& cell = cells[row * pc::text_columns + column];
        if ((cell.ch != U' ' && cell.colour != colour_) || view::is_braille(cell.ch)) return {};
        put(out, cell.ch);
    }
    return out;
}

void TerminalRenderer::put(std::string& out, char32_t ch) const {
    if (characters_ == CharacterSet::ascii) {
        out += view::ascii_of(ch);
    } else {
        pc::append_utf8(out, ch);
    }
}

void TerminalRenderer::move_to(std::string& out, const view::CellView& cells, int row, int column, Piece piece) {
    const bool gap_allowed = piece == Piece::any;
    if (cursor_.row == row && cursor_.column == column) {
        // Already there, but in the middle of a piece: a braille run must begin one of its own.
        if (piece == Piece::fresh && piece_open_) {
            out += column > 0 ? "\b\x1b[C" : "\r";
            piece_open_ = false;
        }
        return;
    }
    piece_open_ = false;
    std::string best = absolute_move(row, column);
    if (cursor_.row >= 0 && cursor_.row <= row) {
        // Straight down by line feeds (or one sequence), then along the row.
        const int down = row - cursor_.row;
        std::string vertical = down == 0   ? ""
                               : down <= 3 ? std::string(static_cast<size_t>(down), '\n')
                                           : csi(down, 'B');
        const int across = column - cursor_.column;
        if (across > 0) {
            keep_shorter(best, vertical + csi(across, 'C'));
            const std::string gap = gap_allowed ? gap_bytes(cells, row, cursor_.column, column) : "";
            if (!gap.empty()) keep_shorter(best, vertical + gap);
        } else if (across < 0) {
            keep_shorter(best, vertical + csi(-across, 'D'));
            keep_shorter(best, vertical + "\r" + (column == 0 ? "" : csi(column, 'C')));
            if (-across <= 3) keep_shorter(best, vertical + std::string(static_cast<size_t>(-across), '\b'));
        } else {
            keep_shorter(best, vertical);
        }
    }
    out += best;
    cursor_ = {row, column};
}

void TerminalRenderer::write_cell(std::string& out, const view::CellView& cells, int row, int column, Piece piece) {
    const view::ViewCell& cell = cells[row * pc::text_columns + column];
    move_to(out, cells, row, column, piece);
    if (cell.ch != U' ' && cell.colour != colour_) {
        out += foreground_sequence(mode_, cell.colour);
        colour_ = cell.colour;
    }
    put(out, cell.ch);
    piece_open_ = true;
    shown_[row * pc::text_columns + column] = cell;
    // At the last column the cursor stays put (autowrap is off) or waits to wrap: either way its
    // next position is best not assumed.
    cursor_ = column + 1 < pc::text_columns ? Cursor{row, column + 1} : Cursor{};
}

std::string TerminalRenderer::rest_at(int row) {
    std::string out;
    move_to(out, shown_, row, 0, Piece::fresh);
    piece_open_ = false;
    return out;
}

std::string TerminalRenderer::render(const view::CellView& coloured) {
    const view::CellView& cells = mode_ == ColourMode::none ? without_colours(coloured) : coloured;
    std::string out;
    if (!valid_) {
        // Black everywhere, then only what is not blank.
        out += mode_ == ColourMode::truecolor ? "\x1b[0;48;2;0;0;0m\x1b[2J"
               : mode_ == ColourMode::ansi16  ? "\x1b[0;40m\x1b[2J"
                                              : "\x1b[0m\x1b[2J";
        shown_.fill(view::ViewCell{});
        cursor_ = {};
        piece_open_ = false;
        colour_ = -1;
        valid_ = true;
    }
    // A run of non-blank cells that holds braille is written from its first cell, in one piece,
    // as far as it holds a change (or reaches past where the run ended before), and no braille is
    // written as part of a piece that started elsewhere: a terminal that lays out a piece by its
    // braille font's own advance (QTerminal) then shows each dot where a painting of the whole
    // screen would. A run whose first cell is new (it grew, shrank at its start, or was split) is
    // written whole. Other cells that changed are written each where it stands.
    for (int row = 0; row < pc::text_rows; ++row) {
        const view::ViewCell* now = &cells[row * pc::text_columns];
        const std::array<view::ViewCell, pc::text_columns> before = row_of(shown_, row);
        const auto blank = [](const view::ViewCell& cell) { return cell.ch == U' '; };
        for (int column = 0; column < pc::text_columns;) {
            if (blank(now[column])) {
                if (!same(now[column], before[column])) write_cell(out, cells, row, column, Piece::any);
                ++column;
                continue;
            }
            const int start = column;
            int end = start;
            bool braille = false;
            for (; end < pc::text_columns && !blank(now[end]); ++end)
                braille = braille || view::is_braille(now[end].ch);
            const bool same_start = (start == 0 || blank(before[start - 1])) && !blank(before[start]);
            int old_end = start;
            while (same_start && old_end < pc::text_columns && !blank(before[old_end])) ++old_end;
            int last = same_start ? start - 1 : end - 1;
            for (int c = start; same_start && c < end; ++c) {
                if (!same(now[c], before[c]) || c >= old_end) last = c;
            }
            for (int c = start; c < end; ++c) {
                // A braille run's piece starts at its first cell, not at a gap written before it.
                if (braille ? c <= last : !same(now[c], before[c])) {
                    write_cell(out, cells, row, c, !braille ? Piece::any : c == start ? Piece::fresh : Piece::same);
                }
            }
            column = end;
        }
    }
    return out;
}

}  // namespace device::terminal
