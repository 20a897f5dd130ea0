// The terminal renderer's bytes, played into a real terminal emulator, show the cell view of
// each frame of a run, in both colour modes.
#include "device/terminal/terminal_renderer.h"

#include <gtest/gtest.h>

#include "app/driver.h"
#include "pc/palette.h"
#include "pc/video.h"
#include "tests/device/recording_device.h"
#include "tests/device/terminal/vterm_terminal.h"

namespace {

using display::ColourMode;

constexpr int ansi_index_of_ega[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};

std::vector<display::CellView> frames_of(const std::string& keys) {
    std::vector<display::Key> script{display::Key{'\r'}};
    for (const char ch : keys) script.push_back(display::Key{static_cast<unsigned char>(ch)});
    RecordingDevice device(script);
    display::attach(device);
    app::run_program();
    display::detach();
    return device.frames;
}

// "" when the terminal shows `want`, else the first cell where it does not.
std::string compare(const VtermTerminal& terminal, const display::CellView& want, ColourMode mode) {
    for (int row = 0; row < display::text_rows; ++row) {
        for (int column = 0; column < display::text_columns; ++column) {
            const display::ViewCell& expected = want[row * display::text_columns + column];
            const VtermTerminal::Cell got = terminal.cell(row, column);
            const std::string where = "row " + std::to_string(row) + ", column " + std::to_string(column);
            if (got.ch != expected.ch) return where + ": character differs";
            if (expected.ch == U' ') continue;
            bool colour_ok = false;
            if (mode == ColourMode::ansi16) {
                colour_ok = VTERM_COLOR_IS_INDEXED(&got.fg) && got.fg.indexed.idx == ansi_index_of_ega[expected.colour];
            } else {
                const display::Rgb& rgb = display::ega_palette[expected.colour];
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
    display::TerminalRenderer renderer(GetParam());
    for (size_t i = 0; i < frames.size(); ++i) {
        terminal.feed(renderer.render(frames[i]));
        ASSERT_EQ(compare(terminal, frames[i], GetParam()), "") << "frame " << i;
    }
}

TEST_P(TerminalRendering, OnlyChangedCellsAreSentAndNothingWhenNothingChanged) {
    const auto frames = frames_of("1");
    ASSERT_EQ(frames.size(), 2u);
    display::TerminalRenderer renderer(GetParam());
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

INSTANTIATE_TEST_SUITE_P(BothColourModes, TerminalRendering,
                         ::testing::Values(ColourMode::ansi16, ColourMode::truecolor),
                         [](const auto& info) { return info.param == ColourMode::ansi16 ? "ansi16" : "truecolor"; });

}  // namespace
