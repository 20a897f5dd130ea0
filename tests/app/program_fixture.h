// Runs the whole program on a headless device with a key script, and reads the screen that the
// keys led to.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver.h"
#include "device/headless.h"
#include "pc/video.h"
#include "view/cell_view.h"
#include "view/utf8.h"

class ProgramTest : public ::testing::Test {
protected:
    // Runs the program; the first key leaves the explanation screen unless `skip_explanation`
    // is false. Keys are plain codes ("\x1b" is Escape).
    void run(const std::string& keys, bool skip_explanation = true) {
        std::vector<display::Key> script;
        if (skip_explanation) script.push_back(display::Key{'\r'});
        for (const char ch : keys) script.push_back(display::Key{static_cast<unsigned char>(ch)});
        run_keys(script);
    }

    void run_keys(std::vector<display::Key> keys) {
        device = display::HeadlessDevice(std::move(keys));
        display::attach(device);
        status = app::run_program();
        display::detach();
        ASSERT_NE(device.when_keys_ran_out(), nullptr) << "the program ended before its keys did";
        cells = display::view_cells(device.when_keys_ran_out()->frame());
    }

    const display::PixelScreen& pixels() const { return device.when_keys_ran_out()->pixels; }
    int pixel(int x, int y) const { return pixels().at(x, y); }

    display::ViewCell cell(int row, int column) const { return cells[row * display::text_columns + column]; }

    // Columns `first` to `first + count - 1` of `row`, in UTF-8.
    std::string text(int row, int first, int count) const {
        std::string out;
        for (int column = first; column < first + count; ++column) display::append_utf8(out, cell(row, column).ch);
        return out;
    }

    // Whether every cell of that stretch has colour `colour` (spaces excepted).
    bool coloured(int row, int first, int count, int colour) const {
        for (int column = first; column < first + count; ++column) {
            if (cell(row, column).ch != U' ' && cell(row, column).colour != colour) return false;
        }
        return true;
    }

    display::HeadlessDevice device;
    display::CellView cells{};
    int status = -1;
};
