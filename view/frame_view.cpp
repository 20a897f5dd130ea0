#include "view/frame_view.h"

#include "view/utf8.h"

namespace display {

PixelScreen frame_pixels(const Frame& frame) {
    if (frame.mode == Mode::graphics) return frame.pixels;
    PixelScreen pixels;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            const TextCell& cell = frame.text.at(row, column);
            draw_char(pixels, row, column, cell.code, cell.attribute & 0x0F);
        }
    }
    return pixels;
}

std::string frame_text(const Frame& frame) { return cells_text(view_cells(frame)); }

std::string cells_text(const CellView& cells) {
    std::string text;
    for (int row = 0; row < text_rows; ++row) {
        for (int column = 0; column < text_columns; ++column) {
            append_utf8(text, cells[row * text_columns + column].ch);
        }
        text += '\n';
    }
    return text;
}

}  // namespace display
