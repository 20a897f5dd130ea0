#include "pc/screen.h"

#include <algorithm>
#include <bitset>
#include <cstring>

#include "pc/font.h"
#include "pc/palette.h"

namespace pc {

namespace {

// Each glyph row byte spread over eight pixel bytes, 1 where a pixel is lit: times a colour,
// the row's eight pixels in that colour on black.
constexpr std::array<std::uint64_t, 256> spread_rows() {
    std::array<std::uint64_t, 256> rows{};
    for (int bits = 0; bits < 256; ++bits) {
        std::uint8_t bytes[8] = {};
        // The top bit is the leftmost pixel: 0xC0 lights dx 0 and 1, and the row becomes 0x0101.
        for (int dx = 0; dx < 8; ++dx) bytes[dx] = (bits & (0x80 >> dx)) ? 1 : 0;
        std::uint64_t row = 0;
        // In memory order, whatever the machine's byte order: byte dx is pixel dx.
        for (int dx = 7; dx >= 0; --dx) row = row << 8 | bytes[dx];
        rows[static_cast<std::size_t>(bits)] = row;
    }
    return rows;
}
constexpr std::array<std::uint64_t, 256> spread = spread_rows();

// Copies the byte at the lowest address of a 16-bit 1: it is 1 where the low byte comes first, 0
// otherwise.
bool little_endian() {
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The eight pixel bytes of a glyph row in `colour`, in memory order.
std::uint64_t glyph_row(std::uint8_t bits, int colour) {
    static const bool little = little_endian();
    // Each byte of the spread row is 0 or 1, so a colour up to 255 cannot carry into the next
    // pixel: 0x0101 times 7 is 0x0707.
    std::uint64_t row = spread[bits] * static_cast<std::uint64_t>(colour);
    // The table has pixel 0 in the low byte, which lands first in memory only on a little-endian
    // machine; elsewhere the bytes are swapped.
    return little ? row : __builtin_bswap64(row);
}

// Each lit pixel of the span becomes `colour`. Bound and colour are values, not references,
// so that the compiler can do many pixels an instruction.
void recolour_span(std::uint8_t* span, int width, std::uint8_t colour) {
    for (int x = 0; x < width; ++x) span[x] = span[x] != 0 ? colour : 0;
}

// A cleared cell is a space in any colour; colour 0 stands for that.
constexpr CellShape blank_shape{' ', 0, true};

// An owed cell counts as not intact, so callers settle the rectangle before asking. The rectangle
// must already be known to lie on the grid.
bool all_intact(const PixelScreen& screen, const CellRect& rect) {
    for (int r = 0; r < rect.rows; ++r) {
        for (int c = 0; c < rect.columns; ++c) {
            if (!screen.shape(rect.top + r, rect.left + c).intact) return false;
        }
    }
    return true;
}

// Empty rectangles are refused too. Five rows from row 20 just fit (25 <= 25), six do not.
bool inside_grid(const CellRect& rect) {
    return rect.top >= 0 && rect.left >= 0 && rect.rows > 0 && rect.columns > 0 && rect.top + rect.rows <= text_rows &&
           rect.left + rect.columns <= text_columns;
}

// There is no bounds check: column 80 of row 0 would quietly be column 0 of row 1.
CellShape& shape_at(PixelScreen& screen, int row, int column) {
    return screen.shapes[static_cast<std::size_t>(row * text_columns + column)];
}

// Cancels what the cell owes: it is about to be drawn over whole.
void forgive(PixelScreen& screen, int row, int column) { shape_at(screen, row, column).owed = false; }

// Draws the glyph into the cell's pixels, a row of eight at a time; whether any changed.
bool paint_glyph(PixelScreen& screen, int row, int column, std::uint8_t code, std::uint8_t colour) {
    const Glyph& glyph = glyph_of(code);
    // The cell's top-left pixel: row 2, column 3 starts at 2 * 14 * 640 + 3 * 8 = 17944.
    std::uint8_t* first = screen.pixels.data() + row * cell_height * screen_width + column * cell_width;
    bool changed = false;
    for (int dy = 0; dy < cell_height; ++dy) {
        const std::uint64_t pixels = glyph_row(glyph[dy], colour);
        std::uint8_t* at = first + dy * screen_width;
        std::uint64_t shown = 0;
        std::memcpy(&shown, at, sizeof shown);
        // Equal rows are not stored, so the result tells the caller whether the cell needs marking
        // as damaged.
        if (shown == pixels) continue;
        std::memcpy(at, &pixels, sizeof pixels);
        changed = true;
    }
    return changed;
}

// Draws what the cells of `rect` owe, before they are moved or recoloured.
void settle_rect(PixelScreen& screen, const CellRect& rect) {
    // The flag is not cleared after the loop, because cells outside the rectangle may still owe.
    if (!screen.may_owe) return;
    for (int r = 0; r < rect.rows; ++r) {
        for (int c = 0; c < rect.columns; ++c) settle_cell(screen, rect.top + r, rect.left + c);
    }
}

}  // namespace

void settle_cell(PixelScreen& screen, int row, int column) {
    // A reference to the stored record: forgive clears only its owed flag, so code and colour are
    // still there to paint from.
    CellShape& shape = shape_at(screen, row, column);
    if (!shape.owed) return;
    forgive(screen, row, column);
    // The cell was marked damaged when it came to owe the glyph.
    paint_glyph(screen, row, column, shape.code, shape.colour);
    // Only now do the pixels match the record; owe_cells had stored it as not intact.
    shape.intact = true;
}

void settle(PixelScreen& screen) {
    if (!screen.may_owe) return;
    // Cells are numbered row by row: cell 163 is row 2, column 3.
    for (int cell = 0; cell < text_rows * text_columns; ++cell)
        settle_cell(screen, cell / text_columns, cell % text_columns);
    // Valid only after the pass over the whole grid. Until then the flag may be true with nothing
    // owed, which costs a scan but loses no glyph.
    screen.may_owe = false;
}

// owe_cells of one cell, without its rectangle's clipping and spans: text written on the
// graphics screen comes a cell at a time.
void owe_char(PixelScreen& screen, int row, int column, std::uint8_t code, int colour) {
    if (row < 0 || row >= text_rows || column < 0 || column >= text_columns) return;
    screen.may_owe = true;
    shape_at(screen, row, column) = CellShape{code, static_cast<std::uint8_t>(colour & 0x0F), false, true};
    screen.damage.mark(row, column);
}

void owe_cells(PixelScreen& screen, const CellRect& rect, const TextCell* cells) {
    const int first_row = std::max(rect.top, 0), last_row = std::min(rect.top + rect.rows, text_rows);
    const int first_column = std::max(rect.left, 0), last_column = std::min(rect.left + rect.columns, text_columns);
    if (first_row >= last_row || first_column >= last_column) return;  // none of it on the grid
    screen.may_owe = true;
    for (int row = first_row; row < last_row; ++row) {
        // Clipping does not change the layout of `cells`, which is indexed by the full rectangle.
        // With left -2 and 5 columns, screen columns 0 to 2 take entries 2 to 4 of the row.
        const TextCell* from = cells + (row - rect.top) * rect.columns;
        CellShape* shapes = &shape_at(screen, row, 0);
        for (int column = first_column; column < last_column; ++column) {
            const TextCell& cell = from[column - rect.left];
            // The old record is dropped and the cell is not intact, because its pixels still show
            // what was there before. The attribute's upper four bits are ignored.
            shapes[column] = CellShape{cell.code, static_cast<std::uint8_t>(cell.attribute & 0x0F), false, true};
        }
        // Marked without comparing, as the pixels are not looked at here, and settle_cell will not
        // mark the cell later.
        screen.damage.mark_span(row, first_column, last_column - first_column);
    }
}

namespace {

// Whether any pixel of the screen is lit: eight at a time, and a row of them before each test,
// so that the loop runs many pixels an instruction (a byte at a time, this scan alone cost more
// than drawing a whole new chart).
bool any_lit(const PixelScreen& screen) {
    if constexpr (small_build) return std::any_of(screen.pixels.begin(), screen.pixels.end(), [](auto p) { return p; });
    constexpr std::size_t block = screen_width;
    const std::uint8_t* pixels = screen.pixels.data();
    for (std::size_t start = 0; start < sizeof screen.pixels; start += block) {
        std::uint64_t lit = 0;
        for (std::size_t at = start; at < start + block; at += sizeof lit) {
            std::uint64_t eight;
            std::memcpy(&eight, pixels + at, sizeof eight);
            lit |= eight;
        }
        if (lit) return true;
    }
    return false;
}

}  // namespace

void clear(PixelScreen& screen) {
    // A screen already black is left as it is: only what it owes is dropped, and that was
    // marked damaged when it came to be owed.
    if (any_lit(screen)) {
        screen.damage.mark_all();
        screen.pixels.fill(0);
    }
    screen.shapes.fill(blank_shape);
    screen.may_owe = false;
}

void clear(TextScreen& screen) { screen.cells.fill(TextCell{}); }

void draw_char(PixelScreen& screen, int row, int column, std::uint8_t code, int colour) {
    if (row < 0 || row >= text_rows || column < 0 || column >= text_columns) return;
    // Must come before the early return and the painting, or a later settle would draw the old
    // owed glyph over this one.
    forgive(screen, row, column);
    const CellShape& shown = screen.shape(row, column);
    if (shown.intact && shown.code == code && shown.colour == (colour & 0x0F)) return;  // already there
    if (paint_glyph(screen, row, column, code, static_cast<std::uint8_t>(colour & 0x0F)))
        screen.damage.mark(row, column);
    // Recorded even when no pixel changed: other drawing may have left the same pixels but made
    // the cell unknown.
    shape_at(screen, row, column) = CellShape{code, static_cast<std::uint8_t>(colour & 0x0F), true};
}

bool recolour_cells(PixelScreen& screen, const CellRect& rect, const TextCell* cells, int colour) {
    if (!inside_grid(rect)) return false;
    settle_rect(screen, rect);
    const auto new_colour = static_cast<std::uint8_t>(colour & 0x0F);
    std::bitset<text_rows> rows_to_recolour;
    for (int r = 0; r < rect.rows; ++r) {
        for (int c = 0; c < rect.columns; ++c) {
            const CellShape& shape = screen.shape(rect.top + r, rect.left + c);
            // Every cell is checked before the first is recoloured, so a mismatch in the last one
            // leaves all colours as they were. Owed glyphs have been drawn by then.
            if (!shape.intact || shape.code != cells[r * rect.columns + c].code) return false;
            // Codes 0 and space count as having nothing to recolour, so a row of only these needs
            // no pixel work and no damage.
            if (shape.colour != new_colour && shape.code != ' ' && shape.code != 0) rows_to_recolour[r] = true;
        }
    }
    const int width = rect.columns * cell_width;
    for (int r = 0; r < rect.rows; ++r) {
        // The record changes even in skipped rows, so that draw_char later finds a space in the
        // new colour already there.
        for (int c = 0; c < rect.columns; ++c) shape_at(screen, rect.top + r, rect.left + c).colour = new_colour;
        if (!rows_to_recolour[r]) continue;
        for (int y = (rect.top + r) * cell_height; y < (rect.top + r + 1) * cell_height; ++y) {
            recolour_span(screen.pixels.data() + y * screen_width + rect.left * cell_width, width, new_colour);
        }
        for (int c = 0; c < rect.columns; ++c) screen.damage.mark(rect.top + r, rect.left + c);
    }
    return true;
}

bool scroll_cells_up(PixelScreen& screen, const CellRect& rect) {
    if (!inside_grid(rect)) return false;
    settle_rect(screen, rect);
    if (!all_intact(screen, rect)) return false;
    const auto span = static_cast<std::size_t>(rect.columns * cell_width);
    std::uint8_t* first = screen.pixels.data() + rect.top * cell_height * screen_width + rect.left * cell_width;
    // Going downward, each pixel row is read before the copy 14 rows further on overwrites it. A
    // rectangle of 3 rows copies 28 pixel rows; one of a single row copies none and still
    // succeeds.
    for (int y = 0; y < (rect.rows - 1) * cell_height; ++y) {
        std::uint8_t* to = first + y * screen_width;
        const std::uint8_t* from = to + cell_height * screen_width;
        // Eight pixels a copy: spans are whole cells, and a row never overlaps another.
        for (std::size_t x = 0; x < span; x += cell_width) std::memcpy(to + x, from + x, cell_width);
    }
    for (int r = 0; r + 1 < rect.rows; ++r) {
        for (int c = 0; c < rect.columns; ++c) {
            // The record moves with its pixels, also from the top down. The bottom row keeps both,
            // so its record stays true until the caller draws there.
            shape_at(screen, rect.top + r, rect.left + c) = screen.shape(rect.top + r + 1, rect.left + c);
            screen.damage.mark(rect.top + r, rect.left + c);
        }
    }
    return true;
}

namespace {

// Whether a cell's shape tells its pixels: the glyph it owes, or the one it shows intact. Never
// on the page, whose first visit pays for every byte of code: there each cell keeps its pixels.
bool told_by_shape(const CellShape& shape) { return !small_build && (shape.owed || shape.intact); }

}  // namespace

void save_cell(PixelScreen& screen, int row, int column, std::vector<std::uint8_t>& out) {
    if (told_by_shape(screen.shape(row, column))) {
        out.resize(out.size() + cell_width * cell_height);  // its place, which restore_cell never reads
        return;
    }
    settle_cell(screen, row, column);
    const std::uint8_t* first = screen.pixels.data() + row * cell_height * screen_width + column * cell_width;
    for (int dy = 0; dy < cell_height; ++dy)
        out.insert(out.end(), first + dy * screen_width, first + dy * screen_width + cell_width);
}

void copy_cells(const PixelScreen& from, const Damage& cells, PixelScreen& to) {
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            // Nothing is settled here, as `from` is const: an owed cell is copied with its old
            // pixels.
            if (!cells.at(row, column)) continue;
            for (int y = row * cell_height; y < (row + 1) * cell_height; ++y) {
                const auto at = static_cast<std::size_t>(y * screen_width + column * cell_width);
                std::memcpy(to.pixels.data() + at, from.pixels.data() + at, cell_width);
            }
        }
    }
}

void set_row(PixelScreen& screen, int y, int x0, int x1, int colour) {
    if (y < 0 || y >= screen_height) return;
    if (x0 > x1) std::swap(x0, x1);
    x0 = std::max(x0, 0);
    x1 = std::min(x1, screen_width - 1);
    const int row = y / cell_height;
    const auto value = static_cast<std::uint8_t>(colour);
    std::uint8_t* pixels = screen.pixels.data() + y * screen_width;
    for (int x = x0; x <= x1;) {
        const int column = x / cell_width, end = std::min(x1 + 1, (column + 1) * cell_width);
        settle_cell(screen, row, column);
        bool changed = false;
        for (; x < end; ++x) {
            changed |= pixels[x] != value;
            pixels[x] = value;
        }
        if (!changed) continue;
        screen.damage.mark(row, column);
        shape_at(screen, row, column).intact = false;
    }
}

void restore_cell(PixelScreen& screen, int row, int column, const std::uint8_t* saved, const CellShape& shape) {
    if (told_by_shape(shape)) {
        const CellShape& now = screen.shape(row, column);
        const bool same = now.code == shape.code && now.colour == shape.colour && told_by_shape(now);
        if (!same) owe_char(screen, row, column, shape.code, shape.colour);
        return;
    }
    forgive(screen, row, column);
    std::uint8_t* first = screen.pixels.data() + row * cell_height * screen_width + column * cell_width;
    bool changed = false;
    for (int dy = 0; dy < cell_height; ++dy) {
        std::uint8_t* at = first + dy * screen_width;
        if (std::memcmp(at, saved + dy * cell_width, cell_width) == 0) continue;
        std::memcpy(at, saved + dy * cell_width, cell_width);
        changed = true;
    }
    if (changed) screen.damage.mark(row, column);
    shape_at(screen, row, column) = shape;
}

void scroll_up(PixelScreen& screen) {
    // Pixels and records are shifted separately below, so they must agree first.
    settle(screen);
    const auto row_bytes = static_cast<long>(screen_width * cell_height);
    // Copying forward is right for this overlap, since the destination starts before the source;
    // the same holds for the shapes.
    std::copy(screen.pixels.begin() + row_bytes, screen.pixels.end(), screen.pixels.begin());
    std::fill(screen.pixels.end() - row_bytes, screen.pixels.end(), 0);
    std::copy(screen.shapes.begin() + text_columns, screen.shapes.end(), screen.shapes.begin());
    std::fill(screen.shapes.end() - text_columns, screen.shapes.end(), blank_shape);
    screen.damage.mark_all();
}

void scroll_up(TextScreen& screen) {
    std::copy(screen.cells.begin() + text_columns, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - text_columns, screen.cells.end(), TextCell{});
}

}  // namespace pc
