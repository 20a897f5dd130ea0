// Runs the whole program on a headless device with a key script, and reads the screen that the
// keys led to.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/last_key.h"
#include "app/program.h"
#include "device/headless.h"
#include "device/last_wait.h"
#include "device/run_on.h"
#include "pc/machine.h"
#include "pc/utf8.h"
#include "view/cell_view.h"

class ProgramTest : public ::testing::Test {
protected:
    // Runs the program; the first key leaves the explanation screen unless `skip_explanation`
    // is false. Keys are plain codes ("\x1b" is Escape).
    void run(const std::string& keys, bool skip_explanation = true) {
        std::vector<pc::Key> script;
        if (skip_explanation) script.push_back(pc::Key{'\r'});
        for (const char ch : keys) script.push_back(pc::Key{static_cast<unsigned char>(ch)});
        run_keys(script);
    }

    void run_keys(std::vector<pc::Key> keys) {
        device = device::HeadlessDevice(std::move(keys));
        status = device::run_on(last_wait.emplace(device, app::is_last_key), app::run_program);
        ASSERT_NE(last_wait->screen(), nullptr) << "the program never waited for a key";
        cells = view::view_cells(last_wait->screen()->frame());
    }

    const pc::PixelScreen& pixels() const { return last_wait->screen()->pixels; }
    int pixel(int x, int y) const { return pixels().at(x, y); }

    view::ViewCell cell(int row, int column) const { return cells[row * pc::text_columns + column]; }

    // Columns `first` to `first + count - 1` of `row`, in UTF-8.
    std::string text(int row, int first, int count) const {
        std::string out;
        for (int column = first; column < first + count; ++column) pc::append_utf8(out, cell(row, column).ch);
        return out;
    }

    // Whether every cell of that stretch has colour `colour` (spaces excepted).
    bool coloured(int row, int first, int count, int colour) const {
        for (int column = first; column < first + count; ++column) {
            if (cell(row, column).ch != U' ' && cell(row, column).colour != colour) return false;
        }
        return true;
    }

    device::HeadlessDevice device;
    std::optional<device::ScreenAtLastWait> last_wait;  // the program runs on it, afresh each run
    view::CellView cells{};
    int status = -1;
};
