// The terminal renderer's bytes, played into a real terminal emulator, show the cell view of
// each frame of a run, in both colour modes.
#include "device/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pc/palette.h"
#include "tests/device/recording_device.h"
#include "tests/device/terminal/vterm_terminal.h"

namespace {

using device::terminal::ColourMode;

constexpr int ansi_index_of_ega[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

// "" when the terminal shows `want`, else the first cell where it does not.
std::string compare(const VtermTerminal& terminal, const view::CellView& want, ColourMode mode) {
    for (int row = 0; row < pc::text_rows; ++row) {
        for (int column = 0; column < pc::text_columns; ++column) {
            const view::ViewCell& expected = want[row * pc::text_columns + column];
            const VtermTerminal::Cell got = terminal.cell(row, column);
            const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column);
            if (got.ch != expected.ch) return where + ": character differs";
            if (expected.ch == U' ') continue;
            bool colour_ok = false;
            if (mode == ColourMode::ansi16) {
                colour_ok = VTERM_COLOR_IS_INDEXED(&got.fg) && got.fg.indexed.idx == ansi_index_of_ega[expected.colour];
            } else {
                const pc::Rgb& rgb = pc::ega_palette[expected.colour];
                colour_ok = VTERM_COLOR_IS_RGB(&got.fg) && got.fg.rgb.red == rgb.r && got.fg.rgb.green == rgb.g &&
                            got.fg.rgb.blue == rgb.b;
            }
            if (!colour_ok) return where + ": colour differs";
        }
    }
    return "";
}

class TerminalRendering : public ::testing::TestWithParam<ColourMode> {};

TEST_P(TerminalRendering, EveryFrameOfARunShowsAsItsCellView) {
    const auto frames = frames_of("1111222x12222222222222222222222222222222222222222223");
    ASSERT_GT(frames.size(), 45u);
    VtermTerminal terminal;
    device::terminal::TerminalRenderer renderer(GetParam());
    for (size_t i = 0; i < frames.size(); ++i) {
        terminal.feed(renderer.render(frames[i]));
        ASSERT_EQ(compare(terminal, frames[i], GetParam()), "") << "frame " << i;
    }
}

TEST_P(TerminalRendering, OnlyChangedCellsAreSentAndNothingWhenNothingChanged) {
    const auto frames = frames_of("1");
    ASSERT_EQ(frames.size(), 2u);
    device::terminal::TerminalRenderer renderer(GetParam());
    const std::string first = renderer.render(frames[0]);
    const std::string second = renderer.render(frames[1]);
    EXPECT_LT(second.size() * 10, first.size());
    EXPECT_EQ(renderer.render(frames[1]), "");
    renderer.invalidate();
    VtermTerminal terminal;
    terminal.feed("garbage on the screen\r\n\x1b[31mmore");
    terminal.feed(renderer.render(frames[1]));
    EXPECT_EQ(compare(terminal, frames[1], GetParam()), "");
}

// Where each braille character of `bytes` was written from: the column at which the piece it is
// part of began (the last cursor movement), and whether a space came before it in that piece.
// A terminal that lays a piece out by the braille font's own advance places it by these.
struct Written {
    int row, column, piece_start;
    bool after_space;
};
struct Pen {
    int row = 0, column = 0, start = 0;  // where the cursor is, and where its piece began
    bool space = false;
};
std::vector<Written> braille_written(const std::string& bytes, Pen& pen) {
    std::vector<Written> out;
    int &row = pen.row, &column = pen.column, &start = pen.start;  // not a structured binding: clang 14
    bool& space = pen.space;                                       // cannot capture one in a lambda
    const auto moved = [&] { start = column, space = false; };
    for (size_t at = 0; at < bytes.size();) {
        const unsigned char byte = static_cast<unsigned char>(bytes[at]);
        if (byte == 0x1b && at + 1 < bytes.size() && bytes[at + 1] == '[') {
            size_t end = at + 2;
            while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
            const std::string parameters = bytes.substr(at + 2, end - at - 2);
            const int n = parameters.empty() ? 1 : std::atoi(parameters.c_str());
            switch (bytes[end]) {
                case 'H': {
                    const size_t semicolon = parameters.find(';');
                    row = parameters.empty() ? 0 : std::atoi(parameters.c_str()) - 1;
                    column = semicolon == std::string::npos ? 0 : std::atoi(parameters.c_str() + semicolon + 1) - 1;
                    moved();
                    break;
                }
                case 'C':
                    column += n, moved();
                    break;
                case 'D':
                    column -= n, moved();
                    break;
                case 'B':
                    row += n, moved();
                    break;
                default:
                    break;  // colours and clearing move nothing
            }
            at = end + 1;
        } else if (byte == '\n') {
            ++row, moved(), ++at;
        } else if (byte == '\r') {
            column = 0, moved(), ++at;
        } else if (byte == '\b') {
            --column, moved(), ++at;
        } else {
            const size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
            // U+2800 to U+28FF: E2 A0 80 to E2 A3 BF.
            const auto second = at + 1 < bytes.size() ? static_cast<unsigned char>(bytes[at + 1]) : 0;
            const bool braille = length == 3 && byte == 0xE2 && second >= 0xA0 && second <= 0xA3;
            if (braille) out.push_back(Written{row, column, start, space});
            space = space || byte == ' ';
            ++column;
            at += length;
        }
    }
    return out;
}

// The first column of the run of non-blank cells that holds (row, column) in `cells`.
int run_start(const view::CellView& cells, int row, int column) {
    while (column > 0 && cells[row * pc::text_columns + column - 1].ch != U' ') --column;
    return column;
}

TEST(TerminalRendering, BrailleIsWrittenOnlyInPiecesThatStartWhereItsRunStarts) {
    const auto frames =
        frames_of("1111222x12222222222222222222222222222222222222222223" + std::string(60, '1') + std::string(60, '2'));
    device::terminal::TerminalRenderer renderer(ColourMode::ansi16);
    Pen pen;  // the bytes of all frames are one stream
    for (size_t i = 0; i < frames.size(); ++i) {
        for (const Written& w : braille_written(renderer.render(frames[i]), pen)) {
            ASSERT_FALSE(w.after_space) << "frame " << i << ", row " << w.row << ", column " << w.column;
            ASSERT_EQ(w.piece_start, run_start(frames[i], w.row, w.column))
                << "frame " << i << ", row " << w.row << ", column " << w.column;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothColourModes, TerminalRendering,
                         ::testing::Values(ColourMode::ansi16, ColourMode::truecolor),
                         [](const auto& info) { return info.param == ColourMode::ansi16 ? "ansi16" : "truecolor"; });

}  // namespace
