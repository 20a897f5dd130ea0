// The window kit on the graphics screen held to a naive model of it: the interior as cells
// (a line feed at the bottom moves every row up, a recolour gives every cell the colour), each
// cell drawn afresh into a screen of its own. The model has none of the kit's fast paths (rows
// of pixels scrolled or recoloured in place, glyphs left owed), so they cannot hide a fault.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dos/dos.h"
#include "pc/machine.h"
#include "tests/dos/dos_fixture.h"

namespace {

constexpr int width = 10, height = 21;  // the log's interior

// What the interior should show, by the kit's rules and nothing else.
struct NaiveWindow {
    std::vector<pc::TextCell> cells = std::vector<pc::TextCell>(width * height, pc::TextCell{' ', 2});
    int row = 0, column = 0, attribute = 2;

    void print(const std::string& text) {
        for (const char ch : text) {
            if (ch == '\n') {
                column = 0;
                if (row + 1 < height) {
                    ++row;
                    continue;
                }
                cells.erase(cells.begin(), cells.begin() + width);
                cells.insert(cells.end(), width, pc::TextCell{' ', static_cast<std::uint8_t>(attribute)});
            } else if (column < width) {
                cells[row * width + column++] =
                    pc::TextCell{static_cast<std::uint8_t>(ch), static_cast<std::uint8_t>(attribute)};
            }
        }
    }
    void recolour(int colour) {
        attribute = colour;
        for (pc::TextCell& cell : cells) cell.attribute = static_cast<std::uint8_t>(colour);
    }
};

class WindowKitOracle : public DosTest {
protected:
    // The first interior cell whose pixels differ from the model's, or "".
    std::string first_difference(const NaiveWindow& model) {
        const pc::PixelScreen& shown = pixels();
        auto fresh = std::make_unique<pc::PixelScreen>();
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c) {
                const pc::TextCell& cell = model.cells[r * width + c];
                pc::draw_char(*fresh, 1 + r, 1 + c, cell.code, cell.attribute & 0x0F);
                for (int y = (1 + r) * 14; y < (2 + r) * 14; ++y) {
                    for (int x = (1 + c) * 8; x < (2 + c) * 8; ++x) {
                        if (shown.at(x, y) != fresh->at(x, y)) {
                            return "interior cell " + std::to_string(r) + "," + std::to_string(c) + " ('" +
                                   std::string(1, static_cast<char>(cell.code)) + "' in " +
                                   std::to_string(cell.attribute) + ") differs at pixel " + std::to_string(x) + "," +
                                   std::to_string(y);
                        }
                    }
                }
            }
        }
        return "";
    }
};

TEST_F(WindowKitOracle, LinesRecoloursAndScrollsShowWhatANaiveKitDraws) {
    std::mt19937 random(20270103);
    for (int plan = 0; plan < 8; ++plan) {
        enter_graphics();
        dos::TextWindow* window = dos::wn_open(0, 0, 0, width, height, 2, 0x34);
        ASSERT_NE(window, nullptr);
        NaiveWindow model;
        const int days = 5 + static_cast<int>(random() % 60);
        for (int day = 1; day <= days; ++day) {
            if (random() % 3 == 0) {  // a recolour, as often as not to the colour it has
                const int colour = static_cast<int>(2 + random() % 3);
                dos::wn_natrib(window, colour);
                model.recolour(colour);
            }
            const std::string line = std::to_string(day % 100) + ") " + std::to_string(random() % 1000) + "  \n";
            dos::wn_printf(window, "%s", line.c_str());
            model.print(line);
            if (random() % 4 == 0) {
                ASSERT_EQ(first_difference(model), "") << "plan " << plan << ", day " << day;
            }
        }
        ASSERT_EQ(first_difference(model), "") << "plan " << plan << " at its end";
        dos::wn_close(window);
    }
}

}  // namespace
