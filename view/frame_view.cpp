/*
 * Turns a frame into pixels or into UTF-8 text, the text by way of the cell view, so that a
 * graphics screen can be written as characters too.
 */
#include "view/frame_view.h"

#include "pc/utf8.h"

namespace view {

void draw_frame_pixels(const pc::Frame& frame, pc::PixelScreen& pixels) {
    if (frame.mode == pc::Mode::graphics) {
        pixels = frame.pixels;
        return;
    }
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            const pc::TextCell& cell = frame.text.at(row, column);
            // Only the low four attribute bits pass as the colour, so a cell's background is not
            // drawn.
            draw_char(pixels, row, column, cell.code, cell.attribute & 0x0F);
        }
    }
}

std::string frame_text(const pc::Frame& frame) { return cells_text(view_cells(frame)); }

std::string cells_text(const CellView& cells) {
    std::string text;
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            pc::append_utf8(text, cells[row * pc::text_columns + column].ch);
        }
        text += '\n';
    }
    return text;
}

}  // namespace view
