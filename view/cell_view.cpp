#include "view/cell_view.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>

#include "pc/cp437.h"
#include "pc/font.h"
#include "pc/small_sort.h"

namespace view {
namespace {

// Dot row of each of a cell's 14 pixel rows.
constexpr int dot_row_of[pc::cell_height] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3};

// One cell's pixels as masks, one per colour.
struct CellPixels {
    std::array<pc::Glyph, 16> masks{};  // masks[c]: the cell's pixels of colour c, in glyph layout
    std::array<int, 16> counts{};
    pc::Glyph lit{};
};

CellPixels read_cell(const pc::PixelScreen& screen, int row, int column) {
    CellPixels cell;
    for (int dy = 0; dy < pc::cell_height; ++dy) {
        const std::uint8_t* line = &screen.pixels[static_cast<size_t>((row * pc::cell_height + dy) * pc::screen_width +
                                                                      column * pc::cell_width)];
        std::uint64_t eight;
        std::memcpy(&eight, line, sizeof eight);
        if (eight == 0) continue;  // most rows of a chart are black
        for (int dx = 0; dx < pc::cell_width; ++dx) {
            const int colour = line[dx] & 0x0F;
            if (colour == 0) continue;
            const auto bit = static_cast<std::uint8_t>(0x80 >> dx);
            cell.masks[colour][dy] |= bit;
            cell.lit[dy] |= bit;
            ++cell.counts[colour];
        }
    }
    return cell;
}

// Set bits of each byte, from a table: std::popcount of a byte is a library call on a processor
// that may lack the instruction.
constexpr std::array<std::uint8_t, 256> bits_set = [] {
    std::array<std::uint8_t, 256> table{};
    for (int value = 0; value < 256; ++value)
        table[value] = static_cast<std::uint8_t>(std::popcount(static_cast<unsigned>(value)));
    return table;
}();

int pixel_count(const pc::Glyph& mask) {
    int count = 0;
    for (std::uint8_t row : mask) count += bits_set[row];
    return count;
}

// Each glyph's pixel count, counted once.
const std::array<int, 256>& glyph_pixel_counts() {
    static const std::array<int, 256> counts = [] {
        std::array<int, 256> table{};
        for (int code = 0; code < 256; ++code) table[code] = pixel_count(pc::glyph_of(static_cast<std::uint8_t>(code)));
        return table;
    }();
    return counts;
}

// A glyph that `shown` pixels could be part of, with the rest of it under `covering` pixels of
// other colours; at most a quarter of the glyph may be hidden, so that a stray pixel or two of
// a line does not read as a character.
std::optional<std::uint8_t> partly_covered_glyph(const pc::Glyph& shown, const pc::Glyph& covering) {
    const auto& counts = glyph_pixel_counts();
    std::optional<std::uint8_t> best;
    int best_hidden = 0;
    for (int code = 1; code < 256; ++code) {
        const pc::Glyph& glyph = pc::glyph_of(static_cast<std::uint8_t>(code));
        int hidden = 0;
        bool fits = true;
        for (int dy = 0; dy < pc::cell_height && fits; ++dy) {
            fits = (shown[dy] & ~glyph[dy]) == 0 && (glyph[dy] & ~(shown[dy] | covering[dy])) == 0;
            hidden += bits_set[static_cast<std::uint8_t>(glyph[dy] & ~shown[dy])];
        }
        if (!fits || hidden * 4 > counts[code]) continue;
        if (!best || hidden < best_hidden) {
            best = static_cast<std::uint8_t>(code);
            best_hidden = hidden;
        }
    }
    return best;
}

std::optional<ViewCell> as_glyph(const CellPixels& cell, int colour) {
    const pc::Glyph& shown = cell.masks[colour];
    pc::Glyph covering{};
    for (int dy = 0; dy < pc::cell_height; ++dy) covering[dy] = cell.lit[dy] & ~shown[dy];
    std::optional<std::uint8_t> code = pc::code_of_glyph(shown);
    if (!code && pixel_count(covering) > 0) code = partly_covered_glyph(shown, covering);
    if (!code || *code == ' ') return std::nullopt;
    return ViewCell{pc::cp437_to_unicode(*code), static_cast<std::uint8_t>(colour)};
}

ViewCell as_braille(const CellPixels& cell, int main_colour) {
    std::uint8_t dots = 0;
    for (int dy = 0; dy < pc::cell_height; ++dy) {
        if (cell.lit[dy] & 0xF0) dots |= braille_dot[dot_row_of[dy]][0];
        if (cell.lit[dy] & 0x0F) dots |= braille_dot[dot_row_of[dy]][1];
    }
    return ViewCell{braille_blank + dots, static_cast<std::uint8_t>(main_colour)};
}

ViewCell view_cell(const pc::PixelScreen& screen, int row, int column) {
    const CellPixels cell = read_cell(screen, row, column);
    // Colours by pixel count, most first; ties go to the lower colour number.
    std::array<int, 15> order{};
    for (int i = 0; i < 15; ++i) order[i] = i + 1;
    pc::small_stable_sort(order.begin(), order.end(), [&](int a, int b) { return cell.counts[a] > cell.counts[b]; });
    if (cell.counts[order[0]] == 0) return ViewCell{};
    for (const int colour : order) {
        if (cell.counts[colour] == 0) break;
        if (const auto glyph = as_glyph(cell, colour)) return *glyph;
    }
    return as_braille(cell, order[0]);
}

}  // namespace

CellView view_cells(const pc::PixelScreen& screen) {
    CellView view;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            view[row * pc::text_columns + column] = view_cell(screen, row, column);
        }
    }
    return view;
}

void update_cells(CellView& view, const pc::PixelScreen& screen, const pc::Damage& damage) {
    if (!damage.any()) return;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            if (damage.at(row, column)) view[row * pc::text_columns + column] = view_cell(screen, row, column);
        }
    }
}

CellView view_cells(const pc::TextScreen& screen) {
    CellView view;
    for (size_t i = 0; i < view.size(); ++i) {
        const pc::TextCell& cell = screen.cells[i];
        const char32_t ch = cell.code == 0 ? U' ' : pc::cp437_to_unicode(cell.code);
        view[i] = ch == U' ' ? ViewCell{} : ViewCell{ch, static_cast<std::uint8_t>(cell.attribute & 0x0F)};
    }
    return view;
}

CellView view_cells(const pc::Frame& frame) {
    return frame.mode == pc::Mode::graphics ? view_cells(frame.pixels) : view_cells(frame.text);
}

}  // namespace view
