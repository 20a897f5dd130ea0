#include "pc/screen.h"

#include <algorithm>
#include <cstring>

#include "pc/font.h"
#include "pc/palette.h"

namespace display {

namespace {

// Each glyph row byte spread over eight pixel bytes, 1 where a pixel is lit: times a colour,
// the row's eight pixels in that colour on black.
constexpr std::array<std::uint64_t, 256> spread_rows() {
    std::array<std::uint64_t, 256> rows{};
    for (int bits = 0; bits < 256; ++bits) {
        std::uint8_t bytes[8] = {};
        for (int dx = 0; dx < 8; ++dx) bytes[dx] = (bits & (0x80 >> dx)) ? 1 : 0;
        std::uint64_t row = 0;
        // In memory order, whatever the machine's byte order: byte dx is pixel dx.
        for (int dx = 7; dx >= 0; --dx) row = row << 8 | bytes[dx];
        rows[static_cast<std::size_t>(bits)] = row;
    }
    return rows;
}
constexpr std::array<std::uint64_t, 256> spread = spread_rows();

bool little_endian() {
    const std::uint16_t probe = 1;
    std::uint8_t first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

// The eight pixel bytes of a glyph row in `colour`, in memory order.
std::uint64_t glyph_row(std::uint8_t bits, int colour) {
    static const bool little = little_endian();
    std::uint64_t row = spread[bits] * static_cast<std::uint64_t>(colour);
    return little ? row : __builtin_bswap64(row);
}

}  // namespace

void clear(PixelScreen& screen) {
    if (std::any_of(screen.pixels.begin(), screen.pixels.end(), [](std::uint8_t p) { return p != 0; })) {
        screen.damage.mark_all();
    }
    screen.pixels.fill(0);
}

void clear(TextScreen& screen) { screen.cells.fill(TextCell{}); }

void draw_char(PixelScreen& screen, int row, int column, std::uint8_t code, int colour) {
    if (row < 0 || row >= text_rows || column < 0 || column >= text_columns) return;
    const Glyph& glyph = glyph_of(code);
    std::uint8_t* first = screen.pixels.data() + row * cell_height * screen_width + column * cell_width;
    bool changed = false;
    for (int dy = 0; dy < cell_height; ++dy) {
        const std::uint64_t pixels = glyph_row(glyph[dy], colour & 0x0F);
        std::uint8_t* at = first + dy * screen_width;
        std::uint64_t shown = 0;
        std::memcpy(&shown, at, sizeof shown);
        if (shown == pixels) continue;
        std::memcpy(at, &pixels, sizeof pixels);
        changed = true;
    }
    if (changed) screen.damage.mark(row, column);
}

void scroll_up(PixelScreen& screen) {
    const auto row_bytes = static_cast<long>(screen_width * cell_height);
    std::copy(screen.pixels.begin() + row_bytes, screen.pixels.end(), screen.pixels.begin());
    std::fill(screen.pixels.end() - row_bytes, screen.pixels.end(), 0);
    screen.damage.mark_all();
}

void scroll_up(TextScreen& screen) {
    std::copy(screen.cells.begin() + text_columns, screen.cells.end(), screen.cells.begin());
    std::fill(screen.cells.end() - text_columns, screen.cells.end(), TextCell{});
}

}  // namespace display
